// The back key on the message windows and on a screen without a window.
#include "windows/back_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_test_support.h"
#include "windows/msg_window_samples.h"

namespace {

// Puts a BackKeyControl into the world before each test, so that a press made by escape() has
// something to answer it. The tests open windows through the samples, press the key and judge the
// outcome by the results handed to the windows' callbacks.
class BackKey : public WindowWorld {
protected:
    BackKey() { BackKeyControl::Ensure(w); }

    // Runs one whole frame with a single press in it. The key goes down after begin_frame() and
    // before the step, so the press belongs to the frame being stepped.
    void escape() {
        w.input().begin_frame();
        w.input().key_down(rt::Key::Escape);
        w.step(kDt);
    }
};

TEST_F(BackKey, EachKindOfWindowBacksOutAsItsCloseOrBackButtonWould) {
    // "" is a window that offers no way back: it must be answered, and the key leaves it open.
    const struct {
        const char* request;
        const char* result;
    } cases[] = {
        {"MenuOption", "Cancel"},   {"MenuShop", "Cancel"},
        {"MenuGallery", "Cancel"},  {"MsgCom", "Cancel"},
        {"MsgComL", "Cancel"},      {"MsgComStageBuy", "Cancel"},
        {"StageSelect", "Cancel"},  {"UseItem", "Cancel"},
        {"FieldMenu", "Cancel"},    {"RouLatte", ""},
        {"Check", "Cancel"},        {"Okawari", "Cancel"},
        {"OkawariEvent", "Cancel"}, {"FieldGiveUp", "Back"},
        {"ItemEtc", "Cancel"},      {"ItemEtcAds", ""},
        {"ItemTutoEtc", ""},        {"ItemRwd", ""},
        {"DailyMsg", "Back"},       {"MsgNotice", ""},
        {"AdventMsg", ""},          {"OptionTutorial", "Cancel"},
        {"ShopBuySkill", "Cancel"}, {"ShopHelp", "Cancel"},
        {"GalleryGetItem", ""},     {"Kiyaku", ""},
        {"GDPRInput", "Cancel"},    {"GDPR", ""},
    };
    // Comparing the counts makes a newly added sample fail here until it is given a row with its
    // expected answer.
    ASSERT_EQ(std::size(cases), MsgWindowSamples().size()) << "every kind of window has its row";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const MsgWindowSample* sample = FindMsgWindowSample(c.request);
        ASSERT_NE(sample, nullptr);
        Recorder rec;
        sample->open(w, rec.handler());
        step();
        scr_10_00_MsgWindowBaseControl* win = window(sample->kind);
        ASSERT_NE(win, nullptr);
        ASSERT_EQ(TopMsgWindow(w), win);
        escape();
        // An empty result starts with the terminating zero and takes the else branch; "Cancel"
        // starts with 'C' and takes this one.
        if (*c.result) {
            ASSERT_EQ(rec.results.size(), 1u);
            EXPECT_STREQ(CallbackTypeName(rec.results[0]), c.result);
            step();
            EXPECT_EQ(window(sample->kind), nullptr);
        } else {
            // The text after << is evaluated only when the check fails, so front() is not reached
            // on an empty list.
            EXPECT_TRUE(rec.results.empty()) << CallbackTypeName(rec.results.front());
            EXPECT_FALSE(win->IsClosed());
            // The key left this window open, so it is closed by hand; otherwise it would still be
            // up when the next row starts.
            win->ReqClose(eCALLBACK_TYPE::Ok);
            step();
        }
        EXPECT_TRUE(open_windows().empty());
    }
}

TEST_F(BackKey, TheTopWindowGoesFirstThenTheScreenAnswers) {
    std::vector<std::string> log;
    rt::Object* screen = w.create("Screen");
    screen->add<ScreenBack>()->m_OnBack = [&] { log.push_back("screen"); };
    auto record = [&](const char* who) {
        // who is captured by value because the handler runs after record() has returned; log is
        // captured by reference, so the handlers write to one list that shows their order.
        return [&log, who](scr_10_00_MsgWindowBaseControl*, eCALLBACK_TYPE t) {
            log.push_back(std::string(who) + ":" + CallbackTypeName(t));
        };
    };
    FindMsgWindowSample("FieldMenu")->open(w, record("menu"));
    step();
    FindMsgWindowSample("MsgCom")->open(w, record("question"));
    step();
    escape();
    EXPECT_EQ(log, (std::vector<std::string>{"question:Cancel"}));
    escape();
    EXPECT_EQ(log, (std::vector<std::string>{"question:Cancel", "menu:Cancel"}));
    step();
    ASSERT_TRUE(open_windows().empty());
    escape();
    EXPECT_EQ(log.back(), "screen");

    // A window that keeps the key also keeps it from the screen below.
    FindMsgWindowSample("MsgNotice")->open(w, record("notice"));
    step();
    log.clear();
    escape();
    EXPECT_TRUE(log.empty());

    // Two presses in one frame: the window, then (now that it is closed) the screen.
    window("MsgNotice")->ReqClose(eCALLBACK_TYPE::Ok);
    FindMsgWindowSample("Check")->open(w, record("check"));
    step(2);
    // Closing the notice also reaches its handler, which writes to the log, so the log is emptied
    // before the presses that count.
    log.clear();
    w.input().begin_frame();
    w.input().key_down(rt::Key::Escape);
    w.input().key_down(rt::Key::Escape);
    w.step(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"check:Cancel", "screen"}));

    // The screen's back goes with the screen; the one made last answers.
    rt::Object* second = w.create("Second");
    second->add<ScreenBack>()->m_OnBack = [&] { log.push_back("second"); };
    step();
    log.clear();
    escape();
    second->destroy();
    step();
    screen->destroy();
    step();
    // With both screens gone this press adds nothing, which is why the list below still holds one
    // entry.
    escape();
    EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

}  // namespace
