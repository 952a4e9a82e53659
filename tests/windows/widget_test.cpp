/*
 * Builds small worlds by hand around three widgets, a digit counter, a fading panel and a button's
 * colour control, and reads their public state back. The counter and button tests call the widget
 * and check at once, without running a frame. The panel tests start a fade with _Kick and then
 * advance it by stepping the world with chosen time steps, so the order of kicks and steps is what
 * they examine.
 */
#include <gtest/gtest.h>

#include "runtime/ui/ui.h"
#include "runtime/world.h"
#include "windows/btn_color_control.h"
#include "windows/cmn_num_control.h"
#include "windows/prf_col_panel_control.h"

namespace {

struct CounterWorld {
    rt::World w;
    scr_10_00_CmnNumImageControl* counter = nullptr;
    // The counter builds its row from these fields when SetNumber is called, so the sprites, digit
    // count and 40 wide template must all be in place before that.
    explicit CounterWorld(int digits, bool fill) {
        rt::Object* root = w.create("Canvas");
        root->add<rt::Canvas>();
        rt::Object* o = root->create_child("Num");
        counter = o->add<scr_10_00_CmnNumImageControl>();
        counter->m_ArrayNumberSprite = scr_10_00_CmnNumBaseControl::DefaultDigitSprites();
        counter->m_NumOfDigits = digits;
        counter->m_IsFillZero = fill;
        rt::Object* digit = o->create_child("Digit");
        digit->add<rt::UiRect>(rt::Vec2{40, 60});
        counter->m_ImageNumBase = digit->add<rt::UiImage>("ui/num_0");
    }
};

TEST(WidgetCounter, ShowsTheNumberWithinItsDigits) {
    struct Case {
        int digits;
        bool fill;
        int n;
        const char* shown;
    };
    // A number too large for its digits shows as all nines, 12345 in four digits as 9999 and 42 in
    // one as 9, and -3 shows as 0. Only the fill flag pads, turning 7 into 0007.
    const Case cases[] = {{4, false, 12345, "9999"},   {4, true, 7, "0007"}, {4, false, 7, "7"},
                          {4, false, 0, "0"},          {1, false, 42, "9"},  {4, false, -3, "0"},
                          {6, false, 999999, "999999"}};
    for (const Case& c : cases) {
        CounterWorld cw(c.digits, c.fill);
        cw.counter->SetNumber(c.n);
        EXPECT_EQ(cw.counter->VisibleDigits(), c.shown) << c.digits << " digits, " << c.n;
        // The row has one entry for each digit place even when fewer are shown: 7 without fill
        // shows one digit of a row of four.
        EXPECT_EQ(cw.counter->m_ListNumber.size(), static_cast<std::size_t>(std::max(1, c.digits)));
    }
}

TEST(WidgetCounter, RowIsBuiltOnceFromTheTemplate) {
    CounterWorld cw(4, true);
    cw.counter->SetNumber(1203);
    ASSERT_EQ(cw.counter->m_ListNumber.size(), 4u);
    // The template is only copied from, so it must be hidden or it would show beside its copies.
    EXPECT_FALSE(cw.counter->m_ImageNumBase->object()->active_self());
    // Copies step right by the template's width; each shows its digit's sprite.
    const float x0 = cw.counter->m_ListNumber[0].m_NumObj->local_position().x;
    // Entry 3 lies three steps of 40 from entry 0, hence 120.
    EXPECT_FLOAT_EQ(cw.counter->m_ListNumber[3].m_NumObj->local_position().x - x0, 120.0f);
    // Entry 0 is the leftmost digit, so entry 1 of 1203 is the 2.
    EXPECT_EQ(cw.counter->m_ListNumber[1].m_Image->image(), "ui/num_2");
    cw.counter->SetNumColor(rt::Color(1, 0, 0, 1));
    EXPECT_EQ(cw.counter->m_ListNumber[2].m_Image->color, rt::Color(1, 0, 0, 1));
    // A later digit count gets a row of its own size rather than reading past the old one.
    cw.counter->SetNumOfDigits(6);
    cw.counter->SetNumber(123456);
    EXPECT_EQ(cw.counter->m_ListNumber.size(), 6u);
    EXPECT_EQ(cw.counter->VisibleDigits(), "123456");
}

struct FadeWorld {
    rt::World w;
    scr_10_00_PrfColPanelControl* panel = nullptr;
    FadeWorld() {
        rt::Object* root = w.create("Canvas");
        root->add<rt::Canvas>();
        panel = root->add<scr_10_00_PrfColPanelControl>();
        panel->m_BG_Top = root->create_child("Top")->add<rt::UiImage>();
        panel->m_BG_Btm = root->create_child("Btm")->add<rt::UiImage>();
        // A step of zero length gives the panel its first frame without using up any fade time.
        w.step(0.0f);
    }
    void step(float dt, int n = 1) {
        for (int i = 0; i < n; ++i)
            w.step(dt);
    }
    float alpha() const { return panel->m_BG_Top->color.a; }
};

using FS = scr_10_00_PrfColPanelControl::eFADE_STATE;
using FT = scr_10_00_PrfColPanelControl::eFADE_TYPE;

TEST(WidgetColorPanel, FadesOutWaitsAndFadesBackIn) {
    FadeWorld f;
    f.panel->_Kick(FT::Out, 1.0f);
    // Two quarter seconds of a one second fade-out bring alpha from 1 to 0.5. Quarters add up
    // exactly in binary, so the next two steps land on 1.0 with no rounding left over.
    f.step(0.25f, 2);
    EXPECT_NEAR(f.alpha(), 0.5f, 1e-4);
    f.panel->_Kick(FT::Out, 5.0f);  // ignored while running, timing included
    EXPECT_EQ(f.panel->m_FadeTimeEnd, 1.0f);
    f.step(0.25f, 2);
    EXPECT_EQ(f.panel->m_State, FS::FadeOut_End);
    // FadeOut_End lasts for one step. The next one moves to waiting for the fade-in and switches
    // the image off.
    f.step(0.1f);
    EXPECT_EQ(f.panel->m_State, FS::FadeIn_CallWait);
    EXPECT_FALSE(f.panel->m_BG_Top->enabled());

    // No duration is passed, so the fade-in keeps the one given to the fade-out, here one second.
    f.panel->_Kick(FT::In);
    EXPECT_EQ(f.panel->m_State, FS::FadeIn);
    EXPECT_TRUE(f.panel->m_BG_Btm->enabled());
    EXPECT_NEAR(f.alpha(), 0.0f, 1e-4) << "the fade-in starts from transparent";
    f.step(0.5f);
    EXPECT_NEAR(f.alpha(), 0.5f, 1e-4);
    f.step(0.5f);
    EXPECT_EQ(f.panel->m_State, FS::FadeIn_End);
    EXPECT_NEAR(f.alpha(), 1.0f, 1e-4);
    f.step(0.1f);
    EXPECT_EQ(f.panel->m_State, FS::None);
}

TEST(WidgetColorPanel, ZeroDurationJumpsToTheEnd) {
    FadeWorld f;
    f.panel->_Kick(FT::Out, 0.0f);
    f.step(0.1f);
    // The exact comparison would also fail on a NaN, which dividing zero by zero would give.
    EXPECT_EQ(f.alpha(), 0.0f);
    // These steps take the panel past the end of the fade-out before the fade-in is requested,
    // which then inherits the zero duration and ends in a single step.
    f.step(0.1f, 2);
    f.panel->_Kick(FT::In);
    f.step(0.1f);
    EXPECT_EQ(f.alpha(), 1.0f);
    EXPECT_EQ(f.panel->m_State, FS::FadeIn_End);
}

TEST(WidgetButtonColor, SelectionAndTabColours) {
    rt::World w;
    rt::Object* root = w.create("Canvas");
    root->add<rt::Canvas>();
    rt::Object* o = root->create_child("Tab");
    o->add<rt::UiImage>();
    auto* button = o->add<rt::Button>();
    auto* col = o->add<scr_10_00_BtnColorControl>();
    const rt::Color sel(1, 0.8f, 0.6f, 1), not_sel(0.5f, 0.5f, 0.5f, 1);
    col->m_SelectColor = sel;
    col->m_NotSelectColor = not_sel;
    // The control found the button on its own object; nothing here assigns it.
    ASSERT_EQ(col->m_MyButton.get(), button);
    const float fade = button->colors.fade_duration;

    // An unselected tab still shows the selected colour while pressed. PointerExit then puts the
    // pressed and selected colours back to the unselected one.
    col->SetColor(false);
    EXPECT_EQ(button->colors.normal, not_sel);
    EXPECT_EQ(button->colors.highlighted, not_sel);
    EXPECT_EQ(button->colors.pressed, sel);
    EXPECT_EQ(button->colors.fade_duration, fade);
    col->PointerExit();
    EXPECT_EQ(button->colors.pressed, not_sel);
    EXPECT_EQ(button->colors.selected, not_sel);

    col->SetColor(true);
    col->PointerExit();
    EXPECT_EQ(button->colors.pressed, sel) << "a selected tab keeps its colour when the finger leaves";
    EXPECT_EQ(button->colors.selected, sel);

    col->IsNotPressBtn(true);
    EXPECT_EQ(button->colors.pressed, not_sel);
    // Disabling stops the graphic from catching touches but leaves the normal colour of the
    // selected tab alone.
    col->BtnEnable(false);
    EXPECT_FALSE(button->graphic()->raycast_target);
    EXPECT_EQ(button->colors.normal, sel);
}

}  // namespace
