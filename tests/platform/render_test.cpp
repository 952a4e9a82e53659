#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/sprite.h"
#include "runtime/world.h"

namespace {

const std::string kAssets = std::string(QUILLORY_TEST_DIR) + "/assets";

struct Rgb {
    int r, g, b;
};

// A picture read back from a PNG, in a known pixel format.
class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    explicit Picture(SDL_Surface* s) : s_(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {}
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return s_ != nullptr; }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    Rgb at(float x, float y) const {
        const auto* row = static_cast<const std::uint8_t*>(s_->pixels) + static_cast<int>(y) * s_->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[static_cast<int>(x)];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }
    // Pixels in the box that differ from `bg` by more than a little.
    int count_not(Rgb bg, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb c = at(static_cast<float>(x), static_cast<float>(y));
                if (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 24) ++n;
            }
        }
        return n;
    }

private:
    SDL_Surface* s_ = nullptr;
};

void expect_near(Rgb got, Rgb want, const std::string& what, int tol = 6) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

std::string temp_png(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("quillory_render_" + std::to_string(getpid()) + "_" + name))
        .string();
}

rt::DrawItem screen_item(rt::DrawKind kind, float x, float y, float w, float h) {
    rt::DrawItem it;
    it.kind = kind;
    it.quad[0] = {x, y};
    it.quad[1] = {x + w, y};
    it.quad[2] = {x + w, y + h};
    it.quad[3] = {x, y + h};
    it.color = rt::Color::white();
    return it;
}

constexpr Rgb kBackground{26, 26, 31};  // the camera's background, 0.1 / 0.1 / 0.12
constexpr Rgb kBlock{0x20, 0x40, 0x80};  // test_block.svg

// A camera scene: a red rectangle, a plain sprite, a glowing sprite and a sprite
// whose art does not exist. The camera shows 10 world units of height, so one
// unit is 179.2 pixels on the 828 x 1792 screen.
class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        rt::Object* cam = world_.create("Camera");
        cam->add<rt::Camera>()->background = rt::Color{0.1f, 0.1f, 0.12f, 1.0f};

        rt::Object* rect = world_.create("Rect");
        rect->set_local_position({-1.2f, 2.5f, 0});
        auto* solid = rect->add<rt::SolidRect>();
        solid->size = {1.6f, 1.6f};
        solid->color = rt::Color{1, 0, 0, 1};

        rt::Object* sprite = world_.create("Sprite");
        sprite->set_local_position({1.2f, 2.5f, 0});
        sprite->add<rt::SpriteRenderer>("test_block", rt::Vec2{1.6f, 1.6f});

        rt::Object* glow = world_.create("Glow");
        glow->set_local_position({1.2f, -0.5f, 0});
        auto* gs = glow->add<rt::SpriteRenderer>("test_block", rt::Vec2{1.6f, 1.6f});
        gs->material.enable_keyword("_EMISSION");
        gs->material.set_color("_EmissionColor", rt::Color{0.5f, 0.5f, 0.5f, 0.0f});

        rt::Object* missing = world_.create("Missing");
        missing->set_local_position({-1.2f, -0.5f, 0});
        missing->add<rt::SpriteRenderer>("no_such_art", rt::Vec2{1.6f, 1.6f});

        rt::build_draw_list(world_, list_);
    }

    // The centre of a world point in draw-item pixels (y down).
    static rt::Vec2 px(float wx, float wy) { return {414.0f + wx * 179.2f, 896.0f - wy * 179.2f}; }

    rt::World world_;
    rt::DrawList list_;
};

