// A contact sheet of one or more art folders, for looking at the pictures
// through the game's own rasteriser: set QUILLORY_ART_SHEET=<folder>[,<folder>...]
// (folders under assets/art, e.g. "home" or "gallery") and
// QUILLORY_ART_SHEET_OUT=<file.png>, then run the ArtSheetPreview test.
// QUILLORY_ART_SHEET_CELL sets the cell size in pixels (default 220) and
// QUILLORY_ART_SHEET_MATCH keeps only the files whose name contains one of its
// '|'-separated parts. Without
// the variables the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/offscreen_renderer.h"
#include "runtime/draw.h"

namespace {

namespace fs = std::filesystem;

// One picture to place on the sheet. The size is in the units of the svg file and only its
// proportions matter, since each picture is scaled to its cell.
struct Art {
    std::string name;  // as the game names it: "<folder>/<file>"
    float w = 0, h = 0;
};

// The width and height attributes of the svg element.
bool read_size(const fs::path& path, float& w, float& h) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // Finds the first place where the attribute is written and reads the number after its opening
    // quote. A missing attribute, or a value that is zero, negative or not a number, gives false.
    const auto attr = [&](const char* key, float& out) {
        // The leading space keeps "stroke-width=" from being taken for "width=".
        const std::string k = std::string(" ") + key + "=\"";
        const auto at = text.find(k);
        if (at == std::string::npos) return false;
        // strtof stops at the first character that cannot belong to a number, so "120px" reads as
        // 120.
        out = std::strtof(text.c_str() + at + k.size(), nullptr);
        return out > 0;
    };
    return attr("width", w) && attr("height", h);
}

// An empty filter lets every name through. Empty parts are skipped, so "icon||btn" works like
// "icon|btn", while a lone "|" matches nothing.
bool matches(const std::string& name, const std::string& match) {
    if (match.empty()) return true;
    std::stringstream parts(match);
    std::string part;
    while (std::getline(parts, part, '|'))
        if (!part.empty() && name.find(part) != std::string::npos) return true;
    return false;
}

// Keeps the folders in the order they were listed and sorts the files inside each one. A folder
// that does not exist adds nothing, and the caller finds out only when the whole list ends up
// empty.
std::vector<Art> collect(const std::string& folders, const std::string& match) {
    std::vector<Art> out;
    std::stringstream list(folders);
    std::string folder;
    while (std::getline(list, folder, ',')) {
        const fs::path dir = fs::path(QUILLORY_ASSET_DIR) / "art" / folder;
        if (!fs::is_directory(dir)) continue;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".svg") files.push_back(e.path());
        // directory_iterator gives no fixed order, so without the sort the sheet could change from
        // one machine to another.
        std::sort(files.begin(), files.end());
        for (const auto& p : files) {
            const std::string stem = p.stem().string();
            if (!matches(stem, match)) continue;
            Art a;
            a.name = folder + "/" + stem;
            // Pictures without a positive width and height are left out, because the sheet divides
            // by both when it scales them.
            if (read_size(p, a.w, a.h)) out.push_back(a);
        }
    }
    return out;
}

