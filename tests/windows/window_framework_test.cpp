/*
 * Opens message windows through the static ShowMsgWindow calls and follows what comes out of them:
 * the result passed to the handler, the entry in ResultLog and the state of the shared backdrop.
 * The backdrop keeps a list of entries for the open windows and places its canvas just under the
 * topmost. A handler runs inside the close request, while the window itself and its backdrop entry
 * are checked after a further step, so the tests step between closing and looking.
 */
#include <gtest/gtest.h>

#include "window_test_support.h"
#include "windows/msg_window_control.h"
#include "windows/msg_window_samples.h"

using Base = scr_10_00_MsgWindowBaseControl;
using ID = TextData_SCT::ID;

namespace {

// The noClose flag removes the window's close button, which also decides whether a tap on the
// backdrop may cancel it.
void OpenConfirm(rt::World& w, const MessageWindowResultHandller& h, bool noClose = false) {
    Base::ShowMsgWindow_MsgCom(w, h, false, std::string("Title"), std::string("Sure?"), std::string("Yes"),
                               std::string("No"), noClose, false);
}

int OrderOf(Base* win) {
    return win->m_Canvas->sorting_order;
}

class WindowStack : public WindowWorld {};

// Opens two windows of one kind and closes them from the top down, checking that the backdrop
// follows the topmost one each time.
TEST_F(WindowStack, BackdropLiesDirectlyBelowTheTopWindow) {
    Recorder a, b;
    OpenConfirm(w, a.handler());
    step();
    Base* first = window("MsgCom");
    ASSERT_NE(first, nullptr);
    // One order below the window leaves the window itself uncovered while everything under it is
    // dimmed and blocked.
    EXPECT_EQ(bg()->m_Canvas->sorting_order, OrderOf(first) - 1);

    OpenConfirm(w, b.handler());
    step();
    auto wins = open_windows();
    ASSERT_EQ(wins.size(), 2u);
    Base* second = wins[1];
    EXPECT_NE(first->object()->name(), second->object()->name()) << "two windows of one kind need their own paths";
    // The newer window and its backdrop are both above the older window.
    EXPECT_GT(bg()->m_Canvas->sorting_order, OrderOf(first));
    EXPECT_EQ(bg()->m_Canvas->sorting_order, OrderOf(second) - 1);
    // The lower window keeps its entry while covered; the backdrop returns to that entry when the
    // upper window closes.
    EXPECT_EQ(bg()->m_TranslucentDataList.size(), 2u);

    // Only the top window takes touches: a tap on the lower window's OK never reaches it.
    tap(*part(first, "OkBtn"));
    EXPECT_TRUE(a.results.empty());
    ASSERT_EQ(b.results.size(), 1u);

    step();
    EXPECT_EQ(bg()->m_Canvas->sorting_order, OrderOf(first) - 1);
    tap(*part(first, "OkBtn"));
    EXPECT_EQ(a.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Ok});
    step();
    // With no entries left the backdrop must be off and its image hidden, or it would go on
    // darkening the screen.
    EXPECT_FALSE(bg()->IsEnable());
    EXPECT_FALSE(bg()->m_BlackBourdImage->object()->active_self());
}

// Closing out of order must remove the closed window's own entry. Since both windows are of one
// kind, matching by kind alone could take the wrong one.
TEST_F(WindowStack, ClosingTheLowerOfTwoSameKindWindowsKeepsTheTopOnesBackdrop) {
    Recorder a, b;
    OpenConfirm(w, a.handler());
    step();
    OpenConfirm(w, b.handler());
    step();
    auto wins = open_windows();
    ASSERT_EQ(wins.size(), 2u);
    wins[0]->ReqClose(eCALLBACK_TYPE::Cancel);
    step();
    // One entry has to remain, and its order has to be that of the upper window, not of the one
    // just closed.
    ASSERT_EQ(bg()->m_TranslucentDataList.size(), 1u);
    EXPECT_EQ(bg()->m_Canvas->sorting_order, OrderOf(wins[1]) - 1);
    // The remaining entry still answers for the window that is open.
    tap_backdrop();
    EXPECT_EQ(b.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Cancel});
    // The first window keeps its single Cancel from ReqClose; the backdrop tap must not reach it
    // again.
    EXPECT_EQ(a.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Cancel});
}

