/*
 * Checks two sides of the analytics hooks: that a recorder receives the static calls with their
 * arguments, and that stage, substage and difficulty map to the right stage ids and names.
 * Recorders nest by scope: the newest one alive gets the calls, and when it is destroyed the one
 * before it listens again.
 */
#include "services/analytics.h"

#include <gtest/gtest.h>

#include "data/game_types.h"
#include "runtime/world.h"

namespace {

using AC = AnalyticsController;

TEST(AnalyticsHooks, ARecorderSeesEachCallWithItsArguments) {
    rt::World world;  // whose hooks are listened to
    AnalyticsRecorder outer;
    {
        AnalyticsRecorder rec;
        AC::StageOpen(AC::eSTAGE_ID::N_Stage2_3, true, 500);
        AC::ShopBuySkill(eSKILL_TYPE::Clean);
        AC::AdsReward(AC::eREWARD_AREA::Gallery);
        AC::RefillStageEnd(AC::eREFILE_ENDSTATE::CheckMate, 12.5);
        AC::AdvItemOpen(eADVENT_ITEMTYPE::Item25, eADVENT_TYPE::Xmas21);
        AC::SetCustomEvent("Custom", {{"coins", std::int64_t{3}}, {"where", std::string("home")}});
        AC::TutoPlay();
        // Enum arguments are recorded as their numbers, counted from 0: N_Stage2_3 is 1 * 5 + 2 =
        // 7 and Item25 is 24. The pairs of the custom event are flattened into one list of keys
        // and values.
        EXPECT_EQ(rec.Texts(), (std::vector<std::string>{
                                   "StageOpen(7, true, 500)", "ShopBuySkill(3)", "AdsReward(1)",
                                   "RefillStageEnd(2, 12.5)", "AdvItemOpen(24, 1)",
                                   "SetCustomEvent(\"Custom\", \"coins\", 3, \"where\", \"home\")", "TutoPlay()"}));
        EXPECT_EQ(rec.Count("AdsReward"), 1);
        EXPECT_EQ(rec.calls()[0].args[1], AnalyticsValue(true));
    }
    // The inner recorder is gone and the outer one listens again; it saw nothing before.
    AC::UfoTouch();
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"UfoTouch()"}));
}

TEST(AnalyticsHooks, StageIdsAndNames) {
    struct Case {
        int stage, substage, difficulty;
        AC::eSTAGE_ID id;
        const char* name;
    };
    // Stage and substage count from 0, so 1 and 2 on Hard give H_Stage2_3. Easy and Normal share
    // the N ids.
    const std::vector<Case> cases = {
        {0, 0, ToInt(eDIFFICULT_LEVEL::Normal), AC::eSTAGE_ID::N_Stage1_1, "N_Stage1_1"},
        {4, 4, ToInt(eDIFFICULT_LEVEL::Easy), AC::eSTAGE_ID::N_Stage5_5, "N_Stage5_5"},
        {1, 2, ToInt(eDIFFICULT_LEVEL::Hard), AC::eSTAGE_ID::H_Stage2_3, "H_Stage2_3"},
        {4, 4, ToInt(eDIFFICULT_LEVEL::Hard), AC::eSTAGE_ID::H_Stage5_5, "H_Stage5_5"},
        // The refill stage and values out of range have no stage id.
        {ToInt(eSTAGE_ID::StageEX), 0, ToInt(eDIFFICULT_LEVEL::Normal), AC::eSTAGE_ID::None, ""},
        {0, 5, ToInt(eDIFFICULT_LEVEL::Normal), AC::eSTAGE_ID::None, ""},
        {-1, 0, ToInt(eDIFFICULT_LEVEL::Hard), AC::eSTAGE_ID::None, ""},
        {0, 0, 3, AC::eSTAGE_ID::None, ""},
    };
    for (const Case& c : cases) {
        const AC::eSTAGE_ID id = AC::StageIdOf(c.stage, c.substage, c.difficulty);
        EXPECT_EQ(id, c.id) << c.stage << "/" << c.substage << "/" << c.difficulty;
        EXPECT_EQ(AC::StageName(id), c.name);
    }
    EXPECT_EQ(AC::StageCoinIdOf(eSTAGE_ID::Stage5, eSUBSTAGE_ID::SubStage5), AC::eSTAGE_ID::N_Stage5_5);
    EXPECT_EQ(AC::StageCoinIdOf(eSTAGE_ID::StageEX, eSUBSTAGE_ID::SubStage1), AC::eSTAGE_ID::None);
    // A number past the last id gives an empty name instead of a failure, and so does item 25
    // below, because Item25 itself is number 24.
    EXPECT_EQ(AC::StageName(50), "");
    EXPECT_EQ(AC::AdventItemName(eADVENT_ITEMTYPE::Item1), "Item1");
    EXPECT_EQ(AC::AdventItemName(eADVENT_ITEMTYPE::Item25), "Item25");
    EXPECT_EQ(AC::AdventItemName(25), "");
}

}  // namespace
