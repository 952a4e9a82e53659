// The ends of a stage through the real game binary, on save files written before the game starts:
// a board one merge from the goal swiped to the clear and played to the end, a stuck board given up
// or aligned after a rewarded video, the stage menu's redo and home; and the process killed at
// random instants of a clear and of a failure, then started again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_process.h"
#include "platform/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Key prefix of the one record these tests seed and read back, that of stage 1-1 on Normal. Stage
// and substage count from 0 in the keys, so `Stage0_SubStage1` is 1-2.
constexpr const char* kRecord = "Stage0_SubStage0_Difficult1_";

// Builds the key of one field of one cell in one of the two board snapshots: `Key(0, 5,
// "ObjType")` gives `Stage0_SubStage0_Difficult1_Prev0_PanelNo5_ObjType`.
std::string Key(int prev, int cell, const char* field) {
    return std::string(kRecord) + "Prev" + std::to_string(prev) + "_PanelNo" + std::to_string(cell) + "_" + field;
}

// Each test gets a fresh directory and works in three steps: a Seed function writes the save, Run
// plays a script on it in a process of its own, and Read opens the save again to see what the game
// left. The store is opened only while no game is running.
class StageEndE2E : public testing::Test {
protected:
    void SetUp() override { dir = test_support::fresh_dir("stage_end_e2e"); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Save() const { return dir / "save.db"; }

    // A 1-1 Normal play in progress on the save: `cells` by cell, the cat on `cat`, score 500.
    void Seed(const std::map<int, int>& cells, int cat) {
        // The side files must go together with the database: a write-ahead log or journal left by
        // a killed game belongs to the old file, and SQLite could apply it to the new one. The
        // loops that kill the game seed again and again in the same directory.
        for (const char* extra : {"", "-wal", "-shm", "-journal", ".lock"})
            fs::remove(Save().string() + extra);
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(Save().string(), report);
        ASSERT_TRUE(store) << report.message;
        // Both snapshots get the same board, cat and score, so the play resumes alike from either.
        // Cells missing from `cells` are not written and read back as 0, an empty square.
        for (int prev = 0; prev < 2; ++prev) {
            for (const auto& [cell, level] : cells)
                store->set_int(Key(prev, cell, "ObjType"), level);
            store->set_int(Key(prev, cat, "IsCat"), 1);
            store->set_int(std::string(kRecord) + "Prev" + std::to_string(prev) + "_Score", 500);
        }
        // Marks the play as under way, so the game resumes the seeded board instead of dealing a
        // fresh one. A clear or a failure sets it back to 0.
        store->set_int(std::string(kRecord) + "PlayFlag", 1);
        store->set_int("Stage0_SubStage0_StageOpen", 1);
        ASSERT_TRUE(store->save());
    }
    // RANK4 on cells 0 and 1 (a swipe Up makes the goal, RANK5), a RANK3 on cell 5.
    void SeedOneFromGoal() { Seed({{0, 4}, {1, 4}, {5, 3}}, 0); }
    // A checkerboard of RANK1 and RANK2: no move.
    void SeedStuck() {
        std::map<int, int> cells;
        // Neighbours always differ, so nothing merges, and all 16 squares are full, so nothing
        // slides. Cells 0 and 5 get level 2, cells 1 and 4 level 1, eight of each in all. The
        // cat's cell 15 has level 2 (3 + 3 is even).
        for (int i = 0; i < 16; ++i)
            cells[i] = ((i / 4) + (i % 4)) % 2 == 0 ? 2 : 1;
        Seed(cells, 15);
    }
    // What the save holds now.
    std::map<std::string, int> Read(const std::vector<std::string>& keys) const {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(Save().string(), report);
        std::map<std::string, int> out;
        // An ASSERT can't be used here, since it needs a function returning void. A store that
        // doesn't open gives an empty map instead, and the caller's `at` then throws, which also
        // fails the test.
        EXPECT_TRUE(store) << report.message;
        if (!store) return out;
        // A key that was never written reads as 0, so an expected 0 means "absent or zero".
        for (const std::string& k : keys)
            out[k] = store->get_int(k, 0);
        return out;
    }
    // The seed is the same for every run, so the expected scores and boards can be written out as
    // exact numbers.
    test_support::GameProcess Run(const std::string& script) const {
        return test_support::run_game(dir, "--seed 3 --stage 1-1 --lang en", script);
    }

    fs::path dir;
};

// The three `state` lines are the three answers the clear test checks: the clear just begun, the
// counting finished and waiting for a touch, and the stage left after that touch.
const std::string kClearScript =
    "frames 5\n"
    "swipe 135\n"
    "frames 40\n"
    "state\n"
    "frames 360\n"
    "state\n"
    "touch down 400 400\n"
    "touch up\n"
    "frames 3\n"
    "state\n";

// The swipe can move nothing and so brings up the give-up window. Its OK opens a second window to
// confirm, and only the OK there ends the play. The frames between the taps give each window time
// to come up.
const std::string kGiveUpScript =
    "frames 5\n"
    "swipe 135\n"
    "frames 20\n"
    "state\n"
    "windows\n"
    "tap PupMsg_GiveUp/Panel/Buttons/OkBtnGroup/OkBtn\n"
    "frames 20\n"
    "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\n"
    "frames 20\n"
    "state\n"
    "frames 400\n"
    "state\n";

TEST_F(StageEndE2E, ABoardOneMergeFromTheGoalIsClearedCountedAndLeftForHome) {
    SeedOneFromGoal();
    const auto run = Run(kClearScript);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto states = run.of("state");
    ASSERT_EQ(states.size(), 3u) << run.output;
    EXPECT_EQ(states[0]["state"], "CLEAR_ZOOMWAIT");
    EXPECT_EQ(states[0]["goal"], 5);
    EXPECT_EQ(states[1]["state"], "TOUCH_WAIT");
    EXPECT_EQ(states[1]["result"], "End");
    // The merge of two RANK4 makes a RANK5 worth 32: 500 + 32 = 532. The panels left then count by
    // their values, 32 for the RANK5 and 8 for the RANK3: 532 + 40 = 572.
    EXPECT_EQ(states[1]["points"], 572) << "the score and every panel counted";
    // A tenth of the points, rounded down: 572 / 10 = 57.
    EXPECT_EQ(states[1]["coins"], 57);
    EXPECT_EQ(states[1]["request"], "None");
    EXPECT_EQ(states[2]["state"], "END");
    EXPECT_EQ(states[2]["request"], "Home");
    EXPECT_EQ(states[2]["homeState"], 4) << "home plays the unlock of 1-2";
    EXPECT_EQ(states[2]["homeInterstitial"], false);

    const auto saved = Read({"Stage0_SubStage0_CrearCount", std::string(kRecord) + "PlayFlag",
                             std::string(kRecord) + "HighScore", "CoinPoint", "Stage0_SubStage1_StageOpen",
                             "LastPlaySubStage", Key(0, 0, "ObjType"), "Stage0_SubStage1_CrearCount"});
    EXPECT_EQ(saved.at("Stage0_SubStage0_CrearCount"), 1);
    EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 0);
    // The high score is the score of the play alone, 500 + 32, without the 40 points counted for
    // the panels at the end.
    EXPECT_EQ(saved.at(std::string(kRecord) + "HighScore"), 532);
    EXPECT_EQ(saved.at("CoinPoint"), 57);
    EXPECT_EQ(saved.at("Stage0_SubStage1_StageOpen"), 1);
    // Already points at 1-2, the substage just opened, and not at the one just played.
    EXPECT_EQ(saved.at("LastPlaySubStage"), 1);
    // The finished board is wiped, so a later visit can't resume it and clear it a second time.
    EXPECT_EQ(saved.at(Key(0, 0, "ObjType")), 0);
    EXPECT_EQ(saved.at("Stage0_SubStage1_CrearCount"), 0);
}

