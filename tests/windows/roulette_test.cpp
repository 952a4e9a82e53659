// The item roulette: its weighted draw, its stop ranges, the boost patterns a substage is offered,
// and many spins from any start angle that all end on the prize drawn before the spin.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>

#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "data/motion_setting.h"
#include "runtime/prefs.h"
#include "windows/msg_window_roulette.h"
#include "windows/window_test_support.h"

namespace {

using Wheel = scr_10_00_RoulatteItemControl;
using Pattern = Wheel::ePATTERN_LIST;

// Answers the draws from a list, oldest first, and records the ranges asked for.
struct ScriptedRandom {
    std::deque<int> values;
    std::vector<std::pair<int, int>> asked;
    Wheel::RandomSource source() {
        return [this](int min, int max) {
            asked.emplace_back(min, max);
            const int v = values.empty() ? min : values.front();
            if (!values.empty()) values.pop_front();
            return v;
        };
    }
};

TEST(RouletteDraw, EveryDrawLandsOnTheSlotItsValueCovers) {
    const struct {
        Wheel::Slots weights;
        std::array<int, 4> covered;  // how many of the sum's values land on each slot
    } tables[] = {
        {Wheel::m_ShopAppearance, {31, 20, 40, 9}},
        {Wheel::m_FieldBoostAppearance, {16, 40, 35, 9}},
    };
    for (const auto& t : tables) {
        std::array<int, 4> counts{};
        ScriptedRandom random;
        for (int a = 0; a < 100; ++a) {
            random.values = {a};
            ++counts[static_cast<std::size_t>(Wheel::ItemType(t.weights, random.source()))];
        }
        EXPECT_EQ(counts, t.covered);
        EXPECT_EQ(random.asked.front(), std::make_pair(0, 100)) << "a draw in 0 .. sum - 1";
    }
}

TEST(RouletteDraw, TheStopRangesIncludeTheirBoundsAndTheThirdWrapsThroughZero) {
    const struct {
        float angle;
        int slot;
        bool inside;
    } cases[] = {
        {125.0f, 0, true},
        {124.9f, 0, false},
        {195.0f, 0, true},
        {195.1f, 0, false},
        {250.0f, 1, true},
        {214.0f, 1, false},
        {305.0f, 2, true},
        {0.0f, 2, true},
        {359.9f, 2, true},
        {15.0f, 2, true},
        {15.5f, 2, false},
        {300.0f, 2, false},
        {35.0f, 3, true},
        {105.5f, 3, false},
        // Any angle counts by its place on the circle.
        {-55.0f, 2, true},
        {-680.0f, 3, true},
        {935.0f, 1, true},
        {360.0f, 2, true},
        {-0.0001f, 2, true},
        {200.0f, 4, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wheel::InStopRange(c.angle, c.slot), c.inside) << c.angle << " slot " << c.slot;
    }
    EXPECT_GE(Wheel::NormalizeAngle(-1e-7f), 0.0f);
    EXPECT_LT(Wheel::NormalizeAngle(-1e-7f), 360.0f);
    EXPECT_EQ(Wheel::NormalizeAngle(std::nanf("")), 0.0f);
}

TEST(RouletteDraw, TheBoostPatternsFollowTheSubstagesProgress) {
    using P = Pattern;
    const struct {
        int clears;
        int level;
        std::vector<P> offered;
    } cases[] = {
        {0, 5, {P::Pattern5}},
        {0, 13, {P::Pattern5}},
        {1, 5, {P::Pattern1, P::Pattern5}},  // a replay of 1-1
        {3, 7, {P::Pattern1, P::Pattern5}},
        {1, 8, {P::Pattern1, P::Pattern2, P::Pattern3, P::Pattern4, P::Pattern5}},  // 2-3
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Wheel::EligiblePatterns(c.clears, c.level), c.offered) << c.clears << "/" << c.level;
    }
}

