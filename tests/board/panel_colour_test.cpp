// The fourteen panel levels must stay apart for every player: by colour under normal vision and
// under simulated protanopia, deuteranopia and tritanopia, and by an emblem and a number large
// enough to read on the smallest screen.
//
// Each face is rasterised by the game's own drawer, once as it is and once without its emblem and
// number (the groups "emblem" and "value" of the art), so that the body's colour, the emblem and
// the number can each be measured. The body's colour is the mean, in linear light, of the face
// inside its outline.
//
// QUILLORY_PANEL_COLOURS=1 prints the table of colours and nearest differences.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/offscreen_renderer.h"
#include "runtime/colour_vision.h"
#include "runtime/draw.h"

namespace {

namespace fs = std::filesystem;
using rt::ColourVision;

constexpr int kLevels = 14;
constexpr int kFace = 256;  // the faces' own canvas
constexpr std::array<ColourVision, 4> kVisions = {ColourVision::normal, ColourVision::protan, ColourVision::deutan,
                                                  ColourVision::tritan};

// Neighbouring levels are the pairs a player tells apart most often (a merge makes the next one),
// so their bodies must read as other colours at a glance: CIEDE2000 8 is well past the difference
// seen side by side (about 1-2) and clear on small tiles. Any two levels at least 4 apart: still
// plainly two colours side by side, though across the board the emblem and number may have to
// settle which is which.
constexpr double kNeighbourMin = 8.0;
constexpr double kAnyPairMin = 4.0;

// The board's face on the smallest window the game supports (360 x 640): the reference screen is
// fitted whole, and a face's canvas is sqrt(2) world units of 128 reference pixels.
const double kSmallFacePx = 181.02 * std::min(360.0 / 828.0, 640.0 / 1792.0);

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Removes the group that starts with `<g id="ID"`, nested groups included.
std::string without_group(std::string svg, const std::string& id) {
    const std::size_t at = svg.find("<g id=\"" + id + "\"");
    if (at == std::string::npos) return svg;
    std::size_t pos = at + 1;
    int depth = 1;
    while (depth > 0) {
        const std::size_t open = svg.find("<g", pos);
        const std::size_t close = svg.find("</g>", pos);
        if (close == std::string::npos) return svg;
        if (open != std::string::npos && open < close && (svg[open + 2] == ' ' || svg[open + 2] == '>')) {
            ++depth;
            pos = open + 2;
        } else {
            --depth;
            pos = close + 4;
        }
    }
    return svg.erase(at, pos - at);
}

// A picture of the 14 faces side by side, read back as ARGB words.
class FaceStrip {
public:
    FaceStrip(const std::string& asset_dir, const std::string& prefix) {
        rt::ImageRegistry images;
        rt::DrawList list;
        list.clear = rt::Color{0, 0, 0, 0};
        list.screen = {kFace * kLevels, kFace};
        for (int level = 1; level <= kLevels; ++level) {
            rt::DrawItem it;
            const float x = static_cast<float>((level - 1) * kFace);
            it.quad[0] = {x, 0};
            it.quad[1] = {x + kFace, 0};
            it.quad[2] = {x + kFace, kFace};
            it.quad[3] = {x, kFace};
            it.color = rt::Color::white();
            it.layer = 1;
            char name[64];
            std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), level);
            it.image = images.id(name);
            list.items.push_back(it);
        }
        rt::OffscreenRenderer renderer(images, asset_dir);
        std::string error;
        SDL_Surface* s = renderer.render(list, error);
        if (!s) {
            error_ = error;
            return;
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        pixels_.resize(static_cast<std::size_t>(argb->w) * argb->h);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                     y * argb->pitch);
            std::copy(row, row + argb->w, pixels_.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
        }
        SDL_FreeSurface(argb);
    }
    const std::string& error() const { return error_; }
    // Pixel (x, y) of the face of `level`.
    std::uint32_t at(int level, int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * kFace * kLevels + (level - 1) * kFace + x];
    }

private:
    std::string error_;
    std::vector<std::uint32_t> pixels_;
};