TEST_F(WindowStack, KeyedRemovalTakesTheTopmostMatchAndIgnoresUnknownKeys) {
    PupMsgBG* backdrop = PupMsgBG::Ensure(w);
    // The number is the backdrop's own sorting order for that entry, as the check for 20 below
    // shows.
    backdrop->ReqTranslucent("A", 10, {});
    backdrop->ReqTranslucent("B", 20, {});
    backdrop->ReqTranslucent("A", 30, {});
    backdrop->DelTranslucent("missing");
    EXPECT_EQ(backdrop->m_TranslucentDataList.size(), 3u);
    // From A10, B20, A30 this removes A30, the topmost match. B20 becomes the top, so the canvas
    // goes to 20, and A10 stays at the front.
    backdrop->DelTranslucent("A");
    ASSERT_EQ(backdrop->m_TranslucentDataList.size(), 2u);
    EXPECT_EQ(backdrop->m_Canvas->sorting_order, 20);
    EXPECT_EQ(backdrop->m_TranslucentDataList.front().m_SortOrder, 10);
}

// Loading a scene removes the window without any close request, so the backdrop has to drop the
// entry without being told by ReqClose.
TEST_F(WindowStack, AWindowGoneWithItsSceneLeavesNoBackdrop) {
    w.scenes().add("scn_plain", [](rt::World&) {});
    OpenConfirm(w, {});
    step();
    ASSERT_TRUE(bg()->IsEnable());
    w.scenes().load("scn_plain");
    step(2);
    EXPECT_FALSE(bg()->IsEnable());
    EXPECT_FALSE(bg()->m_BlackBourdImage->object()->active_self());
}

class WindowResult : public WindowWorld {};

// Three close requests arrive before the next step. The first one decides the result and the
// others are ignored, both for the handler and for the log.
TEST_F(WindowResult, DeliveredExactlyOnceWhenClosedTwiceInAFrame) {
    int calls = 0;
    std::string kindSeen;
    OpenConfirm(w, [&](Base* win, eCALLBACK_TYPE t) {
        ++calls;
        // The window is still there for the handler to read.
        kindSeen = win->m_Kind;
        EXPECT_EQ(t, eCALLBACK_TYPE::Ok);
    });
    step();
    Base* win = window("MsgCom");
    ASSERT_NE(win, nullptr);
    win->ReqClose(eCALLBACK_TYPE::Ok);
    win->ReqClose(eCALLBACK_TYPE::Cancel);
    win->OnClickOtherSide();
    // The count is already 1 with no step in between, so the handler runs during ReqClose; the
    // window disappears in the step that follows.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(kindSeen, "MsgCom");
    step();
    EXPECT_EQ(window("MsgCom"), nullptr);
    const auto log = ResultLog::TakeAll();
    // One delivery leaves one log entry, holding the kind and the result's name.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "MsgCom");
    EXPECT_EQ(log[0].name, "Ok");
}

// A window opened in the middle of a frame (from a handler) is drawn, and takes taps, with its
// buttons in their places from its first picture on.
TEST_F(WindowResult, AWindowOpenedDuringAFrameIsLaidOutForItsFirstPicture) {
    struct Opener : rt::Component {
        MessageWindowResultHandller handler;
        bool done = false;
        void on_step(float) override {
            // Without this guard a new window would open on every frame.
            if (done) return;
            done = true;
            Base::ShowMsgWindow_MsgCom(*world(), handler, false, std::string("t"), std::string("m"));
        }
    };
    Recorder rec;
    // The handler is set before the step, because the first on_step passes it to the window.
    w.create("Opener")->add<Opener>()->handler = rec.handler();
    // Exactly one step: more would give the layout extra frames and hide a window that starts with
    // its buttons in the wrong place.
    step(1);
    Base* win = window("MsgCom");
    ASSERT_NE(win, nullptr);
    rt::Object* ok = part(win, "OkBtnGroup");
    rt::Object* back = part(win, "BackBtnGroup");
    // OK lies well to the right of the centre and Back well to the left. Buttons not yet laid out
    // would fail one of these checks.
    EXPECT_GT(ok->local_position().x, 100.0f);
    EXPECT_LT(back->local_position().x, -100.0f);
    tap(*part(win, "OkBtn"));
    EXPECT_EQ(rec.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Ok});
}

