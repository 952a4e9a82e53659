/*
 * Runs short command scripts through the automation driver against a bare world, without a window
 * or a game process, and checks the JSON answers and the touches that result. run_script owns the
 * frame loop and turns the driver's output into a list of answers, one for each line. TouchLog
 * sits in the world as a component and records what the input shows during each step, so the tests
 * can compare the touches with the command that caused them.
 */
#include "app/driver.h"

#include <gtest/gtest.h>

#include <sstream>

#include "runtime/world.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// Runs a script against a world the way the front end does and collects the answers.
std::vector<app::Json> run_script(rt::World& w, const std::string& script, int max_frames = 1000) {
    std::istringstream in(script);
    std::ostringstream out;
    // Stands in for the screenshot writer: no file is made, and the name bad.png gives the failure
    // whose text the driver must pass on.
    app::AutomationDriver d(w, in, out, [](const std::string& path, std::string& err) {
        if (path == "bad.png") {
            err = "cannot write";
            return false;
        }
        return true;
    });
    // The answer counts only the arguments, so "echo a b" gives 2.
    d.add_command("echo", [](const std::vector<std::string>& args) {
        return app::Json{{"words", args.size()}};
    });
    // The order matters: the input's frame begins before the driver acts, the world then steps
    // with that input, and the driver hears last that the frame is over. When prepare_frame
    // returns false the loop ends without another step; max_frames stops a script that never gets
    // there.
    for (int i = 0; i < max_frames; ++i) {
        w.input().begin_frame();
        if (!d.prepare_frame()) break;
        w.step(kDt);
        d.frame_done();
    }
    std::vector<app::Json> answers;
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) answers.push_back(app::Json::parse(line));
    return answers;
}

// Counts the touch phases seen by a component each frame.
class TouchLog : public rt::Component {
public:
    // Phases from all frames in one list, in order; a frame without touches adds nothing.
    std::vector<std::string> seen;
    void on_step(float) override {
        for (const auto& t : world()->input().touches()) seen.push_back(rt::to_string(t.phase));
    }
};

TEST(DriverScript, AnswersEveryCommandInOrderAndGoesOnAfterErrors) {
    rt::World w;
    w.create("Root")->create_child("Child")->set_local_position({1, 2, 3});
    const auto answers = run_script(w,
                                    "frames 3\n"
                                    "bogus 1\n"
                                    "\n"
                                    "# a comment\n"
                                    "frames x\n"
                                    "clock 2026-12-24T03:59:00\n"
                                    "clock 2026-13-01T00:00:00\n"
                                    "dump Root\n"
                                    "screenshot bad.png\n"
                                    "echo a b\n"
                                    "quit\n"
                                    "frames 5\n");
    // Twelve lines give nine answers: the blank line, the comment and the line after quit get
    // none.
    ASSERT_EQ(answers.size(), 9u);
    EXPECT_EQ(answers[0]["cmd"], "frames");
    EXPECT_EQ(answers[0]["frame"], 3);
    EXPECT_FALSE(answers[1]["ok"].get<bool>());
    EXPECT_NE(answers[1]["error"].get<std::string>().find("bogus"), std::string::npos);
    EXPECT_FALSE(answers[2]["ok"].get<bool>());
    EXPECT_EQ(answers[3]["now"], "2026-12-24T03:59:00");
    EXPECT_FALSE(answers[4]["ok"].get<bool>());
    EXPECT_EQ(answers[5]["tree"]["children"][0]["name"], "Child");
    EXPECT_EQ(answers[5]["tree"]["children"][0]["position"][2], 3.0);
    EXPECT_EQ(answers[6]["error"], "cannot write");
    EXPECT_EQ(answers[7]["words"], 2);
    EXPECT_EQ(answers[8]["cmd"], "quit");
    EXPECT_EQ(w.time().frame, 3u);  // nothing ran after quit
}

TEST(DriverInput, SwipeIsADragOverFramesThenARelease) {
    rt::World w;
    auto* log = w.create("log")->add<TouchLog>();
    const auto answers = run_script(w, "swipe 90\nframes 1\n");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0]["ok"].get<bool>());
    // One press, four moves and one release, with no second touch begun by the frame that follows.
    const std::vector<std::string> expected{"began", "moved", "moved", "moved", "moved", "ended"};
    EXPECT_EQ(log->seen, expected);
}

TEST(DriverInput, TapPressesAtTheObjectsScreenPoint) {
    rt::World w;
    w.device().set_screen_size({828, 1792});
    rt::Object* canvas = w.create("Canvas");
    canvas->add<rt::Canvas>();
    canvas->create_child("Button")->set_local_position({100, -200, 0});
    auto* log = w.create("log")->add<TouchLog>();
    const auto answers = run_script(w, "tap Canvas/Button\ntap Canvas/Missing\n");
    ASSERT_EQ(answers.size(), 2u);
    // The canvas origin is the middle of the screen: 828 / 2 + 100 = 514 and 1792 / 2 - 200 = 696.
    EXPECT_EQ(answers[0]["x"], 514.0);
    EXPECT_EQ(answers[0]["y"], 696.0);
    EXPECT_FALSE(answers[1]["ok"].get<bool>());
    // Both phases come from the first tap; the missing object adds no touch.
    EXPECT_EQ(log->seen, (std::vector<std::string>{"began", "ended"}));
}

}  // namespace