TEST_F(StageEndE2E, AStuckBoardGivenUpCountsAFailureAndItsCoins) {
    SeedStuck();
    const auto run = Run(kGiveUpScript);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto states = run.of("state");
    ASSERT_EQ(states.size(), 3u) << run.output;
    EXPECT_EQ(states[0]["state"], "END_FAILED_WAIT");
    // Checked before the later states, because the script's taps name this window's button by its
    // path.
    ASSERT_EQ(run.of("windows").at(0)["windows"].at(0)["kind"], "GiveUp");
    EXPECT_EQ(states[1]["state"], "END");
    EXPECT_EQ(states[1]["resultDisplay"], "Okawari_Wait") << "the failure picture";
    EXPECT_EQ(states[2]["request"], "Home");
    EXPECT_EQ(states[2]["homeState"], 1);
    const auto saved = Read({"Stage0_SubStage0_FailedCount", "CoinPoint", std::string(kRecord) + "PlayFlag"});
    EXPECT_EQ(saved.at("Stage0_SubStage0_FailedCount"), 1);
    // (500 + 8 * 4 + 8 * 2) / 10
    EXPECT_EQ(saved.at("CoinPoint"), 54);
    EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 0);
}

TEST_F(StageEndE2E, AlignThroughTheRewardedVideoSortsTheBoardAndPlayGoesOn) {
    SeedStuck();
    // The ad answers are set before the first frame, so they are in place by the time the video
    // button is tapped.
    const auto run =
        Run("ads reward ok\n"
            "ads consent yes\n"
            "frames 10\n"
            "swipe 135\n"
            "frames 20\n"
            "tap PupMsg_GiveUp/Panel/Buttons/AdsBtnGroup/AdsBtn\n"
            "frames 300\n"
            "results\n"
            "state\n"
            "swipe 135\n"
            "frames 20\n"
            "state\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const auto results = run.of("results").at(0)["results"];
    // Two ad results are expected by now, and the rewarded video is the second of them.
    ASSERT_EQ(results.size(), 2u) << run.output;
    EXPECT_EQ(results[1]["kind"], "Reward");
    EXPECT_EQ(results[1]["result"], "SHOW");
    const auto states = run.of("state");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]["state"], "MOVE");
    // The same eight 2s and eight 1s as in the checkerboard, now with equal levels side by side,
    // so there are merges again.
    EXPECT_EQ(states[0]["cells"], Json::parse("[2,2,1,1,2,2,1,1,2,2,1,1,2,2,1,1]"));
    // The cat goes from cell 15 to cell 12, from one level 2 panel to another.
    EXPECT_EQ(states[0]["cat"], 12);
    EXPECT_EQ(states[1]["state"], "MOVE") << "the aligned board moves";
    EXPECT_NE(states[1]["cells"], states[0]["cells"]);
    EXPECT_EQ(Read({std::string(kRecord) + "AdsViewFlag"}).at(std::string(kRecord) + "AdsViewFlag"), 1);
}