// The bare world has no templates registered. The request leaves no object behind and the handler
// is not called, so a caller can't count on a result when opening fails.
TEST_F(WindowResult, AMissingTemplateOpensNothingAndNeverCalls) {
    rt::World bare;
    int calls = 0;
    Base::ShowMsgWindow_MsgCom(
        bare, [&](Base*, eCALLBACK_TYPE) { ++calls; }, true, std::string("t"), std::string("m"));
    EXPECT_EQ(Base::ShowMsgWindow_StageSelect(bare, {}), nullptr);
    bare.step(kDt);
    EXPECT_TRUE(bare.roots().empty());
    EXPECT_EQ(calls, 0);
}

// Which tap closes a window: only a shown close button with the backdrop taps allowed.
TEST_F(WindowResult, BackdropTaps) {
    struct Case {
        const char* what;
        bool delBatsu;
        bool raycasterOn;
        bool cancelOnClick;
        bool closes;
    };
    // The first row is the one that closes. Each other row differs from it in a single flag, so
    // each condition is shown to block the tap by itself.
    const Case cases[] = {
        {"plain window", false, true, false, true},
        {"close button removed", true, true, false, false},
        {"input receiver off", false, false, false, false},
        {"backdrop set to ignore taps", false, true, true, false},
    };
    for (const Case& c : cases) {
        Recorder r;
        OpenConfirm(w, r.handler(), c.delBatsu);
        step();
        // A handle rather than a plain pointer, because the tap may destroy the window and get()
        // is asked again at the end of the row.
        rt::Handle<Base> win = window("MsgCom");
        ASSERT_NE(win.get(), nullptr) << c.what;
        win->m_cvsGrhRayCaster->set_enabled(c.raycasterOn);
        // Passing true makes the backdrop ignore taps, despite what the name suggests.
        bg()->SetCancelOnClick(c.cancelOnClick);
        tap_backdrop();
        EXPECT_EQ(r.results.size(), c.closes ? 1u : 0u) << c.what;
        if (c.closes) {
            EXPECT_EQ(r.results[0], eCALLBACK_TYPE::Cancel) << c.what;
        }
        // The backdrop is shared by all rows, so the flag must be put back before the next one.
        bg()->SetCancelOnClick(false);
        if (auto* open = win.get()) open->ReqClose(eCALLBACK_TYPE::Cancel);
        step();
    }
    // A template without a close button: taps do nothing.
    Recorder r;
    Base::ShowMsgWindow_FieldGiveUp(w, r.handler(), std::string("t"), std::string("m"), "back", "end", "ads", false);
    step();
    tap_backdrop();
    EXPECT_TRUE(r.results.empty());
}

TEST_F(WindowResult, ButtonsGiveTheirResults) {
    struct Case {
        const char* request;
        const char* kind;
        const char* button;
        eCALLBACK_TYPE expected;
    };
    // The request picks the sample and the kind finds the open window. They may differ:
    // FieldGiveUp opens a window of kind GiveUp, and Kiyaku one of kind KIYAKU.
    const Case cases[] = {
        {"MsgCom", "MsgCom", "OkBtn", eCALLBACK_TYPE::Ok},
        {"MsgCom", "MsgCom", "BackBtn", eCALLBACK_TYPE::Back},
        {"MsgCom", "MsgCom", "BatsuButton", eCALLBACK_TYPE::Cancel},
        {"FieldMenu", "FieldMenu", "HomeBackBtn", eCALLBACK_TYPE::FieldBack},
        {"FieldMenu", "FieldMenu", "ResetBtn", eCALLBACK_TYPE::FieldReset},
        {"FieldMenu", "FieldMenu", "EndBtn", eCALLBACK_TYPE::FieldEnd},
        {"FieldGiveUp", "GiveUp", "AdsBtn", eCALLBACK_TYPE::Ads},
        {"FieldGiveUp", "GiveUp", "OkBtn", eCALLBACK_TYPE::Ok},
        {"ItemEtcAds", "ItemEtc_Ads", "CancelBtn", eCALLBACK_TYPE::Cancel},
        {"ItemRwd", "ItemRwd", "BtnOK", eCALLBACK_TYPE::Ok},
        {"GalleryGetItem", "GalleryGetItem", "BtnAds", eCALLBACK_TYPE::Ads},
        {"Kiyaku", "KIYAKU", "CancelBtn", eCALLBACK_TYPE::Cancel},
    };
    for (const Case& c : cases) {
        Recorder r;
        FindMsgWindowSample(c.request)->open(w, r.handler());
        step(2);
        Base* win = window(c.kind);
        ASSERT_NE(win, nullptr) << c.request;
        rt::Object* b = part(win, c.button);
        ASSERT_NE(b, nullptr) << c.request << " " << c.button;
        tap(*b);
        EXPECT_EQ(r.results, std::vector<eCALLBACK_TYPE>{c.expected}) << c.request << " " << c.button;
        // The window must be gone before the next row, since several rows open the same kind and
        // look it up by that name.
        step();
        EXPECT_TRUE(open_windows().empty()) << c.request;
    }
}

