// The driver's look at panels: `board` lays out a whole board on a stage (and a replay plays it
// again), and `screenshot FILE VISION` shows the screen as a colour-blind player would see it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_process.h"
#include "runtime/colour_vision.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// ARGB pixels of a PNG file.
struct Png {
    explicit Png(const fs::path& p) {
        if (SDL_Surface* loaded = IMG_Load(p.string().c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Png() {
        if (s) SDL_FreeSurface(s);
    }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    rt::Rgb8 at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    }
    SDL_Surface* s = nullptr;
};

TEST(BoardCommandE2E, LaysOutABoardThatPlaysOnAndReplays) {
    const fs::path dir = test_support::fresh_dir("board_command");
    const std::string shot = (dir / "normal.png").string();
    const std::string tritan = (dir / "tritan.png").string();
    const std::string script =
        "frames 90\n"
        "board 1 2 3\n"
        "board 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 1\n"
        "board 1 2 3 4 5 6 7 8 9 10 11 12 13 14 x 1\n"
        "board 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
        "board 3 3 0 0 1 0 0 0 0 0 0 0 0 9 0 9\n"
        "state\n"
        "swipe 135\n"
        "frames 40\n"
        "state\n"
        "screenshot \"" +
        shot +
        "\"\n"
        "screenshot \"" +
        tritan +
        "\" tritan\n"
        "screenshot \"" +
        tritan +
        "\" purple\n"
        "quit\n";
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-1", script);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    const auto boards = run.of("board");
    ASSERT_EQ(boards.size(), 5u) << run.output;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(boards[static_cast<std::size_t>(i)]["ok"].get<bool>()) << boards[static_cast<std::size_t>(i)];
    ASSERT_TRUE(boards[4]["ok"].get<bool>()) << boards[4];
    EXPECT_EQ(boards[4]["cat"], 13);  // the first of the two highest panels

    const auto states = run.of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["cells"], Json::parse("[3,3,0,0,1,0,0,0,0,0,0,0,0,9,0,9]"));
    EXPECT_EQ(states[0]["cat"], 13);
    EXPECT_EQ(states[0]["state"], "MOVE");
    // Toward the upper left every column slides to its top: the two 3s and the two 9s merge.
    const Json after = states[1]["cells"];
    EXPECT_EQ(after[0], 4);
    EXPECT_EQ(after[12], 10);
    EXPECT_EQ(after[4], 1);

    // The simulated screenshot is the same frame seen by a tritan eye.
    const auto shots = run.of("screenshot");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_TRUE(shots[0]["ok"].get<bool>());
    EXPECT_TRUE(shots[1]["ok"].get<bool>()) << shots[1];
    EXPECT_EQ(shots[1]["vision"], "tritan");
    EXPECT_FALSE(shots[2]["ok"].get<bool>());
    Png a(shot), b(tritan);
    ASSERT_TRUE(a.s && b.s);
    ASSERT_EQ(a.s->w, b.s->w);
    int differ = 0;
    for (int y = 0; y < a.s->h; y += 37) {
        for (int x = 0; x < a.s->w; x += 23) {
            const rt::Rgb8 seen = rt::simulate(rt::ColourVision::tritan, a.at(x, y));
            ASSERT_EQ(b.at(x, y), seen) << x << "," << y;
            if (!(seen == a.at(x, y))) ++differ;
        }
    }
    EXPECT_GT(differ, 100);

    // The play kept beside the save has the laid-out board in it: played back, it ends the same.
    const fs::path kept = dir / "save.db.replays/stage-1-1-1.qrep";
    ASSERT_TRUE(fs::exists(kept));
    const fs::path out = dir / "replay.out";
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(QUILLORY_BINARY) +
                            "' --replay '" + kept.string() + "' --save '" + (dir / "replayed.db").string() + "' > '" +
                            out.string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    const Json report = Json::parse(line, nullptr, false);
    std::string cells;
    for (const auto& c : after)
        cells += (cells.empty() ? "" : " ") + std::to_string(c.get<int>());
    EXPECT_EQ(report.value("board", ""), cells) << line;
    fs::remove_all(dir);
}

}  // namespace