TEST_F(StageEndE2E, StageMenuRedoStartsAfreshAndHomeKeepsThePlay) {
    SeedOneFromGoal();
    const auto redo =
        Run("frames 5\n"
            "tap StageCanvas/HomeBtn\n"
            "frames 10\n"
            "tap PupMsg_FieldMenu/Panel/Buttons/ResetBtnGroup/ResetBtn\n"
            "frames 10\n"
            "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\n"
            "frames 200\n"
            "state\n");
    ASSERT_EQ(redo.exit_code, 0) << redo.output;
    const Json after = redo.of("state").at(0);
    EXPECT_EQ(after["state"], "MOVE");
    // The seeded 500 points are gone along with the old board.
    EXPECT_EQ(after["score"], 0);
    int panels = 0;
    for (int level : after["cells"])
        panels += level > 0;
    EXPECT_EQ(panels, 2) << "a fresh start layout";

    // The redo has replaced the play on the save, so the second half needs the seeded board again.
    SeedOneFromGoal();
    const auto home =
        Run("frames 5\n"
            "tap StageCanvas/HomeBtn\n"
            "frames 10\n"
            "tap PupMsg_FieldMenu/Panel/Buttons/HomeBackBtnGroup/HomeBackBtn\n"
            "frames 10\n"
            "tap PupMsg_MsgCom/Panel/Buttons/OkBtnGroup/OkBtn\n"
            "frames 60\n"
            "state\n");
    ASSERT_EQ(home.exit_code, 0) << home.output;
    const Json left = home.of("state").at(0);
    EXPECT_EQ(left["scene"], "scn_01_00_home");
    EXPECT_EQ(left["home"]["home_state"], "Default");
    const auto saved = Read({std::string(kRecord) + "PlayFlag", Key(0, 0, "ObjType"), Key(0, 1, "ObjType")});
    // Still 1, unlike after a clear or a failure: going home leaves the play open to be resumed.
    EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 1);
    EXPECT_EQ(saved.at(Key(0, 0, "ObjType")), 4) << "the board waits for the next visit";
    EXPECT_EQ(saved.at(Key(0, 1, "ObjType")), 4);
}

// ---- killed and started again ---------------------------------------------------------------------

