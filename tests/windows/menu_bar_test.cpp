// The menu bar: its buttons open their windows only while the hub lets the menu work, a closing
// window tells the screen and saves after the options and the gallery, and the "new" marks follow
// the skill box and the gallery's presents frame by frame.
#include <gtest/gtest.h>

#include "data/data_test_support.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "windows/menu_control.h"
#include "windows/window_test_support.h"

namespace {

using Menu = scr_10_01_MenuControl;

// Builds a menu bar on a canvas with a hub beside it, a store whose writes are logged, and the
// clock set to noon on 10 May 2024. The tests change the hub or the clock, click or step, and read
// back windows, saves and marks.
class MenuBarTest : public WindowWorld {
protected:
    MenuBarTest() {
        SaveDataControl::SetStore(w, &prefs);
        w.clock().set(*rt::DateTime::parse_iso("2024-05-10T12:00:00"));
        rt::Object* canvas = w.create("Canvas");
        canvas->add<rt::Canvas>();
        menu = AddMenuBar(canvas);
        MakeHub();
        step(2);
    }
    void MakeHub() {
        hubObject = w.create("GameDataControl");
        hub = hubObject->add<scr_GameDataControl>();
    }
    // Counts the logged writes that equal the save row. The total includes whatever was saved
    // earlier, so a caller compares two counts taken around an action.
    int Saves() const {
        int n = 0;
        for (const auto& row : prefs.log)
            n += row == data_test::SaveRow() ? 1 : 0;
        return n;
    }

    data_test::RecordingPrefs prefs;
    Menu* menu = nullptr;
    // Kept beside the component so that a test can destroy the whole object and leave the menu
    // without a hub; hub must not be used after that.
    rt::Object* hubObject = nullptr;
    scr_GameDataControl* hub = nullptr;
};

TEST_F(MenuBarTest, AButtonOpensItsWindowOnlyWhileTheMenuIsEnabled) {
    const struct {
        const char* kind;
        rt::Handle<rt::Button> Menu::*button;
    } buttons[] = {
        {"Option", &Menu::m_OptionButton}, {"Shop", &Menu::m_ShopButton}, {"Gallery", &Menu::m_GalleryButton}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.kind);
        hub->SetIsEnableMenu(false);
        (menu->*b.button)->click();
        // A refused click gets the same two steps as an accepted one, so a window that merely
        // opened a frame late would be caught.
        step(2);
        EXPECT_EQ(window(b.kind), nullptr) << "the menu is disabled";
        hub->SetIsEnableMenu(true);
        (menu->*b.button)->click();
        step(2);
        ASSERT_NE(window(b.kind), nullptr);
        window(b.kind)->ReqClose(eCALLBACK_TYPE::Cancel);
        step(2);
    }
    // Without the hub nothing opens.
    hubObject->destroy();
    step(2);
    // The loop left the menu enabled, so this click is refused for want of the hub and not because
    // of the flag.
    menu->m_ShopButton->click();
    step(2);
    EXPECT_EQ(window("Shop"), nullptr);
}

TEST_F(MenuBarTest, AClosingWindowTellsTheScreenAndSavesAfterOptionsAndGallery) {
    int ended = 0;
    menu->m_FieldEndOption = [&] { ++ended; };
    hub->SetIsEnableMenu(true);
    const struct {
        const char* kind;
        rt::Handle<rt::Button> Menu::*button;
        // The options are closed with both Cancel and Ok to show that saving after them does not
        // hang on the result.
        eCALLBACK_TYPE result;
        bool saves;
    } cases[] = {
        {"Option", &Menu::m_OptionButton, eCALLBACK_TYPE::Cancel, true},
        {"Option", &Menu::m_OptionButton, eCALLBACK_TYPE::Ok, true},
        {"Shop", &Menu::m_ShopButton, eCALLBACK_TYPE::Cancel, false},
        {"Gallery", &Menu::m_GalleryButton, eCALLBACK_TYPE::Back, true},
    };
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        (menu->*c.button)->click();
        step(2);
        ASSERT_NE(window(c.kind), nullptr);
        // Taken once the window is up, so the difference counts only what closing it writes: 1 for
        // the options, 0 for the shop.
        const int before = Saves();
        window(c.kind)->ReqClose(c.result);
        step(2);
        EXPECT_EQ(ended, ++expected);
        EXPECT_EQ(Saves() - before, c.saves ? 1 : 0);
    }
}