TEST_F(RenderScene, ScreenshotShowsTheSceneAtScreenSize) {
    rt::OffscreenRenderer renderer(world_.images(), kAssets);
    const std::string path = temp_png("scene.png");
    std::string error;
    ASSERT_TRUE(renderer.save_png(list_, path, error)) << error;
    Picture pic(path);
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.w(), 828);
    EXPECT_EQ(pic.h(), 1792);

    const rt::Vec2 rect = px(-1.2f, 2.5f);
    expect_near(pic.at(rect.x, rect.y), {255, 0, 0}, "rect centre");
    // Just outside the rectangle's right edge (0.8 units = 143 px from its centre).
    expect_near(pic.at(rect.x + 150, rect.y), kBackground, "beside the rect");
    expect_near(pic.at(414, 60), kBackground, "top of the screen");
    const rt::Vec2 sprite = px(1.2f, 2.5f);
    expect_near(pic.at(sprite.x, sprite.y), kBlock, "sprite centre");
    expect_near(pic.at(sprite.x, sprite.y + 150), kBackground, "below the sprite");

    // The glow adds half brightness on top of the same art.
    const rt::Vec2 glow = px(1.2f, -0.5f);
    expect_near(pic.at(glow.x, glow.y), {0x20 + 128, 0x40 + 128, 255}, "emissive sprite");

    // A missing image shows a magenta outline and leaves the inside alone.
    const rt::Vec2 miss = px(-1.2f, -0.5f);
    const float edge = miss.x - 0.8f * 179.2f;
    bool magenta = false;
    for (int dx = -2; dx <= 2; ++dx) {
        const Rgb c = pic.at(edge + static_cast<float>(dx), miss.y + 40);
        magenta = magenta || (c.r > 200 && c.g < 60 && c.b > 200);
    }
    EXPECT_TRUE(magenta);
    expect_near(pic.at(miss.x + 30, miss.y + 60), kBackground, "inside the placeholder");
    std::filesystem::remove(path);
}

TEST_F(RenderScene, WarmCachesRasteriseNothingNew) {
    rt::OffscreenRenderer renderer(world_.images(), kAssets);
    rt::DrawItem label = screen_item(rt::DrawKind::Text, 100, 1500, 600, 100);
    label.text = "Score 1200";
    list_.items.push_back(label);
    std::string error;
    ASSERT_NE(renderer.render(list_, error), nullptr) << error;
    const auto first = renderer.drawer()->stats();
    EXPECT_EQ(first.texts_rendered, 1u);
    EXPECT_GE(first.images_rasterised, 1u);

    ASSERT_NE(renderer.render(list_, error), nullptr);
    const auto again = renderer.drawer()->stats();
    EXPECT_EQ(again.images_rasterised, first.images_rasterised);
    EXPECT_EQ(again.texts_rendered, first.texts_rendered);

    // A sprite a few percent larger reuses its raster; twice the size needs a new one.
    rt::Object* sprite = world_.find("Sprite");
    sprite->set_local_scale({1.03f, 1.03f, 1});
    rt::build_draw_list(world_, list_);
    renderer.render(list_, error);
    EXPECT_EQ(renderer.drawer()->stats().images_rasterised, first.images_rasterised);
    sprite->set_local_scale({2.0f, 2.0f, 1});
    rt::build_draw_list(world_, list_);
    renderer.render(list_, error);
    EXPECT_EQ(renderer.drawer()->stats().images_rasterised, first.images_rasterised + 1);

    // Another colour of the same label is the same raster.
    list_.items.push_back(label);
    list_.items.back().color = rt::Color{1, 0.5f, 0, 0.5f};
    renderer.render(list_, error);
    EXPECT_EQ(renderer.drawer()->stats().texts_rendered, first.texts_rendered);
}

// Partial fills of a 200 x 200 block at (300, 600): which probe points are drawn.
TEST(RenderFill, FillsCoverTheRightPart) {
    struct Case {
        const char* name;
        rt::FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        rt::Vec2 drawn;
        rt::Vec2 empty;
    };
    // Probe points relative to the block: l/r/t/b = 50 px in from that side.
    const rt::Vec2 left{50, 100}, right{150, 100}, top{100, 50}, bottom{100, 150};
    const rt::Vec2 top_right{150, 50}, top_left{50, 50};
    const Case cases[] = {
        {"horizontal from left", rt::FillMethod::Horizontal, 0.5f, 0, true, left, right},
        {"horizontal from right", rt::FillMethod::Horizontal, 0.5f, 1, true, right, left},
        {"vertical from bottom", rt::FillMethod::Vertical, 0.5f, 0, true, bottom, top},
        {"vertical from top", rt::FillMethod::Vertical, 0.5f, 1, true, top, bottom},
        {"radial half clockwise from bottom", rt::FillMethod::Radial360, 0.5f, 0, true, left, right},
        {"radial half counter-clockwise from bottom", rt::FillMethod::Radial360, 0.5f, 0, false, right, left},
        {"radial quarter clockwise from top", rt::FillMethod::Radial360, 0.25f, 2, true, top_right, top_left},
        {"radial three quarters clockwise from top", rt::FillMethod::Radial360, 0.75f, 2, true, bottom, top_left},
        {"radial quarter clockwise from right", rt::FillMethod::Radial360, 0.25f, 1, true, {150, 150}, top_right},
    };
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    for (const Case& c : cases) {
        rt::DrawList list;
        list.clear = rt::Color::black();
        rt::DrawItem it = screen_item(rt::DrawKind::Image, 300, 600, 200, 200);
        it.image = images.id("test_block");
        it.fill = c.method;
        it.fill_amount = c.amount;
        it.fill_origin = c.origin;
        it.fill_clockwise = c.clockwise;
        list.items.push_back(it);
        std::string error;
        SDL_Surface* s = renderer.render(list, error);
        ASSERT_NE(s, nullptr) << error;
        Picture pic(s);
        expect_near(pic.at(300 + c.drawn.x, 600 + c.drawn.y), kBlock, std::string(c.name) + ": drawn part");
        expect_near(pic.at(300 + c.empty.x, 600 + c.empty.y), {0, 0, 0}, std::string(c.name) + ": empty part");
    }
}