class StageKill : public StageEndE2E {
protected:
    // The script of a whole clear or failure, one frame a line, so that the game can be cut off
    // after any of its frames.
    static std::vector<std::string> Lines(const std::string& script) {
        std::vector<std::string> out;
        std::istringstream in(script);
        std::string line;
        while (std::getline(in, line)) {
            // `frames 40` becomes forty lines of `frames 1`, and other commands stay as they are.
            // The clear script's 10 lines become 414: 408 single frames and 6 other commands.
            if (line.rfind("frames ", 0) == 0) {
                const int n = std::stoi(line.substr(7));
                for (int i = 0; i < n; ++i)
                    out.emplace_back("frames 1");
            } else {
                out.push_back(line);
            }
        }
        return out;
    }
    // Starts the game and plays the script line by line, each line once the game has answered the
    // one before, until `count` lines have been answered; then kills it (SIGKILL: nothing of it
    // runs on) `lagMicros` later, while it may be in the middle of the next frames, and waits until
    // it is gone.
    void RunKilled(const std::vector<std::string>& lines, std::size_t count, int lagMicros) const {
        // `in` carries commands to the game's standard input, `out` brings its answers back from
        // standard output.
        int in[2];
        int out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            // The child keeps only the copies on 0, 1 and 2. If it still held the pipe ends,
            // neither side would see the end of the stream when the other one closes.
            for (int fd : {in[0], in[1], out[0], out[1], null})
                ::close(fd);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string save = Save().string();
            ::execl(QUILLORY_BINARY, QUILLORY_BINARY, "--headless", "--seed", "3", "--stage", "1-1", "--save",
                    save.c_str(), "--script", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        // The stream takes over `out[0]`, so the `fclose` below closes the descriptor too.
        FILE* answers = ::fdopen(out[0], "r");
        char buffer[4096];
        // Reading one answer for each command keeps both sides in step, so `count` fixes how far
        // the game has got. A failed write or read ends the loop early, but the process is still
        // killed and reaped below.
        for (std::size_t i = 0; i < count && i < lines.size(); ++i) {
            const std::string line = lines[i] + "\n";
            if (::write(in[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
            if (!std::fgets(buffer, sizeof buffer, answers)) break;
        }
        // The next frames are under way when the kill comes.
        const std::string more = "frames 30\n";
        (void)::write(in[1], more.data(), more.size());
        ::usleep(static_cast<useconds_t>(lagMicros));
        ::kill(pid, SIGKILL);
        ::close(in[1]);
        std::fclose(answers);
        // Waiting also matters for what follows: the dead process's file locks are released by
        // then, and the caller opens the same save next.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    // The board's squares in both snapshots.
    std::vector<int> Boards() const {
        // Gives 32 numbers, the 16 cells of the first snapshot and then those of the second. A
        // failed read shows as -1, so it can't pass for an empty square.
        std::vector<std::string> keys;
        for (int prev = 0; prev < 2; ++prev) {
            for (int cell = 0; cell < 16; ++cell)
                keys.push_back(Key(prev, cell, "ObjType"));
        }
        const auto saved = Read(keys);
        std::vector<int> out;
        for (const std::string& k : keys)
            out.push_back(saved.count(k) ? saved.at(k) : -1);
        return out;
    }
    // Where to cut: mostly around the moment the end is written (some 50 frames into the script),
    // a few anywhere later.
    static std::vector<std::size_t> Cuts(std::size_t total, unsigned seed) {
        // The fixed seed repeats the same cuts on each run, and the braces draw them from left to
        // right. `total` must be at least 90, or the second range is invalid; the scripts here
        // have 414 and 472 lines. A cut equal to `total` plays the whole script before the kill.
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> early(1, 90);
        std::uniform_int_distribution<std::size_t> late(90, total);
        return {early(random), early(random), early(random), early(random), late(random), late(random)};
    }
};

// The end of a stage must reach the save as a whole or not at all. Whichever side of that write
// the kill falls on, one more start has to lead to the same final count, coins and high score.
TEST_F(StageKill, AClearCutShortAnywhereIsCountedOnceWithItsCoinsOnce) {
    SeedOneFromGoal();
    // Taken through Boards from a seeded save, so the comparison below covers both snapshots,
    // empty squares included.
    const std::vector<int> seeded = Boards();
    const std::vector<std::string> lines = Lines(kClearScript);
    const std::vector<std::string> keys = {"Stage0_SubStage0_CrearCount", "CoinPoint",
                                           std::string(kRecord) + "PlayFlag", std::string(kRecord) + "HighScore",
                                           "Stage0_SubStage1_StageOpen"};
    int before = 0;
    int after = 0;
    for (std::size_t cut : Cuts(lines.size(), 20261225)) {
        SeedOneFromGoal();
        SCOPED_TRACE("killed after line " + std::to_string(cut) + " of " + std::to_string(lines.size()));
        // The lag runs from 0 to 6 milliseconds with the cut, so that kills also land inside a
        // frame: cut 45 gives 45 % 7 = 3, thus 3000 microseconds.
        RunKilled(lines, cut, static_cast<int>(cut % 7) * 1000);
        auto saved = Read(keys);
        ++(saved.at("Stage0_SubStage0_CrearCount") == 0 ? before : after);
        // The clear count tells which side of the write the kill fell on, and every other key must
        // agree with it.
        if (saved.at("Stage0_SubStage0_CrearCount") == 0) {
            // Nothing of the clear: the play and its board are as they were, no coins.
            EXPECT_EQ(saved.at("CoinPoint"), 0);
            EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 1);
            EXPECT_EQ(saved.at("Stage0_SubStage1_StageOpen"), 0);
            // Holds even when the swipe was already answered: until the clear is written, the save
            // still has the board from before the merge.
            EXPECT_EQ(Boards(), seeded);
            // Started again, the board comes back and is cleared.
            ASSERT_EQ(Run(kClearScript).exit_code, 0);
            saved = Read(keys);
        } else {
            // All of it: counted, paid, the play closed, the next substage open.
            EXPECT_EQ(saved.at("Stage0_SubStage0_CrearCount"), 1);
            EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 0);
            EXPECT_EQ(saved.at("Stage0_SubStage1_StageOpen"), 1);
            EXPECT_EQ(Boards(), std::vector<int>(32, 0));
            // Started again: a fresh play, nothing counted twice.
            ASSERT_EQ(Run("frames 30\nstate\n").exit_code, 0);
            saved = Read(keys);
        }
        // Both branches meet here with the same numbers. A clear counted or paid twice would show
        // as 2 or 114.
        EXPECT_EQ(saved.at("Stage0_SubStage0_CrearCount"), 1);
        EXPECT_EQ(saved.at("CoinPoint"), 57);
        EXPECT_EQ(saved.at(std::string(kRecord) + "HighScore"), 532);
    }
    // How the cuts fell goes into the test report only. No split between the two sides is
    // required.
    RecordProperty("killed_before_the_save", before);
    RecordProperty("killed_after_the_save", after);
}

// The same all-or-nothing rule for giving up, which takes two taps after the swipe. A kill before
// the write leaves the stuck board to be given up again.
TEST_F(StageKill, AFailureCutShortAnywhereIsCountedOnceWithItsCoinsOnce) {
    SeedStuck();
    const std::vector<int> seeded = Boards();
    const std::vector<std::string> lines = Lines(kGiveUpScript);
    const std::vector<std::string> keys = {"Stage0_SubStage0_FailedCount", "CoinPoint",
                                           std::string(kRecord) + "PlayFlag"};
    int before = 0;
    int after = 0;
    for (std::size_t cut : Cuts(lines.size(), 1225)) {
        SeedStuck();
        SCOPED_TRACE("killed after line " + std::to_string(cut) + " of " + std::to_string(lines.size()));
        RunKilled(lines, cut, static_cast<int>(cut % 7) * 1000);
        auto saved = Read(keys);
        ++(saved.at("Stage0_SubStage0_FailedCount") == 0 ? before : after);
        // No failure counted means that nothing else of it may be on the save either: no coins,
        // the play still open, the board untouched.
        if (saved.at("Stage0_SubStage0_FailedCount") == 0) {
            EXPECT_EQ(saved.at("CoinPoint"), 0);
            EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 1);
            EXPECT_EQ(Boards(), seeded) << "the stuck board comes back to be given up";
            ASSERT_EQ(Run(kGiveUpScript).exit_code, 0);
            saved = Read(keys);
        } else {
            EXPECT_EQ(saved.at(std::string(kRecord) + "PlayFlag"), 0);
            EXPECT_EQ(Boards(), std::vector<int>(32, 0));
            // This short run gives nothing up, so a change in the count or the coins could only
            // come from the restart itself.
            ASSERT_EQ(Run("frames 30\nstate\n").exit_code, 0);
            saved = Read(keys);
        }
        EXPECT_EQ(saved.at("Stage0_SubStage0_FailedCount"), 1);
        // 548 points give 54 coins, whether the failure was written before the kill or by the
        // second run.
        EXPECT_EQ(saved.at("CoinPoint"), 54);
    }
    RecordProperty("killed_before_the_save", before);
    RecordProperty("killed_after_the_save", after);
}

}  // namespace
