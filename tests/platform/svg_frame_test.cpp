/*
 * Checks that the size and view box read from an SVG's root agree with what SDL_image makes of the
 * same text, and that art wrapped in an affine map is drawn where the map sends it. The frame is
 * read from the text first, then handed with the map to mapped_svg, whose result is rasterised and
 * compared pixel by pixel. Text whose root cannot be read with certainty must be refused, so that
 * it is left to the rasteriser. Surfaces are owned by the test that asked for them and are freed
 * by hand.
 */
#include "platform/sdl/svg_frame.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Returns a surface the caller must free, or null when the text cannot be loaded. A width and
// height of 0 ask for the picture's own size. The stream is closed here because the loader does
// not close it, and the conversion to ARGB8888 gives pixel() one known layout.
SDL_Surface* rasterise(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (s) SDL_FreeSurface(s);
    return argb;
}

// The pitch is in bytes and may exceed width times four, so the row is found with byte arithmetic
// before the pointer is treated as 32-bit pixels.
std::uint32_t pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch)[x];
}

TEST(SvgFrame, ReadsTheRootOrSaysItCannot) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> size;  // none: left to the rasteriser
        double view[4];
    };
    // Accepted roots have plain or px lengths, or a view box alone. A size of 10.5 rounds to 11
    // while the view keeps 10.5. A 32 x 16 size with a 64 x 32 view passes because both are 2:1;
    // 20 x 10 with a 10 x 10 view is refused. Other units, percentages, a lone width, a root
    // transform, a different root element and unclosed text are refused as well.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="490" height="490" viewBox="0 0 490 490"></svg>)",
         std::pair{490, 490},
         {0, 0, 490, 490}},
        {"<?xml version=\"1.0\"?>\n<!-- a <svg> in a comment -->\n<!DOCTYPE svg>\n"
         "<svg width='32px' height='16px' viewBox='-4,2 64 32'/>",
         std::pair{32, 16},
         {-4, 2, 64, 32}},
        {R"(<svg width="10.5" height="21"><rect/></svg>)", std::pair{11, 21}, {0, 0, 10.5, 21}},
        {R"(<svg viewBox="0 0 828 1792"></svg>)", std::pair{828, 1792}, {0, 0, 828, 1792}},
        {R"(<svg width="10mm" height="10mm"></svg>)", std::nullopt, {}},
        {R"(<svg width="100%" height="100%" viewBox="0 0 10 10"></svg>)", std::nullopt, {}},
        {R"(<svg width="20" height="10" viewBox="0 0 10 10"></svg>)", std::nullopt, {}},
        {R"(<svg width="20"></svg>)", std::nullopt, {}},
        {R"x(<svg width="20" height="20" transform="rotate(5)"></svg>)x", std::nullopt, {}},
        {R"(<svg></svg>)", std::nullopt, {}},
        {R"(<html><svg width="5" height="5"></svg></html>)", std::nullopt, {}},
        {R"(<svg width="5" height="5">)", std::nullopt, {}},
        {R"(<svg width="5" height="5)", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rt::SvgFrame f;
        const bool ok = rt::read_svg_frame(c.text, f);
        ASSERT_EQ(ok, c.size.has_value());
        // After a refusal the contents of the frame are not checked, so callers should not rely on
        // them.
        if (!ok) continue;
        EXPECT_EQ(f.width, c.size->first);
        EXPECT_EQ(f.height, c.size->second);
        EXPECT_DOUBLE_EQ(f.view_x, c.view[0]);
        EXPECT_DOUBLE_EQ(f.view_y, c.view[1]);
        EXPECT_DOUBLE_EQ(f.view_w, c.view[2]);
        EXPECT_DOUBLE_EQ(f.view_h, c.view[3]);
    }
}

// The proportions read from the text are the ones the rasteriser finds, for every piece of the game's art.
TEST(SvgFrame, EveryArtFileReadsAsTheRasteriserSeesIt) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(QUILLORY_ASSET_DIR) + "/art")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        rt::SvgFrame f;
        ASSERT_TRUE(rt::read_svg_frame(text.str(), f)) << e.path();
        // Size 0 lets the rasteriser choose, which gives an independent answer to compare the
        // frame with.
        SDL_Surface* s = rasterise(text.str(), 0, 0);
        ASSERT_NE(s, nullptr) << e.path();
        EXPECT_EQ(f.width, s->w) << e.path();
        EXPECT_EQ(f.height, s->h) << e.path();
        SDL_FreeSurface(s);
        ++files;
    }
    // A wrong or empty art directory would run the loop without a single check, so a minimum
    // number of files is required.
    EXPECT_GT(files, 100);
}

// Mapped under the identity the art is the same picture; the root's presentation attributes still
// reach its content; a quarter turn moves the art's corner where the map sends it.
TEST(SvgFrame, MappedArtIsTheSameArtMoved) {
    // The first rectangle has no fill of its own and shows green only if the root's fill reaches
    // it. The red square covers the top left corner, which makes turns and flips visible.
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20" fill="#00ff00">)"
        R"(<rect x="0" y="0" width="40" height="20"/><rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";
    rt::SvgFrame f;
    ASSERT_TRUE(rt::read_svg_frame(svg, f));
    // The six numbers are a, b, c, d, e, f of x' = a*x + c*y + e and y' = b*x + d*y + f, the order
    // SVG itself uses for a matrix.
    const double identity[6] = {1, 0, 0, 1, 0, 0};
    SDL_Surface* plain = rasterise(svg, 40, 20);
    SDL_Surface* mapped = rasterise(rt::mapped_svg(svg, f, 40, 20, identity), 40, 20);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(mapped, nullptr);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixel(plain, x, y), pixel(mapped, x, y)) << x << "," << y;
    }
    EXPECT_EQ(pixel(mapped, 30, 15), 0xff00ff00u);  // the inherited fill
    EXPECT_EQ(pixel(mapped, 5, 5), 0xffff0000u);
    // A quarter turn clockwise into a 20 x 40 picture: (x, y) -> (20 - y, x). The red corner goes right.
    const double turn[6] = {0, 1, -1, 0, 20, 0};
    SDL_Surface* turned = rasterise(rt::mapped_svg(svg, f, 20, 40, turn), 20, 40);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->w, 20);
    EXPECT_EQ(turned->h, 40);
    // The red square's point (5, 5) lands on (20 - 5, 5) = (15, 5). The two green samples come
    // from (5, 15) and (35, 15) in the source.
    EXPECT_EQ(pixel(turned, 15, 5), 0xffff0000u);
    EXPECT_EQ(pixel(turned, 5, 5), 0xff00ff00u);
    EXPECT_EQ(pixel(turned, 5, 35), 0xff00ff00u);
    for (SDL_Surface* s : {plain, mapped, turned})
        SDL_FreeSurface(s);
}

}  // namespace