TEST(RenderImage, MirroredUvFlipsTheArtAndClipCutsIt) {
    // test_badge.svg is 32 x 16 with a white dot in its left half on a yellow ground.
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    rt::DrawList list;
    list.screen = {400, 400};
    list.clear = rt::Color::black();
    rt::DrawItem plain = screen_item(rt::DrawKind::Image, 0, 0, 320, 160);
    plain.image = images.id("test_badge");
    rt::DrawItem mirrored = plain;
    for (auto& q : mirrored.quad) q.y += 200;
    mirrored.uv = {1, 0, -1, 1};
    list.items = {plain, mirrored};
    // A solid clipped to the top-left corner of the screen.
    rt::DrawItem clipped = screen_item(rt::DrawKind::Solid, 330, 0, 70, 400);
    clipped.color = rt::Color{0, 1, 0, 1};
    clipped.clipped = true;
    clipped.clip = {0, 0, 360, 100};
    list.items.push_back(clipped);
    std::string error;
    SDL_Surface* s = renderer.render(list, error);
    ASSERT_NE(s, nullptr) << error;
    Picture pic(s);
    const Rgb white{255, 255, 255};
    const Rgb yellow{0xe0, 0xc0, 0x40};
    expect_near(pic.at(80, 80), white, "dot of the plain badge");
    expect_near(pic.at(240, 80), yellow, "right of the plain badge");
    expect_near(pic.at(240, 280), white, "dot of the mirrored badge");
    expect_near(pic.at(80, 280), yellow, "left of the mirrored badge");
    expect_near(pic.at(345, 50), {0, 255, 0}, "inside the clip");
    expect_near(pic.at(380, 50), {0, 0, 0}, "right of the clip");
    expect_near(pic.at(345, 150), {0, 0, 0}, "below the clip");
}

// The badge's own shapes (a white dot of radius 5 at (8, 8) on a 32 x 16 yellow plate, black around it)
// sampled on a grid through `at`, which takes (s, t) across the badge, 0..1 from the corner where its
// top-left should be, to screen pixels. `mirrored`: the dot is expected at the right end.
struct BadgeCheck {
    int checked = 0;
    int wrong = 0;
};
template <class At>
BadgeCheck check_badge(const Picture& pic, At at, rt::IntSize screen, bool mirrored = false) {
    BadgeCheck r;
    for (int i = 0; i <= 40; ++i) {
        for (int j = -4; j <= 24; ++j) {
            const float s = static_cast<float>(i) / 40.0f;
            const float t = static_cast<float>(j) / 20.0f;
            const float x = 32 * s;
            const float y = 16 * t;
            const float dot = std::hypot((mirrored ? 32 - x : x) - 8, y - 8);
            const bool inside = x > 1 && x < 31 && y > 1 && y < 15;
            const bool outside = x < -0.5f || x > 32.5f || y < -0.5f || y > 16.5f;
            if ((!inside && !outside) || std::fabs(dot - 5) < 0.5f) continue;  // edges are blended
            const rt::Vec2 p = at(s, t);
            if (p.x < 0 || p.y < 0 || p.x >= screen.w || p.y >= screen.h) continue;
            const Rgb want = outside ? Rgb{0, 0, 0} : dot < 5 ? Rgb{255, 255, 255} : Rgb{0xe0, 0xc0, 0x40};
            const Rgb got = pic.at(p.x, p.y);
            ++r.checked;
            if (std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b) > 24) ++r.wrong;
        }
    }
    return r;
}