TEST_F(MenuBarTest, TheShopMarkFollowsTheSkillBoxWait) {
    const rt::DateTime now = *rt::DateTime::parse_iso("2024-05-10T12:00:00");
    const struct {
        const char* lastUse;
        bool available;
    } cases[] = {
        {"", true},
        {"not a time", true},
        {"05/10/2024 11:45:01", false},  // 14:59 ago
        {"05/10/2024 11:45:00", true},   // 15:00 ago
        {"05/10/2024 12:30:00", false},  // a use after now (the clock was set back) waits
        {"2024/05/10 11:00:00", true},   // not the stored form: counts as unreadable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Menu::IsEnableUseSkillBox(c.lastUse, now), c.available) << c.lastUse;
    }
    // The mark itself, frame by frame: off after a use, back 15 minutes later.
    hub->SetUseSkillBoxDateTime("05/10/2024 12:00:00");
    step();
    EXPECT_FALSE(menu->m_NewMarkShop->active_self());
    w.clock().set(*rt::DateTime::parse_iso("2024-05-10T12:14:59"));
    // The mark is brought up to date in a frame, so moving the clock alone would not show; each
    // new time needs its step.
    step();
    EXPECT_FALSE(menu->m_NewMarkShop->active_self());
    w.clock().set(*rt::DateTime::parse_iso("2024-05-10T12:15:00"));
    step();
    EXPECT_TRUE(menu->m_NewMarkShop->active_self());
}

TEST_F(MenuBarTest, TheGalleryMarkShowsWhileAPresentWaits) {
    step();
    EXPECT_FALSE(menu->m_NewMarkGallery->active_self()) << "nothing unlocked";
    hub->SetUnLockPanel(2, ToInt(ePANEL_LEVEL::RANK6), true);
    step();
    EXPECT_TRUE(menu->m_NewMarkGallery->active_self()) << "a piece with its present";
    // True here records the present as taken, so the piece stays unlocked but no longer raises the
    // mark.
    hub->SetIsPresent(2, ToInt(ePANEL_LEVEL::RANK6), true);
    step();
    EXPECT_FALSE(menu->m_NewMarkGallery->active_self()) << "off the frame after it is taken";
    hub->SetIsTutoClear(true);  // the opening movie
    step();
    EXPECT_TRUE(menu->m_NewMarkGallery->active_self());
    // The opening movie's present is taken in the same frame in which stage 5 is cleared, so the
    // mark that stays on comes from the closing movie. Index 4 pairs with Stage5 because the hub
    // counts stages from zero.
    hub->SetIsGalleryGetMovPresent(ToInt(eMOVIE_TYPE::OP), true);
    hub->SetStageClearCount(4, 4, 1);  // the closing movie of stage 5
    step();
    EXPECT_TRUE(menu->m_NewMarkGallery->active_self());
    hub->SetIsGalleryGetMovPresent(ToInt(eMOVIE_TYPE::Stage5), true);
    step();
    EXPECT_FALSE(menu->m_NewMarkGallery->active_self());
    // The gallery and the shop may put their own rules in.
    Menu::SetNewMarkQueries([](const rt::DateTime&) { return false; }, [] { return true; });
    step();
    // The first function given decides the shop's mark and the second the gallery's, so the two
    // marks must now differ.
    EXPECT_TRUE(menu->m_NewMarkGallery->active_self());
    EXPECT_FALSE(menu->m_NewMarkShop->active_self());
    // The rules belong to the class and not to this menu, so they would carry over into later
    // tests if they were not cleared.
    Menu::SetNewMarkQueries(nullptr, nullptr);
}

TEST_F(MenuBarTest, TheButtonStateOperationsSkipAMissingButton) {
    // Only the menu's handle is cleared. Each operation must pass over it and still reach the
    // other buttons.
    menu->m_GalleryButton = nullptr;
    menu->SetEnableAll(false);
    EXPECT_FALSE(menu->m_OptionButton->enabled());
    EXPECT_FALSE(menu->m_ShopButton->enabled());
    menu->SetInteractableAll(false);
    EXPECT_FALSE(menu->m_ShopButton->interactable());
    menu->SetActiveAll(false);
    EXPECT_FALSE(menu->m_OptionButton->object()->active_self());
    menu->SetActiveAll(true);
    menu->SetEnableAll(true);
    menu->SetInteractableAll(true);
    EXPECT_TRUE(menu->m_OptionButton->enabled() && menu->m_OptionButton->interactable());
}

}  // namespace
