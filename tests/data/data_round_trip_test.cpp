// Everything the hub stores comes back unchanged, and nothing a stored file holds can put a value
// out of range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "data/game_data_control.h"
#include "data/save_schema.h"
#include "data_test_support.h"

using data_test::StoreScope;

namespace {

// Gives every stored field of the record a value that differs from its default and (as far as the
// field's range allows) from its neighbours, walking the record itself rather than the key tables.
void FillStoredFields(UserSaveDataI& v) {
    // One counter feeds the three helpers below, so adding or removing a helper call shifts the
    // value of each helper-filled field after it. That does no harm while values stay in range,
    // because the test compares whole records and not particular numbers.
    int c = 0;
    auto num = [&c] { return ++c; };  // distinct counts and scores
    // Both bounds are inclusive, since the remainder runs from 0 to hi - lo. For in(1, 14), a
    // counter that reaches 28 gives 1 + 0 = 1 and one that reaches 41 gives 1 + 13 = 14.
    auto in = [&c](int lo, int hi) { return lo + (++c % (hi - lo + 1)); };
    // False when the counter lands on a multiple of three, so consecutive calls give two trues to
    // one false. Neighbouring flags therefore often differ, which lets two swapped keys show up.
    auto flag = [&c] { return (++c % 3) != 0; };

    v.m_IsTerms = true;
    v.m_IsCountry = flag();
    v.m_IsGDPRAccept = true;
    v.m_NoticeTodayView = true;
    v.m_Notice = 3;
    v.m_NoticeNotView = {true, false};
    v.m_IsShopNewIcon = true;
    v.m_IsGalallyNewIcon = false;
    v.m_IsDailyNewIcon = true;
    v.m_LoginDate = "2026/12/23 04:05:06";
    v.m_LogBonusType = 2;
    // The fixed values must lie inside the ranges the load accepts, or they would come back
    // altered and the comparison would fail. 9999998 is one below the total that larger coin
    // amounts are cut to, and cat type 5 is the last before 6, which loads as 0.
    v.m_CoinPoint = 9999998;
    v.m_HomeCatType = 5;
    v.m_ReviewState = 2;
    v.m_LastPlayMainStage = 3;
    v.m_LastPlaySubStage = 4;
    v.m_IsHardLastStageClear = true;
    for (StageSaveData& stage : v.m_StageSaveData) {
        stage.m_LastStageDif = in(0, 1) * 2;  // Easy or Hard, never the default Normal
        for (SubStageSaveData& sub : stage.m_SubStageData) {
            sub.m_ClearCount = num();
            sub.m_FailedCount = num();
            sub.m_IsStageOpen = flag();
            sub.m_IsEasyOpen = flag();
            sub.m_IsHardOpen = flag();
            // With the 5 x 5 x 3 x 2 x 16 layout of the format the counter ends a little above
            // 5900, so these products stay near 41000 at most, far below the 9999999 at which a
            // stored high score is cut.
            for (HighScoreStageData& best : sub.m_HighScoreStageData)
                best.m_HighScore = num() * 7;
            for (LevelStageData& play : sub.m_LevelStageData) {
                play.m_AdsGatherPnl = flag();
                play.m_PlayFlag = flag();
                play.m_ChangeCT = num();
                play.m_CleanCT = num();
                play.m_LvUpCT = num();
                play.m_BackCT = num();
                play.m_BoostSkillCountChange = num();
                play.m_BoostSkillCountLvUp = num();
                play.m_BoostSkillCountClean = num();
                play.m_BoostSkillCountBack = num();
                for (EachMoveData& snap : play.m_EachMoveData) {
                    snap.m_Score = num() * 11;
                    for (SquareData& sq : snap.m_SquareData) {
                        // Starts at 1 because 0 is the default, so a square that was not stored
                        // would be noticed. Ends at 14 because a stored 15 loads as 0.
                        sq.m_ObjType = in(1, 14);
                        sq.m_IsCat = flag();
                    }
                }
            }
        }
    }
    // The flag helper could hand this field false if the calls before it change. The load turns a
    // stored 0 here into 1, so a false would make the two records differ although saving works.
    v.m_StageSaveData[0].m_SubStageData[0].m_IsStageOpen = true;  // always open once loaded
    v.m_RefileSaveData.m_PlayFlag = true;
    v.m_RefileSaveData.m_HighScore = 123456;
    v.m_RefileSaveData.m_Score = 65432;
    v.m_RefileSaveData.m_RefileIconType = 3;
    for (SquareData& sq : v.m_RefileSaveData.m_SquareData)
        sq.m_ObjType = in(1, 10);
    // 0.25 and 0.625 have exact binary forms, differ from the first-run 0.8 and differ from each
    // other, so exact comparison is fair and two swapped volume keys would be caught.
    v.m_OptionSaveData.m_BGMVolume = 0.25f;
    v.m_OptionSaveData.m_SEVolume = 0.625f;
    v.m_ShopSaveData.m_ChangeHaveNum = 11;
    v.m_ShopSaveData.m_CleanHaveNum = 22;
    v.m_ShopSaveData.m_LvUpHaveNum = 33;
    v.m_ShopSaveData.m_BackHaveNum = 99999;
    // This count has to come back negative. A load that raised it to 0, as it does for coins and
    // the back item count, would fail the comparison.
    v.m_ShopSaveData.m_ViewAdsCT = -4;
    v.m_ShopSaveData.m_str_useSkillBoxDateTime = "12/23/2026 13:14:15";
    v.m_b_isEndGalleryFirst = true;
    for (GallerySaveData& gallery : v.m_GallerySaveData) {
        gallery.m_IsUnLockAnim = flag();
        for (GalleryPanelSaveData& panel : gallery.m_PanelSaveData) {
            panel.m_IsUnLockPanel = flag();
            panel.m_IsGetPresent = flag();
        }
    }
    // Even positions are true and odd ones false, so with the seven movies of the format the
    // pattern is 1010101 and a shift by one place changes every entry.
    for (std::size_t i = 0; i < v.m_GalleryGetMovPresent.size(); ++i)
        v.m_GalleryGetMovPresent[i] = i % 2 == 0;
    // The indexes below stay inside their ranges: quest type 3 and daily stage 4 are the highest
    // the range checks further down admit. Larger ones load as the fallback, for example 9 as -1
    // and 5 as 0.
    DailySaveData& daily = v.m_DailySaveData;
    daily.m_HowQuestType = 3;
    daily.m_ClearObjType = 2;
    daily.m_ItemType = 4;
    daily.m_HowManyGet = 3000;
    daily.m_MakePnlPattern = 1;
    daily.m_UseSkiellType = 2;
    daily.m_CDTrunPattern = 1;
    daily.m_PanelDataPattern = 2;
    daily.m_IsDailyOpen = true;
    daily.m_DailyStage = 4;
    daily.m_IsDailyView = true;
    daily.m_IsDailyPlay = false;
    daily.m_IsDailyClear = true;
    daily.m_DailyCat = 3;
    daily.m_HowDailyBonus = 7;
    daily.m_IsGetDailyBonus = true;
    v.m_IsTutoClear = true;
    v.m_SkillTutoClear = {true, false, true, true};
    v.m_IsHardOpenPop = true;
    v.m_IsEasyOpenPop = false;
    v.m_AdventSaveData.m_HomeAdvType = 1;
    // The format has keys for entry 1 alone. A value put in another entry would not be written,
    // and the loaded record would then differ from the saved one.
    AdventData& advent = v.m_AdventSaveData.m_AdventData[1];
    for (AdventTypeSaveData& item : advent.m_AdventTypeSaveData)
        item.m_AdventType = in(1, 2);
    advent.m_AdventMsg = 2;
    advent.m_AdventTotalScore = 9999999;
    advent.m_AdventScore = 4321;
    for (AdventPnlData& sq : advent.m_SquareData)
        sq.m_ObjType = in(1, 10);
    advent.m_IsPlayData = true;
}

// The keys whose values differ between two records, for a readable failure.
std::vector<std::string> DifferingKeys(const UserSaveDataI& a, const UserSaveDataI& b) {
    // Differences are found by saving both records into separate stores and comparing what was
    // written, so a failure can be reported under the key's own name and not just as two unequal
    // records.
    rt::MemoryPrefs sa, sb;
    // The pairs hold copies of the records, and the scope ends with each turn of the loop, so the
    // second hub writes to its own store.
    for (auto [record, store] : {std::pair{a, &sa}, std::pair{b, &sb}}) {
        StoreScope scope(store);
        scr_GameDataControl h;
        h.m_UserSaveData = record;
        h.AllSave();
        // AllSave leaves out "LastStage", so a difference in that flag would go unreported without
        // this call.
        h.StageSave(0, 0, 0);
    }
    std::vector<std::string> out;
    // Walking one store's keys is enough because both hubs ran the same two saves.
    for (const std::string& key : sa.keys()) {
        // The kind is part of the comparison, so an int 1 and a float 1.0 under the same key count
        // as different.
        const bool same = sa.kind_of(key) == sb.kind_of(key) && sa.get_int(key) == sb.get_int(key) &&
                          sa.get_float(key) == sb.get_float(key) && sa.get_string(key) == sb.get_string(key);
        if (!same) out.push_back(key);
    }
    return out;
}

TEST(DataRoundTrip, EveryStoredFieldSurvivesSaveAndLoad) {
    // Declared before the scope that points to it, so it is destroyed after that scope and after
    // both hubs.
    rt::MemoryPrefs store;
    StoreScope scope(&store);

    scr_GameDataControl first;
    first.StartUpDataSet();
    // Filling follows start-up, which on an empty store writes the first-run values. AllSave then
    // replaces those with the filled ones.
    FillStoredFields(first.m_UserSaveData);
    // Guards the final comparison: if filling changed nothing, or the equality operator ignored
    // its input, loading plain defaults would pass as well.
    EXPECT_FALSE(first.m_UserSaveData == UserSaveDataI{});
    first.AllSave();
    first.StageSave(0, 0, 0);  // "LastStage" is written only here

    // A fresh hub shares nothing with the first but the store, so whatever it holds after Load was
    // read back from stored keys.
    scr_GameDataControl second;
    second.StartUpDataSet();
    // A start taken for a first run would write the default rows over the filled values before
    // Load could read them.
    EXPECT_FALSE(second.IsFirstRun());
    second.Load();
    EXPECT_TRUE(second.m_UserSaveData == first.m_UserSaveData);
    // Runs the slower key comparison just on a mismatch. A field that has no key at all fails the
    // check above but is not named here, since this compares stored keys.
    if (!(second.m_UserSaveData == first.m_UserSaveData)) {
        for (const std::string& key : DifferingKeys(first.m_UserSaveData, second.m_UserSaveData)) {
            ADD_FAILURE() << "differs after loading: " << key;
        }
    }
}

// ---- Hostile stored values ----------------------------------------------------------------------

using Stored = std::variant<int, float, std::string>;

// Exactly one branch runs, as get_if gives null for the alternatives not held. The value keeps its
// own kind, which matters because a value of the wrong kind loads as the default: an int 3 under
// "SeVolume" gives the first-run volume.
void Put(rt::PreferenceStore& store, const std::string& key, const Stored& value) {
    if (auto* i = std::get_if<int>(&value)) store.set_int(key, *i);
    if (auto* f = std::get_if<float>(&value)) store.set_float(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) store.set_string(key, *s);
}

TEST(DataHostileLoad, StoredValuesAreBroughtIntoRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;
        Stored stored;
        // Returning double lets one expected column serve ints, flags and volumes. A flag reads as
        // 0 or 1, and integers up to 9999999 are exact in a double.
        std::function<double(const scr_GameDataControl&)> read;
        double expected;
    };
    // Two policies show in the rows. Amounts and finite or infinite volumes are cut to the nearest
    // limit, so coins of INT_MAX become 9999999 and a volume of 7.0 becomes 1.0. Indexes outside
    // their range fall back to a default instead: an object type of 15 becomes 0, not 14, and a
    // last difficulty of 7 becomes 1.
    const std::vector<Case> cases = {
        {"Stage0_SubStage0_Difficult1_Prev0_PanelNo3_ObjType", 15,
         [](auto& h) { return h.GetObjectType(0, 0, 1, 0, 3); }, 0},
        {"Stage0_SubStage0_Difficult1_Prev1_PanelNo3_ObjType", -1,
         [](auto& h) { return h.GetObjectType(0, 0, 1, 1, 3); }, 0},
        {"Stage1_SubStage2_Difficult0_Prev0_Score", -7, [](auto& h) { return h.GetScore(1, 2, 0, 0); }, 0},
        {"Stage1_SubStage2_Difficult0_HighScore", INT_MAX, [](auto& h) { return h.GetHighScore(1, 2, 0); }, 9999999},
        {"Stage1_SubStage2_Difficult0_BackCT", INT_MIN, [](auto& h) { return h.GetBackCTCount(1, 2, 0); }, 0},
        {"Stage1_SubStage2_CrearCount", -2, [](auto& h) { return h.GetStageClearCount(1, 2); }, 0},
        {"Stage2_LastStageDif", 7, [](auto& h) { return h.GetLastStageDif(2); }, 1},
        {"Stage2_LastStageDif", -1, [](auto& h) { return h.GetLastStageDif(2); }, 1},
        {"Stage3_LastStageDif", std::string("2"), [](auto& h) { return h.GetLastStageDif(3); }, 1},
        {"LastPlayStage", 9, [](auto& h) { return h.GetLastPlayStage(); }, 0},
        {"LastPlayStage", 5, [](auto& h) { return h.GetLastPlayStage(); }, 0},
        {"LastPlaySubStage", 2.0f, [](auto& h) { return h.GetLastPlaySubStage(); }, 0},
        {"CoinPoint", -5, [](auto& h) { return h.GetCoinPoint(); }, 0},
        {"CoinPoint", INT_MAX, [](auto& h) { return h.GetCoinPoint(); }, 9999999},
        {"CoinPoint", std::string("lots"), [](auto& h) { return h.GetCoinPoint(); }, 0},
        {"BackHaveNum", -3, [](auto& h) { return h.GetBackSkillHave(); }, 0},
        {"LvUpHaveNum", 100000, [](auto& h) { return h.GetLvUpSkillHave(); }, 99999},
        // A volume that cannot be read plays at the first-run volume rather than silencing the game.
        {"BgmVolume", nan, [](auto& h) { return h.GetBgmVolume(); }, kFirstRunVolume},
        {"BgmVolume", 7.0f, [](auto& h) { return h.GetBgmVolume(); }, 1.0},
        {"BgmVolume", std::string("0.5"), [](auto& h) { return h.GetBgmVolume(); }, kFirstRunVolume},
        {"SeVolume", -inf, [](auto& h) { return h.GetSeVolume(); }, 0.0},
        {"SeVolume", 3, [](auto& h) { return h.GetSeVolume(); }, kFirstRunVolume},
        {"HomeCatType", std::string("abc"), [](auto& h) { return h.GetHomeCatType(); }, 0},
        {"HomeCatType", 6, [](auto& h) { return h.GetHomeCatType(); }, 0},
        {"LogBonusType", 4, [](auto& h) { return h.GetLogBonusType(); }, 0},
        {"ReviewState", -1, [](auto& h) { return h.GetReviewState(); }, 0},
        {"HowQuestType", 9, [](auto& h) { return h.GetHowDailyType(); }, -1},
        {"DailyStage", 5, [](auto& h) { return h.GetWhereDailyStage(); }, 0},
        {"DailyQuestClearObjType", 4, [](auto& h) { return h.GetDailyClearObjType(); }, 0},
        {"CDTrunPattern", 3, [](auto& h) { return h.GetCDTurnPatternType(); }, 0},
        {"RefileIconType", -1, [](auto& h) { return h.GetRefileIconType(); }, 0},
        {"PanelNo2_RefObjType", 99, [](auto& h) { return h.GetRefObjType(2); }, 0},
        {"HomeAdvType", 2, [](auto& h) { return h.GetAdventHome(); }, 0},
        {"AdventData1_AdventTypeSaveData3_AdventType", 3, [](auto& h) { return h.GetAdventType(1, 3); }, 0},
        {"AdventData1_AdventTotalScore", -100, [](auto& h) { return h.GetAdventTotalScore(1); }, 0},
        {"AdventData1_SquareData0_ObjType", 15, [](auto& h) { return h.GetAdventObjType(1, 0); }, 0},
        {"Terms", 5, [](auto& h) { return h.GetIsTerms(); }, 1},
        {"Terms", -1, [](auto& h) { return h.GetIsTerms(); }, 0},
        {"Terms", std::string("1"), [](auto& h) { return h.GetIsTerms(); }, 0},
        {"Stage0_SubStage0_StageOpen", 0, [](auto& h) { return h.GetStageOpen(0, 0); }, 1},
        {"LoginDate", 20261223, [](auto& h) { return static_cast<double>(h.GetLoginDate().size()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        rt::MemoryPrefs store;
        // On a first run start-up writes default rows, which would replace the value under test
        // before it is loaded.
        store.set_int("Stage0_SubStage0_StageOpen", 1);  // an existing save
        // Comes after the marker so that the "Stage0_SubStage0_StageOpen" case can overwrite it
        // with 0.
        Put(store, c.key, c.stored);
        StoreScope scope(&store);
        scr_GameDataControl hub;
        hub.StartUpDataSet();
        hub.Load();
        // A NaN that slipped through the load would fail here too, since NaN compares equal to
        // nothing.
        EXPECT_DOUBLE_EQ(c.read(hub), c.expected);
    }
}

// Every key of the format holding an extreme value of every kind: the load keeps every index
// inside its table (the sanitizer build turns any stray index into a failure).
TEST(DataHostileLoad, ExtremeValuesInEveryKeyLoadIntoRange) {
    // The list mixes kinds as well as sizes, so integer keys also receive floats and text. 1000 is
    // an ordinary amount but lies past the end of the index ranges checked below.
    const std::vector<Stored> extremes = {INT_MIN,
                                          INT_MAX,
                                          -1,
                                          1000,
                                          std::numeric_limits<float>::quiet_NaN(),
                                          -std::numeric_limits<float>::infinity(),
                                          std::string("\x01garbage")};
    for (const Stored& value : extremes) {
        rt::MemoryPrefs store;
        for (int g = 0; g < ToInt(save_schema::Group::nMax); ++g) {
            save_schema::KeyIndex index;
            index.s = 1, index.u = 2, index.d = 0, index.t = 1, index.g = 2, index.l = 3;
            save_schema::ForEachKey(static_cast<save_schema::Group>(g), index,
                                    [&](const std::string& key) { Put(store, key, value); });
        }
        StoreScope scope(&store);
        scr_GameDataControl hub;
        hub.StartUpDataSet();
        hub.Load();
        // The checks on this reference read the record directly, so a range has to hold in memory
        // and not merely in what a getter returns.
        const UserSaveDataI& v = hub.m_UserSaveData;
        EXPECT_TRUE(v.m_LastPlayMainStage >= 0 && v.m_LastPlayMainStage < 5);
        EXPECT_TRUE(v.m_LastPlaySubStage >= 0 && v.m_LastPlaySubStage < 5);
        EXPECT_TRUE(v.m_CoinPoint >= 0 && v.m_CoinPoint <= 9999999);
        EXPECT_TRUE(v.m_LogBonusType >= 0 && v.m_LogBonusType < 4);
        EXPECT_TRUE(v.m_HomeCatType >= 0 && v.m_HomeCatType < 6);
        EXPECT_TRUE(v.m_ReviewState >= 0 && v.m_ReviewState < 3);
        EXPECT_TRUE(v.m_RefileSaveData.m_RefileIconType >= 0 && v.m_RefileSaveData.m_RefileIconType < 4);
        EXPECT_TRUE(v.m_DailySaveData.m_DailyStage >= 0 && v.m_DailySaveData.m_DailyStage < 5);
        // The lower bound is -1 because that is the first-run quest type, a legal value here and
        // not a stray index.
        EXPECT_TRUE(v.m_DailySaveData.m_HowQuestType >= -1 && v.m_DailySaveData.m_HowQuestType < 4);
        EXPECT_TRUE(v.m_AdventSaveData.m_HomeAdvType >= 0 && v.m_AdventSaveData.m_HomeAdvType < 2);
        EXPECT_FALSE(std::isnan(v.m_OptionSaveData.m_BGMVolume));
        // Both comparisons are false for NaN, so this line rejects NaN along with volumes outside
        // 0 to 1.
        EXPECT_TRUE(v.m_OptionSaveData.m_SEVolume >= 0.0f && v.m_OptionSaveData.m_SEVolume <= 1.0f);
        for (int s = 0; s < 5; ++s) {
            const int dif = hub.GetLastStageDif(s);
            EXPECT_TRUE(dif >= 0 && dif < 3);
            for (int u = 0; u < 5; ++u) {
                for (int d = 0; d < 3; ++d) {
                    EXPECT_GE(hub.GetBackCTCount(s, u, d), 0);
                    for (int p = 0; p < 2; ++p) {
                        for (int n = 0; n < 16; ++n) {
                            const int level = hub.GetObjectType(s, u, d, p, n);
                            // ASSERT leaves the test at the first bad square instead of reporting
                            // up to 5 x 5 x 3 x 2 x 16 = 2400 of them, and so skips the remaining
                            // extremes. The indexes print without separators: 1, 2, 0, 0, 3
                            // appears as 12003.
                            ASSERT_TRUE(level >= 0 && level <= 14) << s << u << d << p << n;
                        }
                    }
                }
            }
        }
        for (int n = 0; n < 16; ++n)
            EXPECT_TRUE(hub.GetRefObjType(n) >= 0 && hub.GetRefObjType(n) <= 14);
        for (int i = 0; i < 25; ++i)
            EXPECT_TRUE(hub.GetAdventType(1, i) >= 0 && hub.GetAdventType(1, i) < 3);
        // Counts have no table to index, so the check is just that none of the five skill numbers
        // reports a negative amount.
        for (int st : {0, 1, 2, 3, 4})
            EXPECT_GE(hub.GetSkillHave(st), 0);
    }
}

}  // namespace