// Large tilted art, where the software renderer's fixed-point texture coordinates run out:
// test_badge drawn across most of the screen and turned, sampled on a grid against the
// badge's own shapes (a white dot of radius 5 at (8, 8) on a 32 x 16 yellow plate).
TEST(RenderImage, LargeTiltedArtIsDrawnRightAtEveryScreenSize) {
    struct Case {
        rt::IntSize screen;
        float degrees;
    };
    const Case cases[] = {
        {{1440, 3200}, 30.0f}, {{rt::kMaxScreenSide, rt::kMaxScreenSide}, 45.0f}, {{828, 1792}, 60.0f}};
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.w) + "x" + std::to_string(c.screen.h));
        const float half_w = 0.45f * static_cast<float>(std::min(c.screen.w, c.screen.h));
        const float half_h = half_w / 2;
        const rt::Vec2 centre{c.screen.w * 0.5f, c.screen.h * 0.5f};
        const float r = c.degrees * 3.14159265f / 180.0f;
        const rt::Vec2 ax{std::cos(r), std::sin(r)};
        const rt::Vec2 ay{-std::sin(r), std::cos(r)};
        // (s, t) across the badge, 0..1 from its top-left corner, to screen pixels.
        auto at = [&](float s, float t) { return centre + ax * ((2 * s - 1) * half_w) + ay * ((2 * t - 1) * half_h); };
        rt::DrawList list;
        list.screen = c.screen;
        list.clear = rt::Color::black();
        rt::DrawItem it;
        it.kind = rt::DrawKind::Image;
        it.image = images.id("test_badge");
        it.color = rt::Color::white();
        it.quad[0] = at(0, 0);
        it.quad[1] = at(1, 0);
        it.quad[2] = at(1, 1);
        it.quad[3] = at(0, 1);
        list.items.push_back(it);
        std::string error;
        SDL_Surface* surface = renderer.render(list, error);
        ASSERT_NE(surface, nullptr) << error;
        const BadgeCheck check = check_badge(Picture(surface), at, c.screen);
        EXPECT_GT(check.checked, 800);
        EXPECT_EQ(check.wrong, 0);
    }
}

// Art that turns from frame to frame is drawn from the rasters it has; once it rests, from a raster made
// turned, once. Every frame shows the badge where it is, mirrored ones too.
TEST(RenderImage, TurningArtIsDrawnRightAndRasterisedOnlyWhenItRests) {
    struct Frame {
        float degrees;
        bool mirrored;
        int rasterised;  // new rasters this frame
    };
    const Frame frames[] = {
        {30, false, 1},                  // first shown: made turned at once
        {37, false, 1},                  // turning: an upright raster is made and serves every angle that follows
        {44, false, 0}, {44, false, 1},  // resting: made turned
        {44, false, 0}, {-20, true, 0},  // mirrored and turning: the upright raster again
        {-20, true, 1}, {-20, true, 0},
    };
    const rt::IntSize screen{600, 600};
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    std::uint64_t before = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(std::to_string(f.degrees) + (f.mirrored ? " mirrored" : ""));
        const float r = f.degrees * 3.14159265f / 180.0f;
        const rt::Vec2 ax{std::cos(r), std::sin(r)};
        const rt::Vec2 ay{-std::sin(r), std::cos(r)};
        const rt::Vec2 centre{300.3f, 299.6f};
        auto at = [&](float s, float t) { return centre + ax * ((2 * s - 1) * 200.0f) + ay * ((2 * t - 1) * 100.0f); };
        rt::DrawList list;
        list.screen = screen;
        list.clear = rt::Color::black();
        rt::DrawItem it = screen_item(rt::DrawKind::Image, 0, 0, 1, 1);
        it.image = images.id("test_badge");
        it.quad[0] = at(0, 0);
        it.quad[1] = at(1, 0);
        it.quad[2] = at(1, 1);
        it.quad[3] = at(0, 1);
        if (f.mirrored) it.uv = {1, 0, -1, 1};
        list.items.push_back(it);
        std::string error;
        SDL_Surface* surface = renderer.render(list, error);
        ASSERT_NE(surface, nullptr) << error;
        const BadgeCheck check = check_badge(Picture(surface), at, screen, f.mirrored);
        EXPECT_GT(check.checked, 800);
        EXPECT_EQ(check.wrong, 0);
        const std::uint64_t now = renderer.drawer()->stats().images_rasterised;
        EXPECT_EQ(now - before, static_cast<std::uint64_t>(f.rasterised));
        before = now;
    }
}

