// The item roulette: a four-slot wheel in a window of its own. The prize is drawn by weight before
// the wheel moves; then the wheel waits a second, speeds up over 45 frames, spins at a fixed 115
// degrees a frame for at least four seconds until it passes a computed stop angle, and slows down
// over 45 frames onto the prize. Shop roulettes (the home screen's chance and the shop's skill box)
// draw one of the four skills, Field roulettes (the boost chance at a stage's start) one of the
// boosts of a pattern that fits the substage about to be played.
//
// With reduced motion the wheel does not turn: it fades down while the spin would speed up and run,
// is set turned to the prize, and fades up again while the spin would slow down; the sounds and
// every time stay as they are, and so does the prize (drawn before, as ever).
//
// The roulette only stores the prize in the game data hub (SetSkillType for Shop, SetBoostType for
// Field) and closes itself with Ok a second after the wheel has stopped; the caller reads the prize
// there and grants it. The window has no close button and no other way to end: every spin ends.
//
//   ShowMsgWindow_RouLatte(world, handler, ToInt(eROULATTE_TYPE::Shop));
//   ... handler(window, Ok): hub->GetSkillType() is the prize.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/game_types.h"
#include "runtime/anim/curve.h"
#include "runtime/audio.h"
#include "runtime/ui/image.h"
#include "windows/msg_window_control.h"
#include "windows/msg_window_items.h"

class scr_10_00_RoulatteItemControl : public rt::Component {
public:
    using eROULATTE_TYPE = ::eROULATTE_TYPE;
    enum class eSPIN_STATE : int { None = 0, Start = 1, HighSpeed = 2, End = 3, EndWait = 4 };
    enum class ePATTERN_LIST : int { Pattern1 = 0, Pattern2, Pattern3, Pattern4, Pattern5, nMax };
    // When a boost pattern is offered: always; never; once the substage has been cleared; once it
    // has been cleared and its clear target is level 8 or higher.
    enum class eCONDITIONS_BOOST : int { None = 0, ObjRank7 = 1, Second = 2, With = 3, nMax = 4 };

    static constexpr int kSlots = 4;
    using Slots = std::array<int, kSlots>;
    // An integer in min .. max - 1, as UtilsControl::RandomRange draws it.
    using RandomSource = std::function<int(int min, int max)>;

    struct PatternBoost {
        std::array<eBOOST_TYPE, kSlots> m_Boost;
        eCONDITIONS_BOOST m_Cond;
    };

    // Slot weights, in slot order.
    static constexpr Slots m_ShopAppearance{30, 20, 40, 10};
    static constexpr Slots m_FieldBoostAppearance{15, 40, 35, 10};
    // The Shop slots: Back, Change, Clean, LvUp.
    static constexpr Slots m_ShopItems{1, 2, 3, 4};
    static const std::array<PatternBoost, 5> m_PatternList;
    // The wheel's z angle (degrees, counter-clockwise) at which the fast spin may stop for each
    // slot, lower and upper bound; slot 3 wraps through 0.
    static constexpr std::array<std::array<float, 2>, kSlots> m_ItemRotation{{
        {125.0f, 195.0f},
        {215.0f, 285.0f},
        {305.0f, 15.0f},
        {35.0f, 105.0f},
    }};
    // Degrees the wheel turns in a frame of the fast spin, and the turn of the speed-up and of the
    // slow-down.
    static constexpr float kSpinStep = 115.0f;

    // ---- settings ----
    eROULATTE_TYPE m_RouType = eROULATTE_TYPE::Shop;
    std::array<rt::Handle<rt::UiImage>, kSlots> m_RouItemBase;
    std::vector<std::string> m_ShopItemResoruce;   // by eSKILL_TYPE
    std::vector<std::string> m_FieldItemResoruce;  // by eBOOST_TYPE
    int m_RouretteObjNum = kSlots;
    float m_StartWaitTime = 1.0f;
    // The rotating wheel.
    rt::Handle<rt::Object> m_RectTrans;
    // The pictures on the wheel that fade with reduced motion (the wheel art and its slots).
    std::vector<rt::Handle<rt::UiImage>> m_WheelImages;
    // How far the still wheel fades down with reduced motion.
    float m_CalmDim = 0.15f;
    rt::AnimationCurve m_RotationSpinFirstCurve;
    rt::AnimationCurve m_RotationSpinEndCurve;
    int m_SpinWaitTime = 45;     // frames
    int m_SpinEndWaitTime = 45;  // frames
    float m_SpeedSpinWaitTime = 4.0f;
    rt::ClipRef m_SE_Start;
    rt::ClipRef m_SE_Spin;
    rt::ClipRef m_SE_End;
    // The draws; UtilsControl::RandomRange when not set.
    RandomSource m_Random;