// A world with the window templates and a hub that receives the prize.
class RouletteSpins : public WindowWorld {
protected:
    RouletteSpins() {
        w.set_prefs(&prefs);
        rt::Object* o = w.create("GameDataControl");
        hub = o->add<scr_GameDataControl>();
    }
    void SetReducedMotion(bool on) {
        prefs.set_int(MotionSetting::kKey, static_cast<int>(on ? eMOTION_SETTING::Reduce : eMOTION_SETTING::Full));
    }
    struct Spin {
        int frames = 0;  // until the window closed
        int prize = -1;  // what the hub holds
        int drawn = -1;  // what the wheel drew before it moved
        float finalAngle = 0.0f;
        float shownAngle = 0.0f;  // the wheel as drawn
        int turnedFrames = 0;     // frames in which the drawn wheel turned
        int slot = -1;
        Wheel::Slots slots{};
        std::vector<eCALLBACK_TYPE> results;
    };
    Spin Run(eROULATTE_TYPE type, float startAngle, float dt = kDt, ScriptedRandom* random = nullptr) {
        Spin s;
        Recorder rec;
        scr_10_00_MsgWindowBaseControl::ShowMsgWindow_RouLatte(w, rec.handler(), ToInt(type));
        auto* window = dynamic_cast<scr_10_00_MsgWindowRoulatteControl*>(this->window("Roulatte"));
        if (!window) return s;
        Wheel* wheel = window->m_Roulatte.get();
        wheel->m_RectTrans->set_local_rotation(startAngle);
        if (random) wheel->m_Random = random->source();
        hub->SetSkillType(-1);
        hub->SetBoostType(-1);
        // The window (and its wheel) is freed in the frame it closes.
        const rt::Handle<Wheel> alive(wheel);
        float drawn = wheel->m_RectTrans->local_rotation();
        for (; s.frames < 2000 && rec.results.empty(); ++s.frames) {
            w.input().begin_frame();
            w.step(dt);
            wheel = alive.get();
            if (wheel && wheel->m_RectTrans->local_rotation() != drawn) {
                drawn = wheel->m_RectTrans->local_rotation();
                ++s.turnedFrames;
            }
            if (wheel && wheel->m_state == Wheel::eSPIN_STATE::EndWait && s.drawn < 0) {
                s.drawn = wheel->WinningItem();
                s.finalAngle = wheel->Angle();
                s.shownAngle = Wheel::NormalizeAngle(wheel->m_RectTrans->local_rotation());
                s.slot = wheel->m_RouItemNum;
                s.slots = wheel->m_AryEnumNum;
            }
        }
        s.prize = type == eROULATTE_TYPE::Field ? hub->GetBoostType() : hub->GetSkillType();
        s.results = rec.results;
        step(2);
        return s;
    }
    rt::MemoryPrefs prefs;
    scr_GameDataControl* hub = nullptr;
};

TEST_F(RouletteSpins, EverySpinEndsOnThePrizeDrawnBeforeIt) {
    const float starts[] = {0.0f, 359.9f, -30.0f, 123.4f, 100000.0f};
    // Where the slow-down leaves each winning slot: the stop range of the slot across the wheel,
    // turned on by the last 115 degrees.
    const std::array<std::array<float, 2>, 4> landing{{{190, 260}, {280, 350}, {10, 80}, {100, 170}}};
    for (std::uint32_t seed = 1; seed <= 120; ++seed) {
        UtilsControl::SetSeed(seed);
        const eROULATTE_TYPE type = seed % 2 ? eROULATTE_TYPE::Shop : eROULATTE_TYPE::Field;
        const Spin s = Run(type, starts[seed % std::size(starts)]);
        SCOPED_TRACE(seed);
        ASSERT_EQ(s.results, std::vector<eCALLBACK_TYPE>{eCALLBACK_TYPE::Ok});
        // 1 s wait, 45 frames up, at least 4 s fast and one turn to the stop, 45 frames down, 1 s.
        EXPECT_LE(s.frames, 30 + 45 + 121 + 72 + 45 + 31);
        EXPECT_EQ(s.prize, s.drawn);
        const auto& range = landing[static_cast<std::size_t>(s.slot)];
        EXPECT_GE(s.finalAngle, range[0]);
        EXPECT_LE(s.finalAngle, range[1]);
    }
}