// Rasters beyond the budget are let go, least recently drawn first, and drawn right when they come back.
TEST(RenderImage, ImageCacheKeepsToItsBudgetAndRedrawsWhatItLetGo) {
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    const rt::IntSize screen{200, 200};
    auto frame = [&](float side) {
        rt::DrawList list;
        list.screen = screen;
        list.clear = rt::Color::black();
        // Centred on the screen, much larger than it: about side^2 x 4 bytes of raster each.
        rt::DrawItem it = screen_item(rt::DrawKind::Image, 100 - side / 2, 100 - side / 2, side, side);
        it.image = images.id("test_block");
        list.items.push_back(it);
        std::string error;
        SDL_Surface* s = renderer.render(list, error);
        EXPECT_NE(s, nullptr) << error;
        return s ? Picture(s).at(100, 100) : Rgb{0, 0, 0};
    };
    std::size_t most = 0;
    for (int i = 0; i < 12; ++i) {
        // Each size rests for two frames, so it gets a raster of its own: 4 to 6 MB each.
        const float side = 1000.0f + 100.0f * static_cast<float>(i % 3) + static_cast<float>(i);
        frame(side);
        expect_near(frame(side), kBlock, "block of side " + std::to_string(side));
        most = std::max(most, renderer.drawer()->stats().image_bytes);
    }
    // The budget here is 16 MB (four screens' worth is less); the rasters of the last two frames may add to it.
    EXPECT_LE(most, (16u << 20) + 2 * 1200u * 1200u * 4u);
    EXPECT_GT(renderer.drawer()->stats().images_rasterised, 12u);
    // The first size was let go long ago: it is made again and drawn right.
    const std::uint64_t made = renderer.drawer()->stats().images_rasterised;
    frame(1000.0f);
    expect_near(frame(1000.0f), kBlock, "the first size again");
    EXPECT_GT(renderer.drawer()->stats().images_rasterised, made);
}