TEST(ArtSheetPreview, WritesContactSheet) {
    const char* folders = std::getenv("QUILLORY_ART_SHEET");
    const char* out = std::getenv("QUILLORY_ART_SHEET_OUT");
    if (!folders || !*folders || !out || !*out)
        GTEST_SKIP() << "set QUILLORY_ART_SHEET=<folder> and QUILLORY_ART_SHEET_OUT=<file.png>";
    const char* cell_env = std::getenv("QUILLORY_ART_SHEET_CELL");
    const char* match_env = std::getenv("QUILLORY_ART_SHEET_MATCH");
    // The lower limit of 40 keeps the picture area, which is the cell less 8 pixels, well above
    // zero. Text that is not a number reads as 0 and so becomes 40 too.
    const float cell = cell_env ? std::max(40.0f, std::strtof(cell_env, nullptr)) : 220.0f;
    const std::vector<Art> arts = collect(folders, match_env ? match_env : "");
    ASSERT_FALSE(arts.empty()) << "no svg files in " << folders;

    const float label = 22.0f;
    // Aims at a sheet no wider than 2400 pixels: cells of 220 give 10 columns. The outer max keeps
    // one column when a single cell is wider than that.
    const int columns = std::max(1, std::min(static_cast<int>(arts.size()), static_cast<int>(2400 / cell)));
    // Rounds up so that a part-filled last row still gets its space: 23 pictures in 10 columns
    // make (23 + 9) / 10 = 3 rows.
    const int rows = (static_cast<int>(arts.size()) + columns - 1) / columns;
    rt::ImageRegistry images;
    rt::DrawList list;
    list.clear = {0.86f, 0.84f, 0.82f, 1};
    list.screen = {static_cast<int>(columns * cell), static_cast<int>(rows * (cell + label))};
    // Shared by the squares, pictures and labels, so each item on the sheet has its own number in
    // the order it was added.
    std::uint32_t seq = 0;
    for (std::size_t i = 0; i < arts.size(); ++i) {
        const Art& a = arts[i];
        const float x0 = static_cast<float>(i % columns) * cell;
        // Integer division gives the row. With 10 columns and cells of 220, picture 12 lies in
        // column 2 of row 1, at x 440 and y 242.
        const float y0 = static_cast<float>(i / columns) * (cell + label);
        // A checker under each picture shows where it is see-through.
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) {
                rt::DrawItem sq;
                sq.kind = rt::DrawKind::Solid;
                const float s = cell / 4;
                const float sx = x0 + cx * s, sy = y0 + cy * s;
                sq.quad[0] = {sx, sy};
                sq.quad[1] = {sx + s, sy};
                sq.quad[2] = {sx + s, sy + s};
                sq.quad[3] = {sx, sy + s};
                const float v = (cx + cy) % 2 ? 0.93f : 0.80f;
                sq.color = {v, v, v, 1};
                sq.seq = seq++;
                list.items.push_back(sq);
            }
        // The smaller ratio makes the whole picture fit with a margin of at least 4 pixels on each
        // side. In a cell of 220 a 440 by 220 picture becomes 212 by 106, placed 4 from the left
        // and 57 from the top; small pictures are enlarged the same way.
        const float fit = std::min((cell - 8) / a.w, (cell - 8) / a.h);
        const float w = a.w * fit, h = a.h * fit;
        const float ix = x0 + (cell - w) / 2, iy = y0 + (cell - h) / 2;
        rt::DrawItem img;
        img.kind = rt::DrawKind::Image;
        img.image = images.id(a.name);
        img.color = {1, 1, 1, 1};
        img.quad[0] = {ix, iy};
        img.quad[1] = {ix + w, iy};
        img.quad[2] = {ix + w, iy + h};
        img.quad[3] = {ix, iy + h};
        // The picture gets order 1 and its label order 2, so that sorting keeps the label after
        // the picture.
        img.order = 1;
        img.seq = seq++;
        list.items.push_back(img);
        rt::DrawItem text;
        text.kind = rt::DrawKind::Text;
        // Cuts at the first slash only, so a picture from a nested folder such as "a/b" keeps "b/"
        // in its label.
        text.text = a.name.substr(a.name.find('/') + 1);
        text.font_px = 15;
        text.color = {0.2f, 0.12f, 0.12f, 1};
        text.quad[0] = {x0, y0 + cell};
        text.quad[1] = {x0 + cell, y0 + cell};
        text.quad[2] = {x0 + cell, y0 + cell + label};
        text.quad[3] = {x0, y0 + cell + label};
        text.order = 2;
        text.seq = seq++;
        list.items.push_back(text);
    }
    list.sort();
    rt::OffscreenRenderer renderer(images, std::string(QUILLORY_ASSET_DIR) + "/");
    std::string error;
    ASSERT_TRUE(renderer.save_png(list, out, error)) << error;
}

}  // namespace