rt::Rgb8 rgb_of(std::uint32_t p) {
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

// Inside the face's outline: the rounded diamond of half diagonal 122 around the middle, less the
// outline's width and a margin for its soft edge.
bool inside_body(int x, int y) {
    return std::abs(x + 0.5 - 128) + std::abs(y + 0.5 - 128) <= 122 - 12;
}

struct Box {
    int x0 = kFace, y0 = kFace, x1 = -1, y1 = -1;
    void add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

struct Face {
    rt::LinearRgb body;       // mean of the body, normal vision
    Box emblem;               // where the emblem changes the picture
    Box value;                // where the number's stroke is (inside its halo)
    double ink_contrast = 0;  // contrast ratio between the number's stroke and its halo
};

class PanelColours : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path src = fs::path(QUILLORY_ASSET_DIR) / "art" / "board";
        dir_ = fs::temp_directory_path() / ("quillory_panel_colours_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "art" / "board");
        for (int level = 1; level <= kLevels; ++level) {
            char name[32];
            std::snprintf(name, sizeof name, "%02d.svg", level);
            const std::string svg = read_file(src / (std::string("pnl_face_") + name));
            const auto write = [&](const std::string& prefix, const std::string& text) {
                std::ofstream(dir_ / "art" / "board" / (prefix + name), std::ios::binary) << text;
            };
            write("full_", svg);
            write("body_", without_group(without_group(svg, "emblem"), "value"));
            write("noemblem_", without_group(svg, "emblem"));
        }
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static std::vector<Face> Measure() {
        const std::string assets = dir_.string() + "/";
        FaceStrip full(assets, "board/full_");
        FaceStrip body(assets, "board/body_");
        FaceStrip noemblem(assets, "board/noemblem_");
        EXPECT_EQ(full.error(), "");
        EXPECT_EQ(body.error(), "");
        EXPECT_EQ(noemblem.error(), "");
        std::vector<Face> faces(kLevels);
        if (!full.error().empty() || !body.error().empty() || !noemblem.error().empty()) return {};
        for (int level = 1; level <= kLevels; ++level) {
            Face& f = faces[static_cast<std::size_t>(level - 1)];
            double sum[3] = {0, 0, 0};
            int n = 0;
            double light_lum = 0, dark_lum = 0;
            int light_n = 0, dark_n = 0;
            Box light, dark;
            for (int y = 0; y < kFace; ++y) {
                for (int x = 0; x < kFace; ++x) {
                    const std::uint32_t pf = full.at(level, x, y);
                    const std::uint32_t pb = body.at(level, x, y);
                    const std::uint32_t pn = noemblem.at(level, x, y);
                    if (inside_body(x, y)) {
                        const rt::LinearRgb c = rt::to_linear(rgb_of(pb));
                        sum[0] += c.r;
                        sum[1] += c.g;
                        sum[2] += c.b;
                        ++n;
                    }
                    if ((pf & 0xffffff) != (pn & 0xffffff)) f.emblem.add(x, y);
                    if ((pn & 0xffffff) != (pb & 0xffffff)) {
                        // The number is a light stroke in a dark halo or the other way round.
                        const rt::LinearRgb c = rt::to_linear(rgb_of(pn));
                        const double lum = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
                        if (lum > 0.6) {
                            light_lum += lum;
                            ++light_n;
                            light.add(x, y);
                        } else if (lum < 0.08) {
                            dark_lum += lum;
                            ++dark_n;
                            dark.add(x, y);
                        }
                    }
                }
            }
            f.body = {sum[0] / n, sum[1] / n, sum[2] / n};
            // The halo surrounds the stroke: the stroke is the smaller of the two.
            f.value = light.h() < dark.h() ? light : dark;
            if (light_n > 0 && dark_n > 0) {
                f.ink_contrast = (light_lum / light_n + 0.05) / (dark_lum / dark_n + 0.05);
            }
        }
        return faces;
    }

    static fs::path dir_;
};

fs::path PanelColours::dir_;

std::string hex(rt::Rgb8 c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

TEST_F(PanelColours, LevelsDifferUnderEveryVision) {
    const std::vector<Face> faces = Measure();
    ASSERT_EQ(faces.size(), static_cast<std::size_t>(kLevels));
    // lab[v][level - 1]
    std::array<std::array<rt::Lab, kLevels>, kVisions.size()> lab{};
    std::array<std::array<rt::Rgb8, kLevels>, kVisions.size()> shown{};
    for (std::size_t v = 0; v < kVisions.size(); ++v) {
        for (int i = 0; i < kLevels; ++i) {
            const rt::LinearRgb c = rt::simulate(kVisions[v], faces[static_cast<std::size_t>(i)].body);
            lab[v][static_cast<std::size_t>(i)] = rt::to_lab(c);
            shown[v][static_cast<std::size_t>(i)] = rt::to_srgb(c);
        }
    }
    auto diff = [&](std::size_t v, int a, int b) {
        return rt::ciede2000(lab[v][static_cast<std::size_t>(a)], lab[v][static_cast<std::size_t>(b)]);
    };

    std::ostringstream table;
    table << "level  normal          protan          deutan          tritan          (colour, nearest neighbour)\n";
    for (int i = 0; i < kLevels; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "%5d", i + 1);
        table << head;
        for (std::size_t v = 0; v < kVisions.size(); ++v) {
            double nearest = 1e9;
            if (i > 0) nearest = std::min(nearest, diff(v, i - 1, i));
            if (i + 1 < kLevels) nearest = std::min(nearest, diff(v, i, i + 1));
            char cell[64];
            std::snprintf(cell, sizeof cell, "  %s %6.1f", hex(shown[v][static_cast<std::size_t>(i)]).c_str(), nearest);
            table << cell;
        }
        table << "\n";
    }
    table << "least";
    for (std::size_t v = 0; v < kVisions.size(); ++v) {
        double neighbour = 1e9, any = 1e9;
        int na = 0, aa = 0, ab = 0;
        for (int a = 0; a < kLevels; ++a) {
            for (int b = a + 1; b < kLevels; ++b) {
                const double d = diff(v, a, b);
                if (b == a + 1 && d < neighbour) {
                    neighbour = d;
                    na = a;
                }
                if (d < any) {
                    any = d;
                    aa = a;
                    ab = b;
                }
                if (b == a + 1) {
                    EXPECT_GE(d, kNeighbourMin)
                        << rt::colour_vision_name(kVisions[v]) << ": levels " << a + 1 << " and " << b + 1;
                }
                EXPECT_GE(d, kAnyPairMin)
                    << rt::colour_vision_name(kVisions[v]) << ": levels " << a + 1 << " and " << b + 1;
            }
        }
        char cell[160];
        std::snprintf(cell, sizeof cell, "  %.1f (%d-%d) any %.1f (%d-%d)", neighbour, na + 1, na + 2, any, aa + 1,
                      ab + 1);
        table << cell;
    }
    table << "\n";
    const char* show = std::getenv("QUILLORY_PANEL_COLOURS");
    if ((show && *show) || HasFailure()) std::printf("%s", table.str().c_str());
}

// The emblem and the number are what tells the levels apart where colour cannot: on the smallest
// window each must still be a readable size, and the number's stroke must stand off its halo.
TEST_F(PanelColours, EmblemAndNumberAreLargeAndContrasted) {
    const std::vector<Face> faces = Measure();
    ASSERT_EQ(faces.size(), static_cast<std::size_t>(kLevels));
    const double scale = kSmallFacePx / kFace;
    for (int level = 1; level <= kLevels; ++level) {
        const Face& f = faces[static_cast<std::size_t>(level - 1)];
        ASSERT_GT(f.emblem.w(), 0) << "level " << level << " shows no emblem";
        ASSERT_GT(f.value.w(), 0) << "level " << level << " shows no number";
        const double emblem_px = std::max(f.emblem.w(), f.emblem.h()) * scale;
        const double digit_px = f.value.h() * scale;
        EXPECT_GE(emblem_px, 15.0) << "level " << level;
        EXPECT_GE(digit_px, 12.0) << "level " << level;
        EXPECT_GE(f.ink_contrast, 4.5) << "level " << level;
        // The emblem stands above the number without covering it.
        EXPECT_LE(f.emblem.y1, f.value.y0 + 2) << "level " << level;
        if (std::getenv("QUILLORY_PANEL_COLOURS")) {
            std::printf("level %2d: emblem %.1f px, number %.1f px tall on a %.0f px face, contrast %.1f\n", level,
                        emblem_px, digit_px, kSmallFacePx, f.ink_contrast);
        }
    }
}

}  // namespace