// Art shown for the first time is rasterised before the frame, several pieces at once on several
// threads, a large upright one in strips side by side: each is the picture the same art made whole
// while drawing gives (to a level of rounding), the strips meeting without a seam even where a long
// slanted edge crosses them.
TEST(RenderImage, ArtMadeAheadOfTheFrameIsTheArtMadeWhileDrawing) {
    const rt::IntSize screen{820, 1840};
    // The sky upright (large enough to be made in strips), two badges turned, a block.
    auto scene = [&screen](rt::ImageRegistry& images, float scale) {
        rt::DrawList list;
        list.screen = screen;
        list.clear = rt::Color::black();
        rt::DrawItem it = screen_item(rt::DrawKind::Image, 10, 20, 800 * scale, 1800 * scale);
        it.image = images.id("test_sky");
        list.items.push_back(it);
        for (int i = 0; i < 2; ++i) {
            const float r = (25.0f + 40.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            const rt::Vec2 centre{120.0f + 180.0f * static_cast<float>(i), 300.0f};
            const rt::Vec2 ax = rt::Vec2{std::cos(r), std::sin(r)} * (90.0f * scale);
            const rt::Vec2 ay = rt::Vec2{-std::sin(r), std::cos(r)} * (45.0f * scale);
            rt::DrawItem badge = it;
            badge.image = images.id("test_badge");
            badge.quad[0] = centre - ax - ay;
            badge.quad[1] = centre + ax - ay;
            badge.quad[2] = centre + ax + ay;
            badge.quad[3] = centre - ax + ay;
            list.items.push_back(badge);
        }
        list.items.push_back(screen_item(rt::DrawKind::Image, 150, 600, 80 * scale, 80 * scale));
        list.items.back().image = images.id("test_block");
        return list;
    };
    std::string error;
    // Made while drawing: first shown at another size, then resting at this one for two frames.
    rt::ImageRegistry images_a;
    rt::OffscreenRenderer drawn(images_a, kAssets);
    drawn.render(scene(images_a, 0.5f), error);
    drawn.render(scene(images_a, 1.0f), error);
    const std::uint64_t before = drawn.drawer()->stats().images_rasterised;
    SDL_Surface* a = drawn.render(scene(images_a, 1.0f), error);
    ASSERT_NE(a, nullptr) << error;
    ASSERT_EQ(drawn.drawer()->stats().images_rasterised, before + 4);
    Picture while_drawing(a);
    // Made ahead: shown at this size first.
    rt::ImageRegistry images_b;
    rt::OffscreenRenderer ahead(images_b, kAssets);
    SDL_Surface* b = ahead.render(scene(images_b, 1.0f), error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(ahead.drawer()->stats().images_rasterised, 4u);
    Picture made_ahead(b);
    int worst = 0;
    int differ = 0;
    for (int y = 0; y < screen.h; ++y) {
        for (int x = 0; x < screen.w; ++x) {
            const Rgb p = while_drawing.at(static_cast<float>(x), static_cast<float>(y));
            const Rgb q = made_ahead.at(static_cast<float>(x), static_cast<float>(y));
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            worst = std::max(worst, d);
            if (d > 0) ++differ;
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_LT(differ, 100);
    expect_near(made_ahead.at(210, 25), {0x20, 0x40, 0x80}, "the top of the sky", 12);
    expect_near(made_ahead.at(190, 640), kBlock, "the block");
}

// An upright rectangle covers the pixels whose centres lie inside it, wherever its edges fall.
TEST(RenderImage, UprightRectanglesCoverThePixelsWhoseCentresTheyCover) {
    struct Case {
        float x0, x1;
        int first, last;  // the columns drawn
    };
    const Case cases[] = {{0.16f, 332.84f, 0, 332}, {10.6f, 20.4f, 11, 19}, {40.0f, 50.0f, 40, 49}};
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    for (const Case& c : cases) {
        rt::DrawList list;
        list.screen = {333, 20};
        list.clear = rt::Color::black();
        for (const rt::DrawKind kind : {rt::DrawKind::Solid, rt::DrawKind::Image}) {
            rt::DrawItem it = screen_item(kind, c.x0, kind == rt::DrawKind::Solid ? 0.0f : 10.0f, c.x1 - c.x0, 10);
            if (kind == rt::DrawKind::Image) it.image = images.id("test_block");
            list.items.push_back(it);
        }
        std::string error;
        Picture pic(renderer.render(list, error));
        ASSERT_TRUE(pic.ok()) << error;
        for (const float y : {5.0f, 15.0f}) {
            SCOPED_TRACE(std::to_string(c.x0) + ".." + std::to_string(c.x1) + " at y " + std::to_string(y));
            const int row = static_cast<int>(y);
            auto lit = [&](int x) { return x >= 0 && x < 333 && pic.count_not({0, 0, 0}, x, row, x + 1, row + 1) > 0; };
            EXPECT_TRUE(lit(c.first));
            EXPECT_TRUE(lit(c.last));
            EXPECT_FALSE(lit(c.first - 1));
            EXPECT_FALSE(lit(c.last + 1));
        }
    }
}

TEST(RenderImage, TintAlphaBlendsOverTheBackground) {
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets);
    rt::DrawList list;
    list.screen = {100, 100};
    list.clear = rt::Color::black();
    rt::DrawItem it = screen_item(rt::DrawKind::Solid, 0, 0, 100, 100);
    it.color = rt::Color{1, 1, 1, 0.5f};
    list.items.push_back(it);
    std::string error;
    Picture pic(renderer.render(list, error));
    expect_near(pic.at(50, 50), {128, 128, 128}, "half white over black", 3);
}

TEST(RenderImage, MissingFolderAndBadPathsFailCleanly) {
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, "/nonexistent/assets");
    rt::DrawList list;
    rt::DrawItem it = screen_item(rt::DrawKind::Image, 10, 10, 100, 100);
    it.image = images.id("anything");
    list.items.push_back(it);
    rt::DrawItem unknown = it;
    unknown.image = 99;  // not in the registry
    list.items.push_back(unknown);
    std::string error;
    EXPECT_NE(renderer.render(list, error), nullptr);
    EXPECT_FALSE(renderer.save_png(list, "/nonexistent/dir/shot.png", error));
    EXPECT_FALSE(error.empty());
    list.screen = {0, 0};
    EXPECT_FALSE(renderer.save_png(list, temp_png("empty.png"), error));
}

// ---- text ----

struct FaceSample {
    rt::FontFace face;
    const char* text;
};
const FaceSample kFaceSamples[] = {
    {rt::FontFace::Japanese, "ひらがなとカタカナと漢字"},
    {rt::FontFace::Korean, "한국어 글꼴 시험"},
    {rt::FontFace::SimplifiedChinese, "简体中文测试"},
    {rt::FontFace::TraditionalChinese, "繁體中文測試"},
};

// One open font per face and weight serves every size: asked for again at a size it had before, it
// measures as it did then, whatever sizes came between.
TEST(RenderText, FontsKeepTheirMetricsAcrossSizes) {
    auto fonts = rt::FontLibrary::shared();
    rt::SdlTextMetrics metrics(fonts);
    std::map<int, std::pair<int, rt::Vec2>> first;  // px -> (line height, size of a label)
    for (const int px : {20, 40, 20, 56, 40, 13, 56, 20}) {
        TTF_Font* font = fonts->font(rt::FontFace::Japanese, static_cast<float>(px), false);
        ASSERT_NE(font, nullptr);
        const int height = TTF_FontHeight(font);
        const std::string label = "Score " + std::to_string(px * 37);  // a new label every time: no cache
        int w = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, "Stage clear", &w, nullptr), 0);
        const rt::Vec2 measured = metrics.measure(label, static_cast<float>(px), rt::FontFace::Japanese, 0);
        EXPECT_GT(measured.x, 0.0f);
        auto [it, added] = first.try_emplace(px, std::make_pair(height, rt::Vec2{static_cast<float>(w), 0}));
        if (!added) {
            EXPECT_EQ(height, it->second.first) << px;
            EXPECT_EQ(static_cast<float>(w), it->second.second.x) << px;
        }
    }
    EXPECT_LT(first[13].first, first[20].first);
    EXPECT_LT(first[40].first, first[56].first);
}

