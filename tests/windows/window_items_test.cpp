/*
 * Opens the item, reward, daily quest, skill and notice windows with chosen data and reads back
 * their texts, colours and visible parts. Each test steps the world after opening, then finds the
 * window by its kind and its parts by name. The daily test also drives the world's clock, and the
 * notice test reads the last address the device was asked to open.
 */
#include <gtest/gtest.h>

#include "data/game_types.h"
#include "window_test_support.h"
#include "windows/msg_window_items.h"

using Base = scr_10_00_MsgWindowBaseControl;
using Prm = CMsgWinItemEtcPrm;
using ID = TextData_SCT::ID;

namespace {

class WindowItems : public WindowWorld {
protected:
    // Gives null when the part is missing or has no text, so the direct uses below rely on the
    // template having both.
    rt::UiText* text_of(Base* win, const std::string& name) {
        rt::Object* o = part(win, name);
        return o ? o->get<rt::UiText>() : nullptr;
    }
};

TEST_F(WindowItems, ItemWindowStockLineAndCounter) {
    struct Case {
        const char* what;
        eROULATTE_TYPE kind;
        int itemNum, bef, aft;
        const char* befShown;
        const char* aftShown;
        int digits;
        const char* counter;
    };
    // The stock numbers and the counter have separate limits. The Shop rows cap stock at 999 and
    // count with four digits, so 1200 shows as 999 and an amount of 12345 as 9999. The Field row
    // caps stock at 99999 and counts with six digits, which leaves 500 as it is.
    const Case cases[] = {
        {"skills above the display limit", eROULATTE_TYPE::Shop, 5, 1200, 1205, "999", "999", 4, "5"},
        {"coins counted with six digits", eROULATTE_TYPE::Field, 500, 150000, 150500, "99999", "99999", 6, "500"},
        {"the amount is capped by the counter", eROULATTE_TYPE::Shop, 12345, 3, 5, "3", "5", 4, "9999"},
    };
    for (const Case& c : cases) {
        Base::ShowMsgWindow_ItemEtc(w, {}, Prm("GET!", "Level up", c.kind, c.itemNum, c.bef, c.aft, false, false),
                                    std::string("OK"));
        step(2);
        // The cast is needed to reach the counter, a member of this window type and not of the
        // base.
        auto* win = dynamic_cast<scr_10_00_MsgWindowItemEtc*>(window("ItemEtc"));
        ASSERT_NE(win, nullptr) << c.what;
        EXPECT_EQ(text_of(win, "BefNum")->text(), c.befShown) << c.what;
        EXPECT_EQ(text_of(win, "AftNum")->text(), c.aftShown) << c.what;
        EXPECT_EQ(text_of(win, "MsgComment")->text(), TextManager::Text(ID::HAVNUM)) << c.what;
        EXPECT_EQ(win->m_SkillCmnNum->m_NumOfDigits, c.digits) << c.what;
        EXPECT_EQ(win->m_SkillCmnNum->VisibleDigits(), c.counter) << c.what;
        EXPECT_FALSE(shown(win, "CancelBtn")) << c.what << ": no cancel text, OK only";
        EXPECT_FALSE(shown(win, "AdsBtn")) << c.what;
        win->ReqClose(eCALLBACK_TYPE::Ok);
        step();
    }
}

TEST_F(WindowItems, ItemWindowMessageFormAndFlags) {
    // The message form puts its own text where the stock line would be, so the earlier count and
    // the arrow are hidden.
    Prm prm = Prm::Message("Daily", "(Daily Quest Only)", eROULATTE_TYPE::Shop, 2, "Swap panels.", true, true, true);
    Base::ShowMsgWindow_ItemEtc(w, {}, prm, std::string("Yes"), std::string("No"), false);
    step(2);
    auto* win = dynamic_cast<scr_10_00_MsgWindowItemEtc*>(window("ItemEtc"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(text_of(win, "MsgComment")->text(), "Swap panels.");
    EXPECT_FALSE(shown(win, "BefNum"));
    EXPECT_FALSE(shown(win, "Arrow"));
    EXPECT_TRUE(shown(win, "CancelBtn"));
    EXPECT_EQ(label(win, "CancelBtn"), "No");
    // These checks cover the combined effect of the flags in the parameters and the false passed
    // last to the show call: a locked OK button, no close button and red titles.
    EXPECT_FALSE(win->m_OkBtn->interactable());
    EXPECT_FALSE(shown(win, "BatsuButton"));
    EXPECT_EQ(text_of(win, "Title")->color, scr_10_00_MsgWindowItemEtc::kRed);
    EXPECT_EQ(text_of(win, "SubTitle")->color, scr_10_00_MsgWindowItemEtc::kRed);
}

TEST_F(WindowItems, RewardWindowPictureAndButtons) {
    using WT = scr_10_00_MsgWindowItemRwd::WIN_TYPE;
    // The picture follows the window type: the UFO type shows only the UFO and the cat type only
    // the cat. An empty cancel text removes that button.
    Base::ShowMsgWindow_ItemRwd(w, {}, static_cast<int>(WT::FROM_UFO), "A UFO!", "Watch", "");
    step(2);
    Base* win = window("ItemRwd");
    EXPECT_TRUE(shown(win, "ImageUfo"));
    EXPECT_FALSE(shown(win, "ImageCat"));
    EXPECT_FALSE(shown(win, "BtnCancel")) << "no cancel text: OK only";
    EXPECT_EQ(label(win, "BtnOK"), "Watch");
    win->ReqClose(eCALLBACK_TYPE::Ok);
    // Opened before the closed window has had a step, so the lookup after the steps must find the
    // new window and not the old one.
    Base::ShowMsgWindow_ItemRwd(w, {}, static_cast<int>(WT::FROM_CAT), "Kitten!", "Receive", "Quit");
    step(2);
    win = window("ItemRwd");
    EXPECT_TRUE(shown(win, "ImageCat"));
    EXPECT_FALSE(shown(win, "ImageUfo"));
    EXPECT_EQ(label(win, "BtnCancel"), "Quit");
}

TEST_F(WindowItems, DailyCountdown) {
    using D = scr_10_00_MsgWindowDailyMsg;
    struct Case {
        const char* now;
        const char* shown;
    };
    // The quest renews at 04:00. From 01:00 that is three hours away; from 05:00 the target is the
    // next day's 04:00, 23 hours away; one second before it, a single second is left.
    const Case cases[] = {{"2026-03-10T01:00:00", "03:00:00"},
                          {"2026-03-10T05:00:00", "23:00:00"},
                          {"2026-03-10T03:59:59", "00:00:01"},
                          {"2026-03-10T04:00:00", "00:00:00"}};
    for (const Case& c : cases) {
        const rt::DateTime now = *rt::DateTime::parse_iso(c.now);
        // At exactly 04:00 the quest has just renewed: the next target is a day away.
        const std::string got = D::CountdownText(now, D::NextQuestTime(now));
        EXPECT_EQ(got, std::string(c.now) == "2026-03-10T04:00:00" ? "00:00:00" : c.shown) << c.now;
    }
    // A window opened at 05:00 and left open past the next 04:00 shows zeros.
    w.clock().set(*rt::DateTime::parse_iso("2026-03-10T05:00:00"));
    Base::ShowMsgWindow_DailyMsg(w, {}, false, "", "", std::string("Daily"), "sub", "quest", "item", 99, 3);
    step(2);
    Base* win = window("Daily");
    EXPECT_EQ(part(win, "TimeDay")->get<rt::UiText>()->text().substr(0, 2), "23");
    EXPECT_FALSE(shown(win, "BatsuButton"));
    // One second past the target chosen at opening. A target worked out afresh on each frame would
    // show almost a full day here, so the zeros prove that the window keeps its first one and
    // doesn't count below zero.
    w.clock().set(*rt::DateTime::parse_iso("2026-03-11T04:00:01"));
    step();
    EXPECT_EQ(part(win, "TimeDay")->get<rt::UiText>()->text(), "00:00:00");
    // An unknown stored item type keeps the template's picture instead of reading past the list.
    EXPECT_EQ(part(win, "GetItemImage")->get<rt::UiImage>()->image(), "ui/coin");
}

TEST_F(WindowItems, SkillUseWindow) {
    struct Case {
        eSKILL_TYPE skill;
        ID text;
    };
    // Back and Clean share the UNKNOWN text; only LvUp and Change have texts of their own.
    const Case cases[] = {{eSKILL_TYPE::LvUp, ID::SKILL_10},
                          {eSKILL_TYPE::Change, ID::SKILL_09},
                          {eSKILL_TYPE::Back, ID::UNKNOWN},
                          {eSKILL_TYPE::Clean, ID::UNKNOWN}};
    for (const Case& c : cases) {
        // The last argument turns on tutorial mode, in which the cancel button can't be pressed.
        auto* win = Base::ShowMsgWindow_UseItem(
            w, [](Base*, eCALLBACK_TYPE) {}, static_cast<int>(c.skill), true);
        ASSERT_NE(win, nullptr);
        step(2);
        EXPECT_EQ(part(win, "Msg")->get<rt::UiText>()->text(), TextManager::Text(c.text));
        EXPECT_FALSE(win->m_CancelBtn->interactable()) << "tutorial";
        // Interactable and enabled are separate switches on the OK button, so each one is turned
        // off and checked by itself.
        win->SetInteractableOkBtn(false);
        EXPECT_FALSE(win->m_OkBtn->interactable());
        win->SetEnableOkBtn(false);
        EXPECT_FALSE(win->m_OkBtn->enabled());
        // The board stays touchable while panels are picked: no backdrop.
        EXPECT_FALSE(bg()->IsEnable());
        win->ReqClose(eCALLBACK_TYPE::Cancel);
        step();
    }
    // Skill number 4 is not accepted: no window is made and the caller gets null, so the result
    // has to be checked before use.
    EXPECT_EQ(Base::ShowMsgWindow_UseItem(w, {}, 4, false), nullptr);
}

TEST_F(WindowItems, NoticeWindowToggleAndLink) {
    bool checked = false;
    Base::ShowMsgWindow_MsgNotice(
        w, [&](Base* win, eCALLBACK_TYPE) { checked = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(win)->IsCheck(); }, 0,
        "OK", "Notice", "top", "https://example.com/a", "under", "Don't show anymore");
    step(2);
    auto* win = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(window("MsgNotice"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(part(win, "URL")->get<rt::UiText>()->color, scr_10_00_MsgWindowInfoCtrl::kLinkColor);
    tap(*part(win, "URLBtn"));
    EXPECT_EQ(w.device().last_opened_url(), "https://example.com/a");
    // The tick must be set before OK, since OK delivers the result and the handler reads the
    // toggle at that moment.
    tap(*part(win, "ToggleBtn"));
    tap(*part(win, "OkBtn"));
    EXPECT_TRUE(checked);

    // Something that is not a web address never reaches the browser.
    Base::ShowMsgWindow_MsgNotice(w, {}, 1, "OK", "Notice", "top", "javascript:alert(1)", "", "");
    step(2);
    auto* odd = dynamic_cast<scr_10_00_MsgWindowInfoCtrl*>(window("MsgNotice"));
    // Called directly rather than by a tap, so the address check in the window is reached whatever
    // the link button's state. The device still holding the first address shows that nothing new
    // was opened.
    odd->OnClick();
    EXPECT_EQ(w.device().last_opened_url(), "https://example.com/a");
}

}  // namespace
