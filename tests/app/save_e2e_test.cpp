// The save file through the real game binary: two copies on one save, a store locked by another
// program during play, another program's database given as the save, and a notice that comes back at
// the next start until it has been seen.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "app/game_process.h"
#include "app/live_game.h"
#include "base/save_notice_text.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ID = SaveNoticeText::ID;
using LANGUAGE = TextData_SCT::LANGUAGE;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The notice the strip shows in a `dump SaveNotice` answer, and its text ("" when hidden).
std::pair<std::string, std::string> NoticeOf(const Json& dump) {
    std::string notice, text;
    const Json& tree = dump["tree"];
    for (const Json& c : tree.value("components", Json::array())) {
        if (c.value("type", "") == "SaveNotices") notice = c.value("notice", "");
    }
    for (const Json& strip : tree.value("children", Json::array())) {
        if (!strip.value("active", false)) continue;
        for (const Json& label : strip.value("children", Json::array())) {
            for (const Json& c : label.value("components", Json::array())) {
                if (c.value("type", "") == "UiText") text = c.value("text", "");
            }
        }
    }
    return {notice, text};
}

std::pair<std::string, std::string> Expected(ID id, LANGUAGE lang) {
    return {std::string(SaveNoticeText::NameOf(id)), SaveNoticeText::Get(id, lang)};
}

