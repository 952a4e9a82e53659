/*
 * Feeds text commands to the automation driver and checks its JSON answers, one output line for
 * each command. A world is shared by two scripts, so the window opened by the first is still there
 * for the second to tap.
 */
#include "app/window_commands.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/driver.h"
#include "base/text_manager.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace {

std::vector<app::Json> RunScript(rt::World& w, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    app::AutomationDriver d(w, in, out, {});
    app::AddWindowCommands(w, d);
    // The loop ends when the driver has no more frames to prepare; the cap of 200 keeps a stuck
    // script from hanging the test.
    for (int i = 0; i < 200; ++i) {
        w.input().begin_frame();
        if (!d.prepare_frame()) break;
        w.step(1.0f / 30.0f);
        d.frame_done();
    }
    std::vector<app::Json> answers;
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line))
        answers.push_back(app::Json::parse(line));
    return answers;
}

TEST(WindowCommands, OpenTapAndReadTheResults) {
    rt::World w;
    TextManager::SetLanguageOverride("ja");
    rt::EventSystem::ensure(w);
    // The window answers its buttons' paths; tapping one delivers its result.
    const auto first = RunScript(w, "window MsgCom\n");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].contains("buttons")) << first[0].dump();
    const std::string back = first[0]["buttons"]["BackBtn"];
    const auto answers =
        RunScript(w, "tap " + back + "\nresults\nresults\ntext OK\ntext STAGE_00\ntext NOPE\nwindow Nope\n");
    // Seven commands give seven answers, so answers[0] belongs to the tap and the first results
    // command is answers[1].
    ASSERT_EQ(answers.size(), 7u);
    ASSERT_EQ(answers[1]["results"].size(), 1u) << answers[1].dump();
    EXPECT_EQ(answers[1]["results"][0]["kind"], "MsgCom");
    EXPECT_EQ(answers[1]["results"][0]["result"], "Back");
    EXPECT_TRUE(answers[2]["results"].empty()) << "results empties the log";
    EXPECT_EQ(answers[3]["text"], "OK");
    // The Japanese text depends on the language override set at the start.
    EXPECT_EQ(answers[4]["text"], "メニュー");
    EXPECT_TRUE(answers[5].contains("error"));
    EXPECT_TRUE(answers[6].contains("error"));
}

}  // namespace