// Loops over the whole sample list, so a request added there is covered here without a change.
TEST_F(WindowResult, EveryRequestOpensAWindowThatCloses) {
    for (const auto& s : MsgWindowSamples()) {
        Recorder r;
        s.open(w, r.handler());
        step(2);
        Base* win = window(s.kind);
        ASSERT_NE(win, nullptr) << s.request;
        EXPECT_TRUE(win->started()) << s.request;
        win->ReqClose(eCALLBACK_TYPE::Cancel);
        EXPECT_EQ(r.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Cancel}) << s.request;
        step();
        EXPECT_TRUE(open_windows().empty()) << s.request;
        EXPECT_FALSE(bg()->IsEnable()) << s.request;
    }
}

class WindowLabels : public WindowWorld {};

// Opens the windows with empty button texts and compares their labels with the table entry for the
// chosen language.
TEST_F(WindowLabels, DefaultsComeFromTheTextTableInThePlayersLanguage) {
    for (const char* lang : {"en", "ja"}) {
        TextManager::SetLanguageOverride(lang);
        const auto L = TextManager::LanguageFromCode(lang).value();
        // "" keeps the defaults.
        Base::ShowMsgWindow_MsgCom(w, {}, false, std::string("t"), std::string("m"), std::string(), std::string());
        Base::ShowMsgWindow_FieldMenu(w, {}, false, "", "", "", "");
        Base::ShowMsgWindow_Check(w, {}, std::string("t"), std::string("m"));
        step(2);
        EXPECT_EQ(label(window("MsgCom"), "OkBtn"), TextManager::GetTextIn(ID::OK, L)) << lang;
        EXPECT_EQ(label(window("MsgCom"), "BackBtn"), TextManager::GetTextIn(ID::SELSTAGE_29, L)) << lang;
        EXPECT_EQ(label(window("FieldMenu"), "HomeBackBtn"), TextManager::GetTextIn(ID::STAGE_01, L)) << lang;
        EXPECT_EQ(label(window("FieldMenu"), "ResetBtn"), TextManager::GetTextIn(ID::STAGE_02, L)) << lang;
        EXPECT_EQ(label(window("FieldMenu"), "EndBtn"), TextManager::GetTextIn(ID::STAGE_03, L)) << lang;
        EXPECT_EQ(label(window("Check"), "OkBtn"), TextManager::GetTextIn(ID::OK, L)) << lang;
        // The windows are closed before the language changes, so the next pass reads labels of
        // freshly opened ones.
        for (Base* win : open_windows())
            win->ReqClose(eCALLBACK_TYPE::Cancel);
        step();
    }
    // A literal text, because the checks above compare against the same table and would pass even
    // if its entry were wrong.
    EXPECT_EQ(TextManager::GetTextIn(ID::SELSTAGE_29, TextData_SCT::LANGUAGE::JAPANESE), "戻る");
}

TEST_F(WindowLabels, GivenEmptyAndAbsentTexts) {
    // An absent back text empties the label; an absent title shows as empty too.
    Base::ShowMsgWindow_MsgCom(w, {}, false, std::nullopt, std::string("m"), std::string(), std::nullopt);
    Base::ShowMsgWindow_Okawari(w, {}, std::string("t"), std::string("m"), "Play", "", "MAX SCORE:", "10", false);
    step(2);
    Base* msg = window("MsgCom");
    // An empty string and an absent one differ: the empty OK text falls back to the default, while
    // the absent back text gives an empty label.
    EXPECT_EQ(label(msg, "OkBtn"), "OK");
    EXPECT_EQ(label(msg, "BackBtn"), "");
    EXPECT_EQ(part(msg, "Title")->get<rt::UiText>()->text(), "");
    Base* okawari = window("Okawari");
    EXPECT_EQ(label(okawari, "OkBtn"), "Play");
    EXPECT_FALSE(shown(okawari, "BackBtn")) << "an empty back text leaves the OK button alone";
    EXPECT_TRUE(shown(okawari, "OkBtn"));
}

}  // namespace
