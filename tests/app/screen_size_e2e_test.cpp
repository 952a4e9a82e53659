// Screenshots of the real game binary at a large phone size and at the largest screen it
// accepts, compared point by point with the same play on a smaller screen of the same shape.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_process.h"
#include "runtime/draw.h"

namespace {

// Plays one seeded game at two sizes and compares the screenshots on a grid of points. The
// fixture's Shoot runs the game for a size and hands back a PNG path, Png turns that file into
// readable pixels, and distance sums the differences of the three colour channels. The test scales
// each point of the small picture up to the large one and counts those whose colours disagree.
struct Rgb {
    int r, g, b;
};

int distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Owns one surface, so copying is deleted: two owners would free it twice. A failed load or
// conversion leaves s_ null, and ok() has to be checked before w(), h() or at(), which dereference
// it.
class Png {
public:
    explicit Png(const std::filesystem::path& path) {
        if (SDL_Surface* loaded = IMG_Load(path.string().c_str())) {
            s_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Png() {
        if (s_) SDL_FreeSurface(s_);
    }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool ok() const { return s_ != nullptr; }
    int w() const { return s_->w; }
    int h() const { return s_->h; }
    Rgb at(int x, int y) const {
        // The pitch counts bytes and may include padding, so the row is found on a byte pointer
        // before it is read as 32-bit pixels.
        const auto* row = static_cast<const std::uint8_t*>(s_->pixels) + y * s_->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }

private:
    SDL_Surface* s_ = nullptr;
};

class ScreenSizeE2E : public testing::Test {
protected:
    void SetUp() override { dir = test_support::fresh_dir("screen_size_e2e"); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The same play of 1-1 at a screen size; the screenshot's path.
    std::filesystem::path Shoot(const std::string& size) {
        const auto sub = dir / size;
        std::filesystem::create_directories(sub);
        const auto png = sub / "shot.png";
        const auto run = test_support::run_game(sub, "--seed 5 --stage 1-1 --lang en --size " + size,
                                                "frames 20\nscreenshot " + png.string() + "\n");
        // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failed
        // run the path is still returned, and the test stops at ok().
        EXPECT_EQ(run.exit_code, 0) << size << "\n" << run.output;
        const auto shots = run.of("screenshot");
        EXPECT_EQ(shots.size(), 1u) << run.output;
        if (!shots.empty()) {
            EXPECT_TRUE(shots[0]["ok"].get<bool>()) << run.output;
        }
        return png;
    }

    std::filesystem::path dir;
};

TEST_F(ScreenSizeE2E, LargeScreensShowWhatASmallerScreenOfTheSameShapeShows) {
    struct Case {
        int w, h;
        int factor;  // the small screen is this many times smaller
    };
    const Case cases[] = {{1440, 3200, 2}, {rt::kMaxScreenSide, rt::kMaxScreenSide, 4}};
    for (const Case& c : cases) {
        const std::string big_size = std::to_string(c.w) + "x" + std::to_string(c.h);
        SCOPED_TRACE(big_size);
        const Png big(Shoot(big_size));
        const Png small(Shoot(std::to_string(c.w / c.factor) + "x" + std::to_string(c.h / c.factor)));
        ASSERT_TRUE(big.ok());
        ASSERT_TRUE(small.ok());
        ASSERT_EQ(big.w(), c.w);
        ASSERT_EQ(big.h(), c.h);
        int checked = 0;
        int differ = 0;
        // Starting at 4 and stopping 4 short keeps the probes 3 pixels away inside the picture.
        for (int y = 4; y < small.h() - 4; y += 6) {
            for (int x = 4; x < small.w() - 4; x += 6) {
                // Only where the small picture is even around the point: edges move by a pixel.
                const Rgb s = small.at(x, y);
                if (distance(s, small.at(x - 3, y)) > 12 || distance(s, small.at(x + 3, y)) > 12 ||
                    distance(s, small.at(x, y - 3)) > 12 || distance(s, small.at(x, y + 3)) > 12) {
                    continue;
                }
                ++checked;
                // Aims at the middle of the block that one small pixel covers: with factor 4, x =
                // 10 covers 40 to 43 and reads 42.
                if (distance(big.at(x * c.factor + c.factor / 2, y * c.factor + c.factor / 2), s) > 24) ++differ;
            }
        }
        // Keeps the next check from passing on a handful of points. At 720x1600 the grid has 119 x
        // 266 = 31654 candidates.
        EXPECT_GT(checked, 5000);
        // Under half a percent may differ; the division is whole, so 6000 checked points allow at
        // most 29.
        EXPECT_LT(differ, checked / 200) << differ << " of " << checked << " points differ";
    }
}

}  // namespace
