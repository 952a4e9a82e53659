// The cost of drawing one frame offscreen at the reference size, with the texture caches warm: the price
// of a headless frame or a screenshot. BM_StageFrame828x1792 draws the real stage scene (its board full,
// at rest or with every panel travelling); BM_OffscreenBusyFrame a synthetic list of about 300 items of
// the usual kinds, as a yardstick measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/live_stage.h"
#include "platform/sdl/offscreen_renderer.h"

namespace {

namespace fs = std::filesystem;

// A few pieces of art of the usual kinds: a rounded panel, a badge with a ring, a star.
fs::path write_art() {
    // The process id keeps two runs at the same time apart. Within one run the benchmarks share
    // the name, so each one writes the art anew and removes the folder when it ends.
    const fs::path dir = fs::temp_directory_path() / ("quillory_render_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "art");
    // Each stream is a temporary that closes at the end of its statement, so the picture is fully
    // on disk before a renderer looks for it.
    std::ofstream(dir / "art/bench_panel.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect x="2" y="2" width="60" )"
           R"(height="60" rx="10" fill="#f0d8a0" stroke="#805020" stroke-width="4"/></svg>)";
    std::ofstream(dir / "art/bench_badge.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"><circle cx="24" cy="24" r="22" )"
           R"(fill="#3070d0"/><circle cx="24" cy="24" r="14" fill="none" stroke="#ffffff" stroke-width="4"/></svg>)";
    std::ofstream(dir / "art/bench_star.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><polygon fill="#ffd020" )"
           R"(points="20,2 25,15 39,15 28,24 32,38 20,30 8,38 12,24 1,15 15,15"/></svg>)";
    return dir;
}

// The corners go round the rectangle from (x, y), not row by row: x 24, y 300, w 72, h 56 gives
// (24,300), (96,300), (96,356), (24,356).
rt::DrawItem quad(rt::DrawKind kind, float x, float y, float w, float h) {
    rt::DrawItem it;
    it.kind = kind;
    it.quad[0] = {x, y};
    it.quad[1] = {x + w, y};
    it.quad[2] = {x + w, y + h};
    it.quad[3] = {x, y + h};
    return it;
}

// About 300 items: a 10 x 20 board of panels, solids behind and over it, labels and gauges.
rt::DrawList busy_frame(rt::ImageRegistry& images) {
    rt::DrawList list;
    list.screen = {828, 1792};
    // The names are those of the files write_art() makes, without folder or extension. The ids
    // come from this registry, so the renderer must be built on the same one.
    const rt::ImageId art[3] = {images.id("bench_panel"), images.id("bench_badge"), images.id("bench_star")};
    for (int i = 0; i < 60; ++i) {
        // Six columns and ten rows: steps of 138 and 179 cover 828 x 1790, nearly the whole
        // screen, with gaps of 8 and 9 between the solids.
        rt::DrawItem s = quad(rt::DrawKind::Solid, static_cast<float>(i % 6) * 138, static_cast<float>(i / 6) * 179,
                              130, 170);
        s.color = rt::Color{0.2f, 0.3f + 0.005f * static_cast<float>(i), 0.4f, 0.6f};
        list.items.push_back(s);
    }
    for (int i = 0; i < 200; ++i) {
        // Columns are 78 apart and rows 60 apart, so the last panel, i = 199, starts at (726,
        // 1440) and ends at (798, 1496).
        rt::DrawItem it = quad(rt::DrawKind::Image, 24 + static_cast<float>(i % 10) * 78,
                               300 + static_cast<float>(i / 10) * 60, 72, 56);
        // Ten columns are not a multiple of three, so each row starts with a different picture
        // from the row above.
        it.image = art[i % 3];
        // Every seventh panel is half transparent (29 of the 200), and every 25th also gets an
        // emission (8 of them).
        it.color = rt::Color{1, 1, 1, i % 7 == 0 ? 0.5f : 1.0f};
        if (i % 25 == 0) {
            it.emissive = true;
            it.emission = rt::Color{0.4f, 0.4f, 0.4f, 1};
        }
        list.items.push_back(it);
    }
    for (int i = 0; i < 20; ++i) {
        rt::DrawItem t = quad(rt::DrawKind::Text, 20 + static_cast<float>(i % 2) * 400, 40 + static_cast<float>(i / 2) * 24,
                              380, 24);
        // The number in each label makes all twenty strings different, in two scripts: i = 3 gives
        // "スコア 3000", i = 4 gives "Stage 5 clear".
        t.text = i % 2 ? "スコア " + std::to_string(1000 * i) : "Stage " + std::to_string(i + 1) + " clear";
        t.font_px = 22;
        t.color = rt::Color{1, 1, 1, 1};
        list.items.push_back(t);
    }
    for (int i = 0; i < 20; ++i) {
        rt::DrawItem g = quad(rt::DrawKind::Image, 20 + static_cast<float>(i) * 40, 1600, 36, 36);
        g.image = art[1];
        g.fill = i % 2 ? rt::FillMethod::Radial360 : rt::FillMethod::Horizontal;
        // The amounts run from 0 to 0.95, so the first gauge is an empty one; odd gauges fill
        // radially, even ones horizontally.
        g.fill_amount = 0.05f * static_cast<float>(i);
        g.color = rt::Color{1, 1, 1, 1};
        list.items.push_back(g);
    }
    return list;
}

void BM_OffscreenBusyFrame(benchmark::State& state) {
    const fs::path dir = write_art();
    rt::ImageRegistry images;
    const rt::DrawList list = busy_frame(images);
    rt::OffscreenRenderer renderer(images, dir.string());
    std::string error;
    for (int i = 0; i < 3; ++i) renderer.render(list, error);  // warm the caches
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.render(list, error));
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    // The art stays on disk until the last render, since the renderer is given the folder and not
    // the pictures.
    fs::remove_all(dir);
}
BENCHMARK(BM_OffscreenBusyFrame)->Unit(benchmark::kMillisecond);

// save_png() gets the draw list and a path, so the time includes writing the file. Each pass
// writes to the same path, inside the folder removed at the end.
void BM_SaveBusyFramePng(benchmark::State& state) {
    const fs::path dir = write_art();
    rt::ImageRegistry images;
    const rt::DrawList list = busy_frame(images);
    rt::OffscreenRenderer renderer(images, dir.string());
    std::string error;
    const std::string path = (dir / "shot.png").string();
    renderer.render(list, error);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.save_png(list, path, error));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveBusyFramePng)->Unit(benchmark::kMillisecond);

// Only the render is timed: the stage is stepped before the loop and never in it, so each pass
// draws the same frozen list.
void BM_StageFrame828x1792(benchmark::State& state) {
    bench_support::LiveStage live;
    live.fill_board();
    if (state.range(0) != 0) {
        live.swipe(bench_support::kLeftWallDeg);
        using State = scr_02_00_FieldBaseControl::eSTATE_LIST;
        // Steps until the swipe has brought the stage to MOVE_WAIT, at most 60 frames, so a swipe
        // that starts no move cannot hang the run. The control may be null and is checked each
        // time.
        for (int i = 0; i < 60; ++i) {
            live.frame();
            const scr_02_00_FieldBaseControl* c = live.control();
            if (c && c->m_State == State::MOVE_WAIT) break;
        }
        live.frame();
    }
    // Taken after the last step, so it holds the frame to be drawn; live owns the list and must
    // outlive the loop.
    const rt::DrawList& list = live.list();
    rt::OffscreenRenderer renderer(live.world().images());
    std::string error;
    for (int i = 0; i < 3; ++i)
        renderer.render(list, error);  // warm the caches
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.render(list, error));
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_StageFrame828x1792)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
