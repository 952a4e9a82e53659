// Requests the automation driver cannot carry out, and ones it used to get wrong, through the
// real game binary: each is answered with an error or done as asked, and the game goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class DriverErrorsE2E : public testing::Test {
protected:
    void SetUp() override { dir = test_support::fresh_dir("driver_errors_e2e"); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(DriverErrorsE2E, EveryLineIsAnsweredRightAndTheGameGoesOn) {
    struct Case {
        std::string line;
        bool ok;
        std::string error;                         // a part of the error when not ok
        std::function<void(const Json&)> check{};  // more about the answer
    };
    const std::string replacement = "\xef\xbf\xbd";  // U+FFFD
    const std::vector<Case> cases = {
        // On the first frame the stage scene is still being loaded; the window opens after it.
        {"window MsgCom", true, "", [](const Json& a) { EXPECT_EQ(a["window"], "PupMsg_MsgCom"); }},
        {"frames 2", true, ""},
        // Bytes that are not UTF-8 come back as U+FFFD.
        {"\xff\xfe", false, "unknown command", [&](const Json& a) { EXPECT_EQ(a["cmd"], replacement + replacement); }},
        {"tap Panel/\xc3", false, "no object at 'Panel/" + replacement + "'"},
        {"screenshot /dev/full", false, "No space left"},
        {"screenshot " + (dir / "no" / "such" / "folder.png").string(), false, "No such file"},
        {"tap /", false, "bad object path"},
        {"tap PupMsg_MsgCom/", false, "bad object path"},
        {"dump PupMsg_MsgCom//Panel", false, "bad object path"},
        // Names with blanks go in double quotes.
        {"dump \"Main Camera\"", true, "", [](const Json& a) { EXPECT_EQ(a["tree"]["name"], "Main Camera"); }},
        {"tap \"Main Camera", false, "quote is not closed"},
        {"touch down 1e300 10", false, "too far"},
        {"swipe 45 0.0000001", false, "swipe length"},
        {"frames 1", true, ""},
    };
    std::string script;
    for (const Case& c : cases)
        script += c.line + "\n";
    const auto run = test_support::run_game(dir, "--seed 3 --stage 1-1 --lang en", script);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(run.answers.size(), cases.size()) << run.output;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Json& a = run.answers[i];
        SCOPED_TRACE(c.line + " -> " + a.dump());
        EXPECT_EQ(a["ok"].get<bool>(), c.ok);
        if (!c.ok) {
            EXPECT_NE(a.value("error", "").find(c.error), std::string::npos);
        }
        if (c.check) c.check(a);
    }
}

TEST_F(DriverErrorsE2E, AnyFiniteSwipeDirectionSwipes) {
    // 1e300 degrees is a whole number of turns: the same swipe as 0 degrees.
    auto play = [this](const std::string& swipe) {
        const auto run =
            test_support::run_game(dir, "--seed 3 --stage 1-1", "frames 5\nstate\n" + swipe + "\nframes 8\nstate\n");
        EXPECT_EQ(run.exit_code, 0) << run.output;
        const auto states = run.of("state");
        EXPECT_EQ(states.size(), 2u) << run.output;
        fs::remove(dir / "save.db");
        return states;
    };
    const auto plain = play("swipe 0");
    const auto huge = play("swipe 1e300");
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(huge.size(), 2u);
    EXPECT_NE(plain[0]["cells"], plain[1]["cells"]) << "the swipe moves the panels";
    EXPECT_EQ(huge[1]["cells"], plain[1]["cells"]);
}

TEST_F(DriverErrorsE2E, BadScriptsAndSavePathsAreReported) {
    // A folder given as the script is refused before the game starts.
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(QUILLORY_BINARY) +
                            "' --headless --save '" + (dir / "save.db").string() + "' --script '" + dir.string() +
                            "' 2> '" + (dir / "err.txt").string() + "'";
    const int code = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(code) && WEXITSTATUS(code) == 2) << code;
    std::ifstream err(dir / "err.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("is a folder"), std::string::npos) << said;

    // A save path that is not UTF-8 and cannot be opened: whatever the game shows of it, the
    // answers stay valid JSON.
    const std::string bad_save = (dir / "\xff\xfe" / "missing" / "save.db").string();
    const auto run = test_support::run_game(dir, "--save '" + bad_save + "'", "frames 3\ndump\nstate\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    ASSERT_EQ(run.answers.size(), 3u) << run.output;
    EXPECT_TRUE(run.answers[1]["ok"].get<bool>());
    EXPECT_TRUE(run.answers[2]["ok"].get<bool>());
}

}  // namespace