TEST_F(RouletteSpins, WithReducedMotionTheStillWheelShowsThePrizeItWouldHaveStoppedOn) {
    const float starts[] = {0.0f, 359.9f, -30.0f, 123.4f};
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        const eROULATTE_TYPE type = seed % 2 ? eROULATTE_TYPE::Shop : eROULATTE_TYPE::Field;
        const float start = starts[seed % std::size(starts)];
        SetReducedMotion(false);
        UtilsControl::SetSeed(seed);
        const Spin full = Run(type, start);
        SetReducedMotion(true);
        UtilsControl::SetSeed(seed);
        const Spin calm = Run(type, start);
        EXPECT_EQ(calm.results, full.results);
        EXPECT_EQ(calm.prize, full.prize);
        EXPECT_EQ(calm.frames, full.frames) << "as long as the spin";
        EXPECT_GT(full.turnedFrames, 100);
        EXPECT_LE(calm.turnedFrames, 1) << "set once to the prize, never turned";
        EXPECT_NEAR(calm.shownAngle, Wheel::NormalizeAngle(full.finalAngle), 1e-3f);
    }
}

TEST_F(RouletteSpins, ThePrizeDoesNotDependOnTheFrameRate) {
    for (std::uint32_t seed : {5u, 17u, 99u}) {
        UtilsControl::SetSeed(seed);
        const Spin slow = Run(eROULATTE_TYPE::Shop, 0.0f, 1.0f / 30.0f);
        UtilsControl::SetSeed(seed);
        const Spin fast = Run(eROULATTE_TYPE::Shop, 0.0f, 1.0f / 60.0f);
        EXPECT_EQ(slow.prize, fast.prize) << seed;
    }
}

TEST_F(RouletteSpins, FieldSpinsDrawThePatternOfTheSubstageToBePlayed) {
    const struct {
        int clears;
        std::deque<int> draws;  // the prize, then the pattern
        Wheel::Slots slots;
        int prize;
    } cases[] = {
        // Before the first clear only Pattern5: GreenCat on two slots of four.
        {0, {0, 0}, {5, 4, 5, 3}, ToInt(eBOOST_TYPE::GreenCat)},
        {0, {60, 0}, {5, 4, 5, 3}, ToInt(eBOOST_TYPE::GreenCat)},
        {0, {99, 0}, {5, 4, 5, 3}, ToInt(eBOOST_TYPE::Coin)},
        // A replay of 1-1: Pattern1 or Pattern5.
        {1, {20, 0}, {3, 5, 4, 1}, ToInt(eBOOST_TYPE::GreenCat)},
        {1, {20, 1}, {5, 4, 5, 3}, ToInt(eBOOST_TYPE::SkillHaste)},
    };
    hub->SetLastPlayStage(0);
    hub->SetLastPlaySubStage(0);
    for (const auto& c : cases) {
        hub->SetStageClearCount(0, 0, c.clears);
        ScriptedRandom random;
        random.values = c.draws;
        const Spin s = Run(eROULATTE_TYPE::Field, 0.0f, kDt, &random);
        EXPECT_EQ(s.prize, c.prize);
        const int patterns = c.clears > 0 ? 2 : 1;
        ASSERT_EQ(random.asked.size(), 2u);
        EXPECT_EQ(random.asked[1], std::make_pair(0, patterns)) << "one of the patterns offered";
        EXPECT_EQ(s.slots, c.slots);
    }
}

// The type reaches the wheel before its draw; a type from nowhere still spins (skills).
TEST_F(RouletteSpins, AnyTypeButFieldDrawsSkills) {
    for (int type : {ToInt(eROULATTE_TYPE::Shop), 0, 7}) {
        UtilsControl::SetSeed(3);
        const Spin s = Run(static_cast<eROULATTE_TYPE>(type), 0.0f);
        ASSERT_EQ(s.results.size(), 1u) << type;
        EXPECT_GE(s.prize, ToInt(eSKILL_TYPE::Back));
        EXPECT_LE(s.prize, ToInt(eSKILL_TYPE::LvUp));
    }
}

}  // namespace
