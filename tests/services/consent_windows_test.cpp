// The terms, country-and-age and consent windows on their own.
#include "services/consent_windows.h"

#include <gtest/gtest.h>

#include "windows/back_key.h"
#include "windows/window_kit.h"
#include "windows/window_test_support.h"

namespace {

using ID = TextData_SCT::ID;
using Base = scr_10_00_MsgWindowBaseControl;

// The window templates and the back key control have to exist before a test requests a window.
class ConsentWindows : public WindowWorld {
protected:
    ConsentWindows() {
        RegisterConsentWindowTemplates(w);
        BackKeyControl::Ensure(w);
    }
    template <class W>
    W* Open(const std::function<void()>& request) {
        // Two frames let the requested window open. The cast gives null when another kind of
        // window is on top, so each test asserts the pointer before using it.
        request();
        step(2);
        return dynamic_cast<W*>(TopMsgWindow(w));
    }
    Recorder rec;
};

TEST_F(ConsentWindows, TheCountryWindowShowsTheAgeForEveryCountryButTheFirst) {
    // The answer is read while the window closes, as the boot reads it.
    int country = -1;
    std::string age;
    auto* win = Open<scr_10_00_MsgWindowGDPRInputCtrl>([&] {
        Base::ShowMsgWindow_GDPRInput(w, [&](Base* closing, eCALLBACK_TYPE result) {
            rec.results.push_back(result);
            const auto* c = dynamic_cast<const scr_10_00_MsgWindowGDPRInputCtrl*>(closing);
            // -1 means the handler has not run, -2 that it was handed another kind of window, so
            // the two failures can be told apart.
            country = c ? c->m_COUNTRY : -2;
            age = c ? c->m_AGE : "";
        });
    });
    ASSERT_NE(win, nullptr);
    rt::Dropdown* list = win->DropDownContry.get();
    // Entry 0 is the one that asks for no age; the countries follow, up to Switzerland at 34. The
    // index itself becomes m_COUNTRY, so the order of the list matters.
    ASSERT_EQ(list->options.size(), 35u);
    EXPECT_EQ(list->options[0], TextManager::Text(ID::AWAKE_ETC));
    EXPECT_EQ(list->options[13], "the UK");
    EXPECT_EQ(list->options[34], "Switzerland");
    EXPECT_EQ(list->value(), 0);
    EXPECT_EQ(win->TextMsg->text(), "Please enter your country");
    EXPECT_FALSE(win->m_AgeGroup->active_self());
    // The first country, one in between and the last stand for the rest. The "16" in the age field
    // is its preset text and has nothing to do with index 16.
    for (int index : {1, 16, 34}) {
        list->set_value(index);
        EXPECT_TRUE(win->m_AgeGroup->active_self()) << index;
        EXPECT_EQ(win->InputAge->text(), "16");
        EXPECT_EQ(win->TextMsg->text(), "Please enter your country and age");
        EXPECT_EQ(win->m_COUNTRY, index);
    }
    // Going back to entry 0 has to undo the change: the age field hides and the shorter question
    // returns.
    list->set_value(0);
    EXPECT_FALSE(win->m_AgeGroup->active_self());
    EXPECT_EQ(win->TextMsg->text(), "Please enter your country");
    // The back key leaves a window that must be answered.
    BackKeyControl::Instance()->Press();
    step(2);
    EXPECT_FALSE(win->IsClosed());
    list->set_value(5);
    // The age reaches the handler as the text that was typed, not as a number.
    win->InputAge->set_text("42");
    win->BtnAccept->click();
    step(1);
    EXPECT_EQ(rec.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Ok});
    EXPECT_EQ(country, 5);
    EXPECT_EQ(age, "42");
}

TEST_F(ConsentWindows, TheCountryNamesFollowTheLanguage) {
    // Set before the window opens, so that the list and the question are built in this language.
    // As the index is the country code, a language may change the names but not their order.
    TextManager::SetLanguageOverride("ja");
    auto* win = Open<scr_10_00_MsgWindowGDPRInputCtrl>([&] { Base::ShowMsgWindow_GDPRInput(w, rec.handler()); });
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->DropDownContry->options[24], "ドイツ");
    EXPECT_EQ(win->TextMsg->text(), "国を入力してください");
}

TEST_F(ConsentWindows, TheTermsPageOpensInTheBrowserAndTheWindowStays) {
    auto* win = Open<scr_10_00_MsgWindowKiyakuCtrl>([&] { Base::ShowMsgWindow_Kiyaku(w, rec.handler()); });
    ASSERT_NE(win, nullptr);
    win->BtnKiyaku->click();
    step(2);
    EXPECT_EQ(w.device().last_opened_url(), kTermsOfUseUrl);
    EXPECT_FALSE(win->IsClosed());
    EXPECT_TRUE(rec.results.empty());
    // Only a web address reaches the browser.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", ""}) {
        // The last opened address is still the terms page from the first click, so an unchanged
        // value shows that this click opened nothing. The list covers two other schemes, a space
        // inside the address and an empty text.
        win->m_TermsUrl = bad;
        win->BtnKiyaku->click();
        EXPECT_EQ(w.device().last_opened_url(), kTermsOfUseUrl) << bad;
    }
    BackKeyControl::Instance()->Press();
    step(2);
    EXPECT_FALSE(win->IsClosed()) << "the back key is no answer";
    win->BtnNotAccept->click();
    step(1);
    EXPECT_EQ(rec.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Cancel});
}

TEST_F(ConsentWindows, TheConsentQuestionShowsWhatItIsGivenAndNoTitleWithoutOne) {
    auto* first = Open<scr_10_00_MsgWindowGDPRCtrl>([&] {
        Base::ShowMsgWindow_GDPR(w, rec.handler(), TextManager::Text(ID::AWAKE_01), TextManager::Text(ID::AWAKE_02));
    });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Frame.m_Title->text(), TextManager::Text(ID::AWAKE_01));
    EXPECT_EQ(first->m_Frame.m_Msg->text(), TextManager::Text(ID::AWAKE_02));
    // The first window is answered before the second is requested, so that Open finds the second
    // one on top.
    first->BtnNotAccept->click();
    step(1);
    auto* second = Open<scr_10_00_MsgWindowGDPRCtrl>(
        [&] { Base::ShowMsgWindow_GDPR(w, rec.handler(), std::nullopt, TextManager::Text(ID::AWAKE_GDPR02)); });
    ASSERT_NE(second, nullptr);
    // Without a title the text is empty and the plate is hidden as well, so no empty bar is left
    // above the message.
    EXPECT_EQ(second->m_Frame.m_Title->text(), "");
    EXPECT_FALSE(second->object()->find("Panel/TitlePlate")->get<window_kit::UiTitlePlate>()->shows());
    EXPECT_EQ(second->m_Frame.m_Msg->text(), TextManager::Text(ID::AWAKE_GDPR02));
    BackKeyControl::Instance()->Press();
    step(2);
    EXPECT_FALSE(second->IsClosed());
    second->BtnAccept->click();
    step(1);
    EXPECT_EQ(rec.results, (std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Cancel, eCALLBACK_TYPE::Ok}));
}

}  // namespace
