// The options window: volumes that act at once and are kept, links that open only web addresses,
// the credits panel opened once and closed by its button or the back key, and the seven tutorial pages.
#include <gtest/gtest.h>

#include <string>

#include "gallery/menu_world.h"
#include "shop/option_window.h"

namespace {

using Option = scr_10_02_MsgWindowOptionCtrl;
using BTN = Option::OPTION_BTN_TYPE;

// Drives the options window in the menu world and reads the results back from the sound manager,
// the hub, the stored preferences and the device. Open shows the window, runs two frames and looks
// it up by name, giving null when it is missing or of another type, so the tests assert on it
// first. Credits counts the panels that are not being destroyed and needs an object named Panel
// under the window.
class OptionTest : public MenuWorld {
protected:
    Option* Open() {
        scr_10_00_MsgWindowBaseControl::ShowMsgWindow_MenuOption(w, nullptr);
        step(2);
        return dynamic_cast<Option*>(window("Option"));
    }
    int Credits(Option* o) {
        int n = 0;
        for (rt::Object* c : o->object()->find_deep("Panel")->children())
            n += c->name() == "Credit" && !c->destroying() ? 1 : 0;
        return n;
    }
};

TEST_F(OptionTest, VolumesActAtOnceAndAreKeptWhenTheWindowCloses) {
    Option* o = Open();
    ASSERT_NE(o, nullptr);
    o->OptionTabSliders[0]->set_value(0.25f);
    o->OptionTabSliders[1]->set_value(0.5f);
    EXPECT_FLOAT_EQ(sound->m_VolumeBGM, 0.25f) << "at once, before the window closes";
    EXPECT_FLOAT_EQ(sound->m_VolumeSE, 0.5f);
    EXPECT_FLOAT_EQ(hub->GetBgmVolume(), 0.25f);
    o->ReqClose(eCALLBACK_TYPE::Cancel);
    step(20);
    EXPECT_EQ(window("Option"), nullptr);
    // The fallback of -1 is no volume a slider was given, so a key that was never written cannot
    // pass for a kept value.
    EXPECT_FLOAT_EQ(prefs.get_float("BgmVolume", -1.0f), 0.25f);
    EXPECT_FLOAT_EQ(prefs.get_float("SeVolume", -1.0f), 0.5f);
    // Opened again, the sliders stand where they were left.
    o = Open();
    ASSERT_NE(o, nullptr);
    EXPECT_FLOAT_EQ(o->OptionTabSliders[0]->value(), 0.25f);
    EXPECT_FLOAT_EQ(o->OptionTabSliders[1]->value(), 0.5f);
}

TEST_F(OptionTest, LinksOpenOnlyWebAddresses) {
    Option* o = Open();
    ASSERT_NE(o, nullptr);
    const struct {
        BTN button;
        std::string url;  // set for the contact button; "" keeps the window's own
        std::string opened;
    } cases[] = {
        {BTN::CONTACT, "", OptionSettings::kContactUrl},
        {BTN::PRIVACY_POLICY, "", OptionSettings::kPrivacyPolicyUrl},
        {BTN::OTHER_APP_QLR, "", std::string(OptionSettings::kStorePageUrl) + OptionSettings::kPackageQuillory},
        {BTN::CONTACT, "javascript:alert(1)", ""},
        {BTN::CONTACT, "file:///etc/passwd", ""},
        {BTN::CONTACT, "http://example.org/a b", ""},
    };
    for (const auto& c : cases) {
        // The replaced address stays in the window for the cases after it, so the case that uses
        // the window's own contact address has to come earlier in the table.
        if (!c.url.empty()) o->m_ContactUrl = c.url;
        // Cleared for each case, or the success of the one before would still be standing when an
        // address is refused.
        o->m_LastUrlOpened = false;
        o->OnClick_OptionBtn(c.button);
        EXPECT_EQ(o->m_LastUrlOpened, !c.opened.empty()) << c.url;
        if (!c.opened.empty()) {
            EXPECT_EQ(w.device().last_opened_url(), c.opened);
        }
    }
}

TEST_F(OptionTest, TheCreditsOpenOnceAndTheBackKeyClosesThemFirst) {
    Option* o = Open();
    ASSERT_NE(o, nullptr);
    click(o, "Credit");
    // Asks for the credits again while the first panel is up; the count below must stay at 1.
    o->OnClick_OptionBtn(BTN::CREDIT);
    step();
    EXPECT_EQ(Credits(o), 1);
    EXPECT_FALSE(shown(o, "BatsuButton")) << "the panel's own close button is the way out";
    std::vector<rt::Button*> back;
    o->BackKeyButtons(back);
    ASSERT_EQ(back.size(), 1u);
    back[0]->click();
    step();
    EXPECT_EQ(Credits(o), 0);
    EXPECT_FALSE(o->IsClosed());
    EXPECT_TRUE(shown(o, "BatsuButton"));
    // Emptied so that back[0] comes from the next call and is not the pointer to the closed
    // panel's button.
    back.clear();
    o->BackKeyButtons(back);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back[0], o->m_BatsuButton.get());
}

TEST_F(OptionTest, EveryTutorialPageOpensAndCloses) {
    Option* o = Open();
    ASSERT_NE(o, nullptr);
    click(o, "SelTutorialTab");
    for (int i = 0; i < Option::kTutorialCount; ++i) {
        o->TutorialTabBtns[static_cast<std::size_t>(i)]->click();
        step(2);
        auto* page = window("OptTutorial");
        ASSERT_NE(page, nullptr) << i;
        page->ReqClose(eCALLBACK_TYPE::Cancel);
        // The page has to be gone before the next one opens, or the lookup by name could find the
        // old page and pass.
        step(20);
    }
    EXPECT_EQ(window("OptTutorial"), nullptr);
}

}  // namespace
