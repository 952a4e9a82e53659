// The data hub's rules: caps and wrap-arounds, index mappings, the board snapshots, and how a start
// treats first runs, existing saves and stores that cannot keep anything.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "base/text_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "data_test_support.h"
#include "runtime/object.h"
#include "runtime/world.h"

using data_test::RecordingPrefs;
using data_test::StoreScope;

namespace {

TEST(DataHubRules, CoinsAndSkillStockStayWithinTheirCaps) {
    struct Case {
        const char* name;
        int start;
        int add;
        // The balance after the call, whereas the last field is the change that really took
        // effect, which is what AddCoinPoint returns.
        int expected;
        int applied;
    };
    // Over the cap, 9999500 + 3000 would be 10002499; it is cut to 9999999, so 499 was applied.
    // The INT_MAX and INT_MIN rows need a sum that does not overflow an int before it is clamped.
    const std::vector<Case> coins = {
        {"plain", 100, 50, 150, 50},
        {"at the cap", 9999999, 1, 9999999, 0},
        {"over the cap", 9999500, 3000, 9999999, 499},
        {"spend", 500, -200, 300, -200},
        {"overspend", 100, -300, 0, -100},
        {"huge add", 9999999, INT_MAX, 9999999, 0},
        {"huge spend", 5, INT_MIN, 0, -5},
    };
    for (const Case& c : coins) {
        SCOPED_TRACE(c.name);
        scr_GameDataControl hub;
        hub.SetCoinPoint(c.start);
        EXPECT_EQ(hub.AddCoinPoint(c.add), c.applied);
        EXPECT_EQ(hub.GetCoinPoint(), c.expected);
        // Undoing what was applied gives the start back.
        hub.AddCoinPoint(-c.applied);
        EXPECT_EQ(hub.GetCoinPoint(), c.start);
    }

    scr_GameDataControl hub;
    // The plain setter clamps at both ends as well, so a value outside 0 to 9999999 does not get
    // into the record this way.
    hub.SetCoinPoint(12000000);
    EXPECT_EQ(hub.GetCoinPoint(), 9999999);
    hub.SetCoinPoint(-1);
    EXPECT_EQ(hub.GetCoinPoint(), 0);

    hub.SetBackSkillHave(99998);
    // Despite its name SetSkillHave adds to the stock and returns the part applied: 99998 + 3
    // stops at 99999, so 1. The next call finds the stock full and returns 0.
    EXPECT_EQ(hub.SetSkillHave(ToInt(eSKILL_TYPE::Back), 3), 1);
    EXPECT_EQ(hub.GetBackSkillHave(), 99999);
    EXPECT_EQ(hub.SetSkillHave(ToInt(eSKILL_TYPE::Back), 1), 0);
    hub.SetCleanSkillHave(2);
    // Taking 5 from a stock of 2 empties it and reports -2, the same rule as for overspent coins.
    EXPECT_EQ(hub.SetSkillHave(ToInt(eSKILL_TYPE::Clean), -5), -2);
    EXPECT_EQ(hub.GetCleanSkillHave(), 0);
    hub.SetLvUpSkillHave(200000);
    EXPECT_EQ(hub.GetSkillHave(ToInt(eSKILL_TYPE::LvUp)), 99999);
    // None, nMax and -1 name no skill: adding does nothing and reports 0, and reading gives 0.
    for (int type : {ToInt(eSKILL_TYPE::None), ToInt(eSKILL_TYPE::nMax), -1}) {
        EXPECT_EQ(hub.SetSkillHave(type, 5), 0);
        EXPECT_EQ(hub.GetSkillHave(type), 0);
    }
    hub.SetChangeSkillHave(7);
    EXPECT_EQ(hub.GetSkillHave(ToInt(eSKILL_TYPE::Change)), 7);
}

TEST(DataHubRules, CyclesWrapBothWays) {
    scr_GameDataControl hub;
    // Stepping forward and then back has to return to the start from each of the four types,
    // including 3, where the forward step wraps to 0.
    for (int start = 0; start < 4; ++start) {
        hub.SetLogBonusType(start);
        hub.SetNextLogBonusType();
        EXPECT_EQ(hub.GetLogBonusType(), (start + 1) % 4);
        hub.SetBeforeLogBonusType();
        EXPECT_EQ(hub.GetLogBonusType(), start);
    }
    hub.SetLogBonusType(ToInt(eLOGBONUS_TYPE::Bonus1));
    // The step back from the first type has to reach the last one and not -1.
    hub.SetBeforeLogBonusType();
    EXPECT_EQ(hub.GetLogBonusType(), ToInt(eLOGBONUS_TYPE::Bonus4));
    hub.SetHomeCatType(ToInt(eHOMECAT_TYPE::Green));
    hub.SetNextCat();
    EXPECT_EQ(hub.GetHomeCatType(), ToInt(eHOMECAT_TYPE::Purple));
    // Purple is the end of the cat cycle, so the next step goes round to Red.
    hub.SetNextCat();
    EXPECT_EQ(hub.GetHomeCatType(), ToInt(eHOMECAT_TYPE::Red));
}

TEST(DataHubRules, IndexMappings) {
    scr_GameDataControl hub;

    // Highest level with every level below it unlocked.
    EXPECT_EQ(hub.GetUnLockMaxPanel(2), 1);
    // Level 4 is left out on purpose. The count climbs from level 1 and stops at the first gap, so
    // the result is 3 although 5 is unlocked.
    for (int level : {1, 2, 3, 5})
        hub.SetUnLockPanel(2, level, true);
    EXPECT_EQ(hub.GetUnLockMaxPanel(2), 3);
    for (int level = 1; level <= 14; ++level)
        hub.SetUnLockPanel(2, level, true);
    EXPECT_EQ(hub.GetUnLockMaxPanel(2), 14);
    // Nothing was unlocked for 6, and it reads 1 just as stage 2 did at the start: the result does
    // not fall below 1.
    EXPECT_EQ(hub.GetUnLockMaxPanel(6), 1);

    // Skill tutorials sit on substages 1..4 of the first stage, in the order Change, Back, Clean, LvUp.
    const int tutoOfSub[4] = {ToInt(eSKILL_TUTO::ChangeTuto), ToInt(eSKILL_TUTO::BackTuto),
                              ToInt(eSKILL_TUTO::CleanTuto), ToInt(eSKILL_TUTO::LvUpTuto)};
    for (int stage = 0; stage <= 5; ++stage) {
        for (int sub = 0; sub < 5; ++sub) {
            // A new hub for each pair, so a tutorial flag found set below can only come from this
            // pair's call.
            scr_GameDataControl h;
            const bool hasTuto = stage == 0 && sub < 4;
            // Places without a tutorial read as cleared from the start, so a caller does not wait
            // for a tutorial that does not exist. Stage 5, one past the last stage, behaves the
            // same way.
            EXPECT_EQ(h.GetSkillTutoClear(stage, sub), !hasTuto) << stage << "/" << sub;
            h.SetSkillTutoClear(stage, sub, true);
            EXPECT_TRUE(h.GetSkillTutoClear(stage, sub));
            for (int t = 0; t < 4; ++t) {
                // Setting the flag where there is no tutorial must leave all four flags alone.
                // Where there is one, only its own flag may change: substage 0 sets ChangeTuto,
                // not the first flag by position.
                EXPECT_EQ(h.m_UserSaveData.m_SkillTutoClear[t], hasTuto && tutoOfSub[sub] == t);
            }
        }
    }

    // Skill dispatch onto the cool-down and boost counts; other types read 0 and change nothing.
    for (int type = -1; type <= ToInt(eSKILL_TYPE::nMax); ++type) {
        scr_GameDataControl h;
        // The type is part of the value, so a count that lands in the wrong field shows up. Type 2
        // writes 12 to the Change cool-down and 22 to the Change boost, and the other three slots
        // stay 0.
        h.SetSkillCTCount(1, 2, 0, 10 + type, type);
        h.SetBoostCount(1, 2, 0, 20 + type, type);
        const LevelStageData& play = h.m_UserSaveData.m_StageSaveData[1].m_SubStageData[2].m_LevelStageData[0];
        const int ct[] = {play.m_BackCT, play.m_ChangeCT, play.m_CleanCT, play.m_LvUpCT};
        const int boost[] = {play.m_BoostSkillCountBack, play.m_BoostSkillCountChange, play.m_BoostSkillCountClean,
                             play.m_BoostSkillCountLvUp};
        for (int slot = 0; slot < 4; ++slot) {
            // Skill types count from 1 and the slots of the two arrays from 0, so the arrays must
            // list the fields in the order of the types.
            const bool mine = type == slot + 1;
            EXPECT_EQ(ct[slot], mine ? 10 + type : 0) << "type " << type;
            EXPECT_EQ(boost[slot], mine ? 20 + type : 0) << "type " << type;
        }
        const bool skill = type >= 1 && type <= 4;
        EXPECT_EQ(h.GetSkillCTCount(1, 2, 0, type), skill ? 10 + type : 0);
        EXPECT_EQ(h.GetBoostCount(1, 2, 0, type), skill ? 20 + type : 0);
    }

    // Skill texts: each skill's own name and description rows; other types have none.
    using ID = TextData_SCT::ID;
    // The text rows do not follow the order of the skill types: Clean owns the first two rows
    // although it is the third type. An id computed from the type number would pick another
    // skill's text.
    const std::pair<eSKILL_TYPE, std::pair<ID, ID>> texts[] = {{eSKILL_TYPE::Back, {ID::SKILL_02, ID::SKILL_03}},
                                                               {eSKILL_TYPE::Change, {ID::SKILL_06, ID::SKILL_07}},
                                                               {eSKILL_TYPE::Clean, {ID::SKILL_00, ID::SKILL_01}},
                                                               {eSKILL_TYPE::LvUp, {ID::SKILL_04, ID::SKILL_05}}};
    for (auto [type, ids] : texts) {
        EXPECT_EQ(scr_GameDataControl::GetSkillNameTextId(ToInt(type)), ids.first);
        EXPECT_EQ(scr_GameDataControl::GetSkillCommentTextId(ToInt(type)), ids.second);
        EXPECT_EQ(hub.GetSkillName(ToInt(type)), TextManager::Text(ids.first));
        EXPECT_EQ(hub.GetSkillComment(ToInt(type)), TextManager::Text(ids.second));
    }
    for (int type : {ToInt(eSKILL_TYPE::None), ToInt(eSKILL_TYPE::nMax)}) {
        EXPECT_EQ(hub.GetSkillName(type), "");
        EXPECT_EQ(hub.GetSkillComment(type), "");
    }
}

TEST(DataHubRules, OutOfRangeIndicesAreIgnored) {
    scr_GameDataControl hub;
    // A full copy of the records, compared after all the calls below, catches a stray write
    // anywhere and not just in the field that was addressed.
    const UserSaveDataI before = hub.m_UserSaveData;
    // Each of these calls has an index just outside its range or further out. Stages end at 4,
    // difficulties at 2, snapshots at 1, squares at 15 and panel levels at 14; negative indices
    // are refused as well.
    hub.SetStageOpen(5, 0, true);
    hub.SetObjectType(0, 0, 3, 0, 0, 5);
    hub.SetObjectType(0, 0, 0, 2, 0, 5);
    hub.SetObjectType(0, 0, 0, 0, 16, 5);
    hub.SetIsCat(-1, 0, 0, 0, 0, true);
    hub.SetLastStageDif(5, 2);
    hub.SetRefObjType(16, 3);
    hub.SetIsPresent(6, 0, true);
    hub.SetUnLockPanel(0, 15, true);
    hub.SetIsGalleryGetMovPresent(-1, true);
    hub.SetNoticeNotView(2, true);
    hub.SetNotice(40);
    hub.SetAdventScore(2, 10);
    hub.SetAdventType(1, 25, 1);
    hub.SetAdventType(1, -1, 1);
    hub.SetAdventObjType(1, 16, 3);
    hub.SetAdventMsgType(1, 31);
    hub.SetAdventMsgType(2, 0);
    hub.SetClearAdventPlayData(2);
    EXPECT_TRUE(hub.m_UserSaveData == before);
    // Getters with a bad index answer 0 or false and do not read past the arrays.
    EXPECT_EQ(hub.GetObjectType(9, 9, 9, 9, 99), 0);
    EXPECT_EQ(hub.GetAdventScore(2), 0);
    EXPECT_FALSE(hub.GetAdventMsgType(1, 64));
    EXPECT_EQ(hub.GetAdventType(1, 25), 0);
    EXPECT_EQ(hub.GetAdventObjType(1, 16), 0);

    // Advent slot 0 is a real record (though never stored); slot 1 caps its scores.
    hub.SetAdventScore(0, 5);
    EXPECT_EQ(hub.GetAdventScore(0), 5);
    hub.SetAdventTotalScore(1, 20000000);
    EXPECT_EQ(hub.GetAdventTotalScore(1), 9999999);
    // Message types are kept apart: setting number 1 must not make number 0 read as set.
    hub.SetAdventMsgType(1, 1);
    EXPECT_TRUE(hub.GetAdventMsgType(1, 1));
    EXPECT_FALSE(hub.GetAdventMsgType(1, 0));
}

// ---- Board snapshots ----------------------------------------------------------------------------

BoardSquares Board(std::initializer_list<std::pair<int, int>> panels, int catSquare = -1) {
    // Squares that are not listed stay at level 0 without a cat, so two boards compare equal only
    // if their empty squares agree too.
    BoardSquares b{};
    for (auto [square, level] : panels)
        b[square].m_ObjType = level;
    if (catSquare >= 0) b[catSquare].m_IsCat = true;
    return b;
}

TEST(DataSnapshots, MoveBackAndStartFollowTheSnapshotProtocol) {
    scr_GameDataControl hub;
    const int s = 1, u = 2, d = 1;
    // Returns a copy read from the hub at the time of the call, so each check sees the state after
    // the latest snapshot call.
    auto now = [&] {
        return hub.m_UserSaveData.m_StageSaveData[s].m_SubStageData[u].m_LevelStageData[d].m_EachMoveData[0];
    };
    auto before = [&] {
        return hub.m_UserSaveData.m_StageSaveData[s].m_SubStageData[u].m_LevelStageData[d].m_EachMoveData[1];
    };

    const BoardSquares start = Board({{0, 1}, {5, 2}}, 5);
    // The start layout goes into both snapshots, so a Back before the first move would restore the
    // start and not an empty board.
    hub.SaveStartSnapshot(s, u, d, start, 0);
    EXPECT_EQ(now().m_SquareData, start);
    EXPECT_EQ(before().m_SquareData, start);

    const BoardSquares moved = Board({{3, 2}, {7, 3}, {12, 1}}, 7);
    // The current board moves to the second snapshot before the new one takes its place. The score
    // does not follow that pattern: 8 is written to both, which is why a Back keeps it.
    hub.SaveMoveSnapshot(s, u, d, moved, 8);
    EXPECT_EQ(now().m_SquareData, moved);
    EXPECT_EQ(before().m_SquareData, start);
    EXPECT_EQ(now().m_Score, 8);
    EXPECT_EQ(before().m_Score, 8);

    // Back restores the start layout and keeps the score; a second Back gives the same board.
    EXPECT_EQ(hub.SaveBackSnapshot(s, u, d), 2);
    EXPECT_EQ(now().m_SquareData, start);
    EXPECT_EQ(now().m_Score, 8);
    // The first Back made both snapshots equal, so repeating it changes nothing. There is one step
    // of undo, not a history.
    hub.SaveBackSnapshot(s, u, d);
    EXPECT_EQ(now().m_SquareData, start);
    EXPECT_EQ(before().m_SquareData, start);

    const BoardSquares next = Board({{0, 2}, {1, 1}}, 0);
    // A move after a Back starts from the restored board, so the second snapshot is the start
    // layout and the undone board is gone from both.
    hub.SaveMoveSnapshot(s, u, d, next, 12);
    EXPECT_EQ(now().m_SquareData, next);
    EXPECT_EQ(before().m_SquareData, start);
    EXPECT_EQ(before().m_Score, 12);
}

TEST(DataSnapshots, ClearingARunKeepsProgressAndOtherDifficulties) {
    rt::MemoryPrefs store;
    StoreScope scope(&store);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    for (int d = 0; d < 3; ++d) {
        hub.SetIsPlayData(2, 3, d, true);
        hub.SetObjectType(2, 3, d, 0, 4, 6);
        hub.SetBackCTCount(2, 3, d, 3);
        // The high score is not part of the run's record, so it has to survive the discard below
        // for all three difficulties, including the discarded one.
        hub.SetHighScore(2, 3, d, 100 + d);
    }
    hub.SetStageClearCount(2, 3, 2);
    hub.SetStageHard(2, 3, true);
    // Puts the runs into the store before one is discarded. Without a saved run the store checks
    // below could not tell an erased run from one never written.
    hub.StageSave(2, 3, 3);

    // Resets the one run in memory and writes that to the store itself: the test calls no save
    // after it.
    hub.DiscardPlayData(2, 3, 1);
    EXPECT_TRUE(hub.m_UserSaveData.m_StageSaveData[2].m_SubStageData[3].m_LevelStageData[1] == LevelStageData{});
    for (int d : {0, 2}) {
        EXPECT_TRUE(hub.GetIsPlayData(2, 3, d));
        EXPECT_EQ(hub.GetObjectType(2, 3, d, 0, 4), 6);
    }
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(hub.GetHighScore(2, 3, d), 100 + d);
    EXPECT_EQ(hub.GetStageClearCount(2, 3), 2);
    EXPECT_TRUE(hub.GetStageHard(2, 3));
    // The discarded run is gone from the store too, so a restart cannot offer it again.
    EXPECT_EQ(store.get_int("Stage2_SubStage3_Difficult1_PlayFlag"), 0);
    EXPECT_EQ(store.get_int("Stage2_SubStage3_Difficult1_Prev0_PanelNo4_ObjType"), 0);
    // The stage, substage and difficulty in this key are the plain indices from 0, unlike the
    // unlock keys, whose stage number starts at 1.
    EXPECT_EQ(store.get_int("Stage2_SubStage3_Difficult0_PlayFlag"), 1);

    hub.SetRefPlayFlag(true);
    hub.SetRefScore(50);
    hub.SetRefHighScore(900);
    hub.SetRefileIconType(2);
    hub.SetRefObjType(3, 4);
    hub.m_UserSaveData.m_RefileSaveData.SetIsCat(3, true);
    // The refile board, with its cat, play flag and score belong to the run and are cleared. The
    // high score and the icon type are kept.
    hub.ClearRefPlayData();
    EXPECT_FALSE(hub.GetRefPlayFlag());
    EXPECT_EQ(hub.GetRefScore(), 0);
    EXPECT_EQ(hub.GetRefObjType(3), 0);
    EXPECT_FALSE(hub.m_UserSaveData.m_RefileSaveData.GetIsCat(3));
    EXPECT_EQ(hub.GetRefHighScore(), 900);
    EXPECT_EQ(hub.GetRefileIconType(), 2);
}

// ---- Start-up and the store's health ------------------------------------------------------------

TEST(DataStartUp, AnExistingSaveIsNeverTakenForAFirstRun) {
    // The marker key is lost but the rest of the save is there: nothing is overwritten.
    RecordingPrefs store;
    store.set_int("CoinPoint", 4200);
    store.set_int("Stage1_SubStage0_StageOpen", 1);
    // Removes the test's own writes from the log, so an empty log afterwards shows that the
    // start-up wrote nothing.
    store.log.clear();
    StoreScope scope(&store);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    EXPECT_FALSE(hub.IsFirstRun());
    EXPECT_TRUE(store.log.empty());
    hub.Load();
    EXPECT_EQ(hub.GetCoinPoint(), 4200);
    // The store has no key for this stage, only for stage 1, yet the first stage must read as
    // open.
    EXPECT_TRUE(hub.GetStageOpen(0, 0));
    EXPECT_TRUE(hub.GetStageOpen(1, 0));
}

TEST(DataStartUp, OnlyTheAdsConsentRecordStillMeansAFirstRun) {
    RecordingPrefs store;
    // The consent record is the only key in the store and does not count as a save. The first-run
    // defaults are written around it and its value stays 3.
    store.set_int("ADS_GDPR", 3);
    StoreScope scope(&store, SaveDataControl::eSTORE_STATE::Recovered);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    EXPECT_TRUE(hub.IsFirstRun());
    EXPECT_EQ(store.get_int("Stage0_SubStage0_StageOpen"), 1);
    EXPECT_EQ(store.get_int("ADS_GDPR"), 3);
}

TEST(DataStartUp, AnUnusableStoreGetsNoWritesAndTheGamePlaysOnDefaults) {
    RecordingPrefs store;
    StoreScope scope(&store, SaveDataControl::eSTORE_STATE::Unusable);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.Load();
    EXPECT_TRUE(hub.IsSaveStoreUnusable());
    // An empty store would normally mean a first run, but this one cannot keep anything, so the
    // first-run save must not be attempted.
    EXPECT_FALSE(hub.IsFirstRun());
    EXPECT_TRUE(store.log.empty());
    EXPECT_TRUE(hub.GetStageOpen(0, 0));
    EXPECT_FLOAT_EQ(hub.GetBgmVolume(), 0.8f);
    EXPECT_EQ(hub.GetHowDailyType(), -1);
    EXPECT_EQ(hub.GetLastStageDif(4), 1);

    // Without any store every call is harmless and a save reports failure.
    SaveDataControl::SetStore(nullptr);
    scr_GameDataControl bare;
    bare.StartUpDataSet();
    bare.Load();
    // Without a store the save has to answer false, so that a caller can tell that nothing was
    // kept.
    EXPECT_FALSE(bare.Save());
    EXPECT_TRUE(bare.GetStageOpen(0, 0));
}

TEST(DataStartUp, MissingKeysOfAnExistingSaveReadAsTheirDefaults) {
    rt::MemoryPrefs store;
    // This single key is enough to make the store an existing save, so no first-run defaults are
    // written over it.
    store.set_int("Stage0_SubStage0_StageOpen", 1);
    StoreScope scope(&store);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.Load();
    // A missing key of an existing save reads as 0 here, not as the first-run value: a new game
    // has a volume of 0.8 and a daily type of -1. The last difficulty is 1 in both cases.
    EXPECT_FLOAT_EQ(hub.GetBgmVolume(), 0.0f);
    EXPECT_EQ(hub.GetHowDailyType(), 0);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(hub.GetLastStageDif(s), 1);

    // Booleans: any positive integer is true.
    const std::pair<int, bool> flags[] = {{2, true}, {1, true}, {0, false}, {-1, false}};
    for (auto [stored, expected] : flags) {
        store.set_int("Terms", stored);
        EXPECT_EQ(SaveDataControl::GetBool("Terms"), expected) << stored;
    }
}

TEST(DataStartUp, DeletingTheSaveLeavesAFreshFirstRunSave) {
    rt::MemoryPrefs store;
    StoreScope scope(&store);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    hub.AddCoinPoint(500);
    hub.SetStageOpen(3, 2, true);
    hub.AllSave();
    // Written to the store directly and not through the hub, to show that the deletion removes
    // keys the hub's own saves did not write.
    store.set_int("ADS_GDPR", 7);
    const int savesBefore = store.save_count();

    hub.SaveDataAllDelete();
    // The deletion resets the hub's records in memory as well. Otherwise the next save would bring
    // the old progress back.
    EXPECT_EQ(hub.GetCoinPoint(), 0);
    EXPECT_FALSE(hub.GetStageOpen(3, 2));
    // 373 is the number of keys of a first-run save, so the store was filled again after it was
    // emptied and nothing of the old one is left over.
    EXPECT_EQ(store.keys().size(), 373u);
    EXPECT_FALSE(store.has_key("ADS_GDPR"));
    EXPECT_GT(store.save_count(), savesBefore);
}

// Only the flush fails. Keys can still be set and read, so the hub works normally in memory and
// the failure shows in the saves' results.
class FailingPrefs : public rt::MemoryPrefs {
public:
    bool save() override { return false; }
};

TEST(DataStartUp, AFailedFlushIsReported) {
    FailingPrefs store;
    StoreScope scope(&store);
    scr_GameDataControl hub;
    hub.StartUpDataSet();
    EXPECT_FALSE(hub.ShopSave());
    EXPECT_FALSE(hub.StageSave(0, 0, 1));
    // The start-up, ShopSave and StageSave each add one failure.
    EXPECT_EQ(SaveDataControl::GetFailedSaveCount(), 3);  // the first-run flush included
}

TEST(DataStartUp, TheHubIsOneLongLivedInstance) {
    rt::World world;
    rt::Object* system = world.create("GameData");
    auto* hub = system->add<scr_GameDataControl>();
    ASSERT_EQ(scr_GameDataControl::Instance(), hub);
    hub->SetCoinPoint(77);

    // A scene that carries its own copy: the newcomer goes, the first instance and its records stay.
    rt::Object* copy = world.create("GameDataCopy");
    auto* second = copy->add<scr_GameDataControl>();
    // The newcomer knows at once that it is a duplicate, but its removal is only checked after the
    // next step of the world.
    EXPECT_TRUE(second->IsDuplicate());
    world.step(1.0f / 30.0f);
    EXPECT_EQ(scr_GameDataControl::Instance(), hub);
    EXPECT_EQ(scr_GameDataControl::Instance()->GetCoinPoint(), 77);

    world.destroy(system);
    // The destruction takes effect when the world steps, and the instance must be cleared with it,
    // so that no pointer to the destroyed hub is left.
    world.step(1.0f / 30.0f);
    EXPECT_FALSE(scr_GameDataControl::Exists());
}

}  // namespace
