#include "runtime/colour_vision.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using rt::ColourVision;
using rt::Lab;
using rt::Rgb8;

// The worked pairs published with the CIEDE2000 formula (Sharma, Wu and Dalal): they cover the
// hue-angle wrap, the mean-hue cases, neutral colours and the blue rotation term.
TEST(ColourVision, Ciede2000MatchesThePublishedPairs) {
    struct Pair {
        Lab x, y;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0009}, 7.1792},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{50.0, -0.001, 2.49}, {50.0, 0.0009, -2.49}, 4.8045},
        {{50.0, -0.001, 2.49}, {50.0, 0.0011, -2.49}, 4.7461},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(rt::ciede2000(p.x, p.y), p.expected, 1e-4) << p.x.l << " " << p.x.a << " " << p.x.b;
        EXPECT_NEAR(rt::ciede2000(p.y, p.x), p.expected, 1e-4) << "reversed";
    }
    EXPECT_EQ(rt::ciede2000({40, 10, -20}, {40, 10, -20}), 0.0);
}

TEST(ColourVision, LabOfTheSrgbPrimaries) {
    struct Case {
        Rgb8 rgb;
        Lab lab;
    };
    const Case cases[] = {
        {{255, 255, 255}, {100.0, 0.0, 0.0}},   {{0, 0, 0}, {0.0, 0.0, 0.0}},
        {{255, 0, 0}, {53.24, 80.09, 67.20}},   {{0, 255, 0}, {87.73, -86.18, 83.18}},
        {{0, 0, 255}, {32.30, 79.19, -107.86}},
    };
    for (const Case& c : cases) {
        const Lab lab = rt::to_lab(c.rgb);
        EXPECT_NEAR(lab.l, c.lab.l, 0.02);
        EXPECT_NEAR(lab.a, c.lab.a, 0.02);
        EXPECT_NEAR(lab.b, c.lab.b, 0.02);
    }
}

// The matrices work on linear light: a picture simulated on its gamma-encoded values, or with a
// matrix read by columns, comes out other than these.
TEST(ColourVision, SimulatesInLinearLight) {
    struct Case {
        Rgb8 in;
        ColourVision vision;
        Rgb8 out;
    };
    const Case cases[] = {
        {{255, 0, 0}, ColourVision::protan, {0x6d, 0x5f, 0x00}},
        {{255, 0, 0}, ColourVision::deutan, {0xa3, 0x90, 0x00}},
        {{0, 255, 0}, ColourVision::protan, {0xff, 0xe5, 0x00}},
        {{0, 0, 255}, ColourVision::tritan, {0x00, 0x6b, 0x96}},
        {{255, 150, 138}, ColourVision::protan, {0xae, 0xa6, 0x89}},
        {{255, 150, 138}, ColourVision::deutan, {0xc7, 0xbb, 0x88}},
        {{114, 200, 248}, ColourVision::tritan, {0x00, 0xd5, 0xd8}},
        {{114, 200, 248}, ColourVision::normal, {114, 200, 248}},
    };
    for (const Case& c : cases) {
        const Rgb8 got = rt::simulate(c.vision, c.in);
        EXPECT_EQ(got, c.out) << rt::colour_vision_name(c.vision) << " of " << int(c.in.r) << "," << int(c.in.g) << ","
                              << int(c.in.b) << " gave " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
    // Greys look the same to every eye.
    for (ColourVision v : {ColourVision::protan, ColourVision::deutan, ColourVision::tritan}) {
        for (std::uint8_t g : {0, 37, 128, 200, 255}) {
            EXPECT_EQ(rt::simulate(v, Rgb8{g, g, g}), (Rgb8{g, g, g})) << rt::colour_vision_name(v);
        }
    }
}

// The two red-green eyes lose one dimension of colour: a pinkish and a greenish grey on one of their
// confusion lines through grey (linear light) look alike to them, not to a normal or a tritan eye.
TEST(ColourVision, RedGreenEyesConfuseAlongTheirLine) {
    struct Case {
        ColourVision vision;
        rt::LinearRgb x, y;
    };
    const Case cases[] = {
        {ColourVision::protan, {0.55, 0.2637, 0.2993}, {0.05, 0.3363, 0.3007}},
        {ColourVision::deutan, {0.55, 0.1953, 0.3077}, {0.05, 0.4047, 0.2923}},
    };
    for (const Case& c : cases) {
        const auto seen = [&](ColourVision v) {
            return rt::ciede2000(rt::to_lab(rt::simulate(v, c.x)), rt::to_lab(rt::simulate(v, c.y)));
        };
        EXPECT_LT(seen(c.vision), 0.5) << rt::colour_vision_name(c.vision);
        EXPECT_GT(seen(ColourVision::normal), 30.0);
        EXPECT_GT(seen(ColourVision::tritan), 20.0);
    }
}

TEST(ColourVision, SimulatesAPictureInPlaceKeepingAlphaAndPadding) {
    // 2 x 2 pixels, ARGB words, rows padded to 3 words.
    std::vector<std::uint32_t> pixels = {0x80ff0000u, 0xff00ff00u, 0xdeadbeefu, 0x00ffffffu, 0xff0000ffu, 0xdeadbeefu};
    rt::simulate_pixels(ColourVision::protan, pixels.data(), 2, 2, 3 * 4, 16, 8, 0);
    EXPECT_EQ(pixels[0], 0x806d5f00u);
    EXPECT_EQ(pixels[1], 0xffffe500u);
    EXPECT_EQ(pixels[2], 0xdeadbeefu);  // padding untouched
    EXPECT_EQ(pixels[3], 0x00ffffffu);
    EXPECT_EQ(pixels[5], 0xdeadbeefu);
    const Rgb8 blue = rt::simulate(ColourVision::protan, Rgb8{0, 0, 255});
    EXPECT_EQ(pixels[4], 0xff000000u | (std::uint32_t{blue.r} << 16) | (std::uint32_t{blue.g} << 8) | blue.b);

    // Another byte order: red in the low byte.
    std::vector<std::uint32_t> abgr = {0xff0000ffu};
    rt::simulate_pixels(ColourVision::protan, abgr.data(), 1, 1, 4, 0, 8, 16);
    EXPECT_EQ(abgr[0], 0xff005f6du);
}

}  // namespace