TEST(RenderText, EachFaceHasTheGlyphsOfItsLanguageAndDrawsThem) {
    auto fonts = rt::FontLibrary::shared();
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets, fonts);
    for (const FaceSample& fs : kFaceSamples) {
        for (const bool bold : {false, true}) {
            TTF_Font* font = fonts->font(fs.face, 40, bold);
            ASSERT_NE(font, nullptr);
            const std::string text = fs.text;
            for (std::size_t i = 0; i < text.size();) {
                const char32_t cp = rt::next_code_point(text, i);
                if (cp == U' ') continue;
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << fs.text << " U+" << std::hex << static_cast<unsigned>(cp);
            }
        }
        rt::DrawList list;
        list.screen = {600, 200};
        list.clear = rt::Color::black();
        rt::DrawItem it = screen_item(rt::DrawKind::Text, 20, 50, 560, 100);
        it.text = fs.text;
        it.face = fs.face;
        it.font_px = 40;
        list.items.push_back(it);
        std::string error;
        Picture pic(renderer.render(list, error));
        ASSERT_TRUE(pic.ok()) << error;
        EXPECT_GT(pic.count_not({0, 0, 0}, 20, 50, 580, 150), 300) << fs.text;
        EXPECT_EQ(pic.count_not({0, 0, 0}, 0, 0, 600, 40), 0) << fs.text << " spills above its box";
    }
}