class SaveE2E : public testing::Test {
protected:
    void SetUp() override {
        dir = test_support::fresh_dir("save_e2e");
        save = dir / "save.db";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Swipes until the board changes, so that the move is saved; the state after it.
    static Json Move(test_support::LiveGame& game) {
        const Json before = game.send("state");
        for (int deg : {45, 135, 225, 315}) {
            game.send("swipe " + std::to_string(deg));
            game.send("frames 10");
            const Json after = game.send("state");
            if (after["cells"] != before["cells"]) return after;
        }
        ADD_FAILURE() << "no swipe moved the board";
        return before;
    }
    // The board a fresh start on the save shows.
    Json Resumed() {
        const auto run = test_support::run_game(dir, "--stage 1-1", "frames 3\nstate\nquit\n");
        EXPECT_EQ(run.exit_code, 0) << run.output;
        return run.of("state").empty() ? Json() : run.of("state")[0];
    }

    fs::path dir;
    fs::path save;
};

TEST_F(SaveE2E, ASecondCopyOnTheSameSavePlaysWithoutSavingAndTheFirstIsUnharmed) {
    test_support::LiveGame first(save, {"--lang", "en", "--seed", "5", "--stage", "1-1"}, dir / "first_err.txt");
    ASSERT_TRUE(first.running());
    ASSERT_EQ(first.send("frames 3")["ok"], true);
    Move(first);
    const std::string db = ReadFile(save), wal = ReadFile(save.string() + "-wal");

    const auto second =
        test_support::run_game(dir, "--seed 3 --lang ja --stage 1-1",
                               "frames 3\ndump SaveNotice\nswipe 45\nframes 10\nswipe 135\nframes 10\nquit\n");
    EXPECT_EQ(second.exit_code, 0) << second.output;
    ASSERT_EQ(second.of("dump").size(), 1u) << second.output;
    EXPECT_EQ(NoticeOf(second.of("dump")[0]), Expected(ID::SAVE_IN_USE, LANGUAGE::JAPANESE));
    EXPECT_NE(ReadFile(dir / "err.txt").find("another copy of the game"), std::string::npos);
    EXPECT_EQ(ReadFile(save), db) << "the second copy changed the save";
    EXPECT_EQ(ReadFile(save.string() + "-wal"), wal) << "the second copy changed the save";

    const Json last = Move(first);
    EXPECT_EQ(NoticeOf(first.send("dump SaveNotice")).first, "");
    first.send("quit");
    EXPECT_EQ(first.finish(), 0);
    const Json resumed = Resumed();
    EXPECT_EQ(resumed["cells"], last["cells"]);
    EXPECT_EQ(resumed["score"], last["score"]);
}

// Another program holds the write lock while the player moves: they are told, the game keeps trying,
// and once the lock is gone the moves are in the file (a kill right after loses nothing).
TEST_F(SaveE2E, ALockedStoreDuringPlayIsToldAndCaughtUpOnceFree) {
    test_support::LiveGame game(save, {"--lang", "es", "--seed", "3", "--stage", "1-1"}, dir / "game_err.txt");
    ASSERT_TRUE(game.running());
    ASSERT_EQ(game.send("frames 3")["ok"], true);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    Move(game);
    const Json moved = Move(game);
    EXPECT_EQ(NoticeOf(game.send("dump SaveNotice")), Expected(ID::SAVE_RETRY_BUSY, LANGUAGE::SPANISH));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    game.send("frames 40");
    EXPECT_EQ(NoticeOf(game.send("dump SaveNotice")), Expected(ID::SAVE_RESUMED, LANGUAGE::SPANISH));
    game.kill();

    const Json resumed = Resumed();
    EXPECT_EQ(resumed["cells"], moved["cells"]);
    EXPECT_EQ(resumed["score"], moved["score"]);
}

// Quitting while the saves still fail: the next start says that the last session was not saved to
// the end.
TEST_F(SaveE2E, QuittingWhileSavesFailIsToldAtTheNextStart) {
    {
        test_support::LiveGame game(save, {"--seed", "3", "--stage", "1-1"}, dir / "game_err.txt");
        ASSERT_EQ(game.send("frames 3")["ok"], true);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(save.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        Move(game);
        game.send("quit");
        EXPECT_EQ(game.finish(), 0);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    const auto next = test_support::run_game(dir, "--lang en", "frames 3\ndump SaveNotice\nquit\n");
    ASSERT_EQ(next.of("dump").size(), 1u) << next.output;
    EXPECT_EQ(NoticeOf(next.of("dump")[0]), Expected(ID::SAVE_LAST_SESSION_LOST, LANGUAGE::ENGLISH));
}

TEST_F(SaveE2E, AnotherProgramsDatabaseIsLeftUntouched) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(t); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string bytes = ReadFile(save);

    const auto run = test_support::run_game(dir, "--lang ja", "frames 3\ndump SaveNotice\nswipe 45\nframes 10\nquit\n");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(run.of("dump").size(), 1u) << run.output;
    EXPECT_EQ(NoticeOf(run.of("dump")[0]), Expected(ID::SAVE_FOREIGN, LANGUAGE::JAPANESE));
    EXPECT_EQ(ReadFile(save), bytes);
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        EXPECT_TRUE(name == "save.db" || name.rfind("save.db", 0) != 0) << "left beside it: " << name;
    }
}

// A file moved aside is told at the next starts too, until the notice has been on screen for ten
// seconds in all.
TEST_F(SaveE2E, AMovedAsideNoticeComesBackUntilItHasBeenSeen) {
    std::ofstream(save, std::ios::binary) << std::string(4000, 'x');
    const auto first = test_support::run_game(dir, "--lang en", "frames 60\ndump SaveNotice\nquit\n");
    ASSERT_EQ(first.of("dump").size(), 1u) << first.output;
    EXPECT_EQ(NoticeOf(first.of("dump")[0]), Expected(ID::SAVE_MOVED_ASIDE, LANGUAGE::ENGLISH));
    int broken = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("save.db.broken-", 0) == 0) {
            ++broken;
            EXPECT_EQ(ReadFile(entry.path()), std::string(4000, 'x'));
        }
    }
    EXPECT_EQ(broken, 1);

    // Two seconds were shown: eight remain.
    const auto second =
        test_support::run_game(dir, "--lang ja", "frames 1\ndump SaveNotice\nframes 250\ndump SaveNotice\nquit\n");
    ASSERT_EQ(second.of("dump").size(), 2u) << second.output;
    EXPECT_EQ(NoticeOf(second.of("dump")[0]), Expected(ID::SAVE_MOVED_ASIDE, LANGUAGE::JAPANESE));
    EXPECT_EQ(NoticeOf(second.of("dump")[1]).first, "");

    const auto third = test_support::run_game(dir, "", "frames 1\ndump SaveNotice\nquit\n");
    ASSERT_EQ(third.of("dump").size(), 1u) << third.output;
    EXPECT_EQ(NoticeOf(third.of("dump")[0]).first, "");
}

}  // namespace