    // ---- state ----
    int m_SpinTime = 0;
    int m_SpinEndTime = 0;
    float m_SpeedSpinTime = 0.0f;
    float m_WaitTime = 0.0f;
    eSPIN_STATE m_state = eSPIN_STATE::None;
    float m_BaseRectTransZ = 0.0f;
    Slots m_AryEnumNum{};
    int m_RouItemNum = 0;
    int m_SlowItemNum = 0;
    // The result action: the winning item (eSKILL_TYPE or eBOOST_TYPE).
    std::function<void(int)> m_ItemTypeNumCallback;
    ePATTERN_LIST m_PatterBoost = ePATTERN_LIST::Pattern5;

    scr_10_00_RoulatteItemControl();

    // Sets the type and the result action and starts: draws the prize, fills the slots, resets the
    // counters. The window calls it from its own start, so the type is in place before the draw.
    void Begin(eROULATTE_TYPE type, std::function<void(int)> onResult);
    bool Begun() const { return m_Begun; }
    // One frame of the spin (what on_step does once begun).
    void Spin(float dt);

    // The weighted draw: a in 0 .. sum - 1, then the first slot at which a minus the weights so
    // far is 0 or less. Slot 1 therefore covers one value more than its weight, the last one less.
    static int ItemType(const Slots& appearanceList, const RandomSource& random);
    // The patterns offered for a substage with this clear count and clear target level, in order.
    static std::vector<ePATTERN_LIST> EligiblePatterns(int clearCount, int clearLevel);
    // Whether a wheel angle (any value; it is brought into 0 .. 360) lies in a slot's stop range.
    static bool InStopRange(float angle, int slot);
    // The curve at time / baseTime, clamped to 0 .. 1 (1 for a base time of 0).
    static float GetAnimCurve(float time, float baseTime, const rt::AnimationCurve& animationCurve);
    // Brings an angle into 0 .. 360.
    static float NormalizeAngle(float angle);

    float Angle() const;
    void SetAngle(float angle);
    // This spin keeps the wheel still (motion was reduced when it began).
    bool IsCalm() const { return m_Calm; }
    // The opacity of the wheel's pictures now (1 unless a calm spin has faded them).
    float WheelAlpha() const { return m_WheelAlpha; }
    // The winning item drawn for this spin.
    int WinningItem() const { return m_AryEnumNum[static_cast<std::size_t>(m_RouItemNum)]; }

    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

private:
    int Draw(int min, int max) const;
    void FillSlots();
    void SetWheelAlpha(float alpha);
    // Where the calm wheel is shown and how opaque, for the frame's spin state.
    void ShowCalm();
    bool m_Begun = false;
    bool m_Calm = false;
    float m_WheelAlpha = 1.0f;
    // The angle when the wheel has no object (tests of the logic alone).
    float m_Angle = 0.0f;
};

class scr_10_00_MsgWindowRoulatteControl : public scr_10_00_MsgWindowControl {
public:
    rt::Handle<scr_10_00_RoulatteItemControl> m_Roulatte;
    // The pause after the result before the window closes.
    float m_WaitTime = 1.0f;
    bool m_IsEndWait = false;
    eROULATTE_TYPE m_RoulatteType = eROULATTE_TYPE::Shop;

    void Start() override;
    void Step(float dt) override;
    // The wheel's result: stored in the hub, then the closing pause.
    void EndRotEventCallBack(int item);
    // Nothing backs out of a spin: it ends by itself.
    void BackKeyButtons(std::vector<rt::Button*>& /*out*/) const override {}
};

// The roulette window's template: the wheel with its four slot pictures, the pointer and a title.
rt::Object* BuildRoulatteWindow(rt::World& world, rt::Object* parent);