// Horizontal extent [first, last] of lit pixels in the rows y0..y1.
std::pair<int, int> lit_columns(const Picture& pic, int y0, int y1) {
    int first = pic.w();
    int last = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < pic.w(); ++x) {
            if (pic.at(static_cast<float>(x), static_cast<float>(y)).g > 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST(RenderText, AlignmentWrappingAndMeasureAgree) {
    auto fonts = rt::FontLibrary::shared();
    rt::SdlTextMetrics metrics(fonts);
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets, fonts);
    const std::string text = "Stage clear";
    const rt::Vec2 size = metrics.measure(text, 32, rt::FontFace::Japanese, 0);
    EXPECT_GT(size.x, 100);
    EXPECT_LT(size.x, 250);

    auto draw = [&](rt::HAlign h, rt::VAlign v, bool wrap, float box_w, const std::string& s) {
        rt::DrawList list;
        list.screen = {500, 400};
        list.clear = rt::Color::black();
        rt::DrawItem it = screen_item(rt::DrawKind::Text, 50, 50, box_w, 300);
        it.text = s;
        it.font_px = 32;
        it.halign = h;
        it.valign = v;
        it.wrap = wrap;
        it.color = rt::Color{0, 1, 0, 1};
        list.items.push_back(it);
        std::string error;
        return std::make_unique<Picture>(renderer.render(list, error));
    };
    const auto left = lit_columns(*draw(rt::HAlign::Left, rt::VAlign::Top, false, 400, text), 0, 400);
    const auto right = lit_columns(*draw(rt::HAlign::Right, rt::VAlign::Top, false, 400, text), 0, 400);
    EXPECT_NEAR(left.first, 50, 6);
    EXPECT_NEAR(right.second, 450, 6);
    // What is drawn is about as wide as what was measured.
    EXPECT_NEAR(left.second - left.first, size.x, 8);

    // Top and bottom alignment put the line at the box's edges.
    auto top_pic = draw(rt::HAlign::Center, rt::VAlign::Top, false, 400, text);
    auto bottom_pic = draw(rt::HAlign::Center, rt::VAlign::Bottom, false, 400, text);
    EXPECT_GT(top_pic->count_not({0, 0, 0}, 0, 50, 500, 100), 100);
    EXPECT_EQ(top_pic->count_not({0, 0, 0}, 0, 200, 500, 400), 0);
    EXPECT_GT(bottom_pic->count_not({0, 0, 0}, 0, 300, 500, 350), 100);
    EXPECT_EQ(bottom_pic->count_not({0, 0, 0}, 0, 0, 500, 250), 0);

    // Wrapped within 120 px, the long text takes several lines and stays inside the box width.
    const std::string long_text = "ステージをクリアしました！次のステージへ進みましょう。";
    const rt::Vec2 one_line = metrics.measure(long_text, 32, rt::FontFace::Japanese, 0);
    const rt::Vec2 wrapped = metrics.measure(long_text, 32, rt::FontFace::Japanese, 120);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GE(wrapped.y, one_line.y * 3);
    const auto cols = lit_columns(*draw(rt::HAlign::Left, rt::VAlign::Top, true, 120, long_text), 0, 400);
    EXPECT_GE(cols.first, 50);
    EXPECT_LE(cols.second, 170);
}

// A label that changes size from frame to frame (a window popping up) is drawn scaled from the raster
// it has, as wide as it would be at that size; resting, it gets a raster of its own, once.
TEST(RenderText, ALabelChangingSizeIsScaledUntilItRests) {
    auto fonts = rt::FontLibrary::shared();
    rt::ImageRegistry images;
    rt::OffscreenRenderer renderer(images, kAssets, fonts);
    struct Frame {
        float px;
        int rendered;  // new text rasters this frame
    };
    const Frame frames[] = {{20, 1}, {26, 0}, {32, 0}, {38, 0}, {40, 0}, {40, 1}, {40, 0}};
    std::uint64_t before = 0;
    std::pair<int, int> rest{0, 0};
    std::vector<std::pair<int, int>> seen;
    for (const Frame& f : frames) {
        rt::DrawList list;
        list.screen = {500, 200};
        list.clear = rt::Color::black();
        rt::DrawItem it = screen_item(rt::DrawKind::Text, 0, 0, 500, 200);
        it.text = "Stage clear";
        it.font_px = f.px;
        it.color = rt::Color{0, 1, 0, 1};
        list.items.push_back(it);
        std::string error;
        Picture pic(renderer.render(list, error));
        ASSERT_TRUE(pic.ok()) << error;
        seen.push_back(lit_columns(pic, 0, 200));
        const std::uint64_t now = renderer.drawer()->stats().texts_rendered;
        EXPECT_EQ(now - before, static_cast<std::uint64_t>(f.rendered)) << f.px;
        before = now;
    }
    rest = seen.back();
    // Scaled at 38 px: about 38/40 as wide as at rest, at 40 px (the raster of 20 px scaled) as wide.
    const float width_at_rest = static_cast<float>(rest.second - rest.first);
    EXPECT_NEAR(static_cast<float>(seen[3].second - seen[3].first), width_at_rest * 38.0f / 40.0f, 8.0f);
    EXPECT_NEAR(static_cast<float>(seen[4].second - seen[4].first), width_at_rest, 8.0f);
    EXPECT_NEAR((seen[4].first + seen[4].second) * 0.5f, (rest.first + rest.second) * 0.5f, 3.0f);
}

}  // namespace
