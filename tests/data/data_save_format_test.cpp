// The save format, key by key. The expected rows below are spelled out from the format's own
// description (literal key texts, plain loops), independently of the game's key tables, so a key
// written with a wrong name, index form, kind, order or default shows up here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/game_data_control.h"
#include "data_test_support.h"

using data_test::BoolRow;
using data_test::FloatRow;
using data_test::IntRow;
using data_test::RecordingPrefs;
using data_test::Row;
using data_test::SaveRow;
using data_test::StoreScope;
using data_test::StringRow;

namespace {

using Rows = std::vector<Row>;

std::string N(int i) {
    return std::to_string(i);
}

// The left side is taken by value, so the caller's list stays as it was and an expression such as
// r = r + x works. Rows keep their order, which the comparisons depend on.
Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Names count from 1 while indexes count from 0, so index 1 is "Stage2" and index 5 is "StageEX".
// The numbered stage keys below use the bare index instead.
const std::vector<std::string> kStageNames = {"Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "StageEX"};
// "OP" takes index 0, so here index and stage number agree: 1 is "Stage1" and 6 is "TrueED".
const std::vector<std::string> kMovieNames = {"OP", "Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "TrueED"};

std::string PanelName(int level) {
    return level == 0 ? "NONE" : "RANK" + N(level);
}

// ---- Expected rows of a hub holding the first-run values ----------------------------------------

Rows DifficultyRows(int s, int u, int d) {
    // Yields 77 rows: two snapshots of 16 squares with two keys and a closing score, then two
    // flags and nine numbers.
    const std::string base = "Stage" + N(s) + "_SubStage" + N(u) + "_Difficult" + N(d);
    Rows r;
    for (int p = 0; p < 2; ++p) {
        // The two keys of a square alternate. Writing the 16 types first and the 16 cat flags
        // after them would fail at the second row.
        for (int n = 0; n < 16; ++n) {
            r.push_back(IntRow(base + "_Prev" + N(p) + "_PanelNo" + N(n) + "_ObjType", 0));
            r.push_back(BoolRow(base + "_Prev" + N(p) + "_PanelNo" + N(n) + "_IsCat", false));
        }
        r.push_back(IntRow(base + "_Prev" + N(p) + "_Score", 0));
    }
    r.push_back(BoolRow(base + "_AdsViewFlag", false));
    r.push_back(BoolRow(base + "_PlayFlag", false));
    // The boost counts come in a different order from the four CT counts before them. The rows are
    // compared by position, so this order is part of the expectation.
    for (const char* name : {"ChangeCT", "CleanCT", "LvUpCT", "BackCT", "BoostCountBack", "BoostCountClean",
                             "BoostCountLvUp", "BoostCountChange", "HighScore"}) {
        r.push_back(IntRow(base + "_" + name, 0));
    }
    return r;
}

Rows SubStageRows(int s, int u) {
    const std::string base = "Stage" + N(s) + "_SubStage" + N(u);
    // The first substage of the first stage is the one open at the start.
    const bool open = s == 0 && u == 0;
    // Key texts are spelled as they are stored, "CrearCount" included. Correcting a spelling here
    // would make the comparison fail, and changing it in the game as well would leave existing
    // saves unread under the old key.
    return {IntRow(base + "_CrearCount", 0), IntRow(base + "_FailedCount", 0), BoolRow(base + "_StageOpen", open),
            BoolRow(base + "_EasyOpen", false), BoolRow(base + "_HardOpen", false)};
}

Rows StageRow(int s) {
    return {IntRow("Stage" + N(s) + "_LastStageDif", 1)};
}

// Saving one difficulty also writes the keys of its substage and stage, which makes 77 + 5 + 1 =
// 83 rows.
Rows OneRecordRows(int s, int u, int d) {
    return DifficultyRows(s, u, d) + SubStageRows(s, u) + StageRow(s);
}

Rows AllStageRows() {
    Rows r;
    // This is not OneRecordRows repeated: the substage rows follow once after three difficulties,
    // and the stage row once after five substages.
    for (int s = 0; s < 5; ++s) {
        for (int u = 0; u < 5; ++u) {
            for (int d = 0; d < 3; ++d)
                r = r + DifficultyRows(s, u, d);
            r = r + SubStageRows(s, u);
        }
        r = r + StageRow(s);
    }
    return r;
}

Rows ShopRows() {
    return {IntRow("ChangeHaveNum", 0), IntRow("CleanHaveNum", 0), IntRow("LvUpHaveNum", 0),
            IntRow("BackHaveNum", 0),   IntRow("ViewAdsCT", 0),    StringRow("UseSkillBoxDateTime", "")};
}

Rows DailyRows() {
    // The quest type is the one number in this group whose first-run value is not 0.
    return {IntRow("HowQuestType", -1),    BoolRow("IsDailyView", false),   IntRow("DailyStage", 0),
            BoolRow("IsDailyPlay", false), BoolRow("IsDailyClear", false),  IntRow("DailyCat", 0),
            IntRow("HowDailyBonus", 0),    BoolRow("GetDailyBonus", false), IntRow("HowManyGet", 0),
            IntRow("MakePnlPattern", 0),   IntRow("UseSkiellType", 0),      IntRow("CDTrunPattern", 0),
            IntRow("PanelDataPattern", 0), IntRow("DailyQuestItemType", 0), IntRow("DailyQuestClearObjType", 0),
            BoolRow("DailyOpen", false)};
}

Rows SkillTutoRows() {
    Rows r;
    for (int i = 0; i < 4; ++i)
        r.push_back(BoolRow("IsSkillTutoClearNo_" + N(i), false));
    return r;
}

Rows RefileRows() {
    Rows r = {BoolRow("RefPlayFlag", false), IntRow("RefHighScore", 0), IntRow("RefScore", 0),
              IntRow("RefileIconType", 0)};
    for (int n = 0; n < 16; ++n)
        r.push_back(IntRow("PanelNo" + N(n) + "_RefObjType", 0));
    return r;
}

Rows AdventStageRows() {
    Rows r = {IntRow("AdventData1_AdventTotalScore", 0), IntRow("AdventData1_AdventScore", 0)};
    for (int n = 0; n < 16; ++n)
        r.push_back(IntRow("AdventData1_SquareData" + N(n) + "_ObjType", 0));
    return r;
}

Rows AdventCalendarRows() {
    // "HomeAdvType" belongs to the whole calendar and has no entry prefix. With two more single
    // keys and 25 items the group has 28 rows.
    Rows r = {IntRow("HomeAdvType", 0), IntRow("AdventData1_AdventMsg", 0), BoolRow("AdventData1_IsPlayData", false)};
    for (int i = 0; i < 25; ++i)
        r.push_back(IntRow("AdventData1_AdventTypeSaveData" + N(i) + "_AdventType", 0));
    return r;
}

Rows SetSaveDataRows() {
    Rows r = {BoolRow("Terms", false),
              BoolRow("Country", false),
              BoolRow("GDPRAccept", false),
              IntRow("Notice", 0),
              BoolRow("NoticeTodayView", false),
              BoolRow("NoticeNotView0", false),
              BoolRow("NoticeNotView1", false),
              BoolRow("ShopNewIcon", false),
              BoolRow("GalallyNewIcon", false),
              BoolRow("DailyNewIcon", false),
              StringRow("LoginDate", ""),
              IntRow("LogBonusType", 0),
              IntRow("CoinPoint", 0),
              IntRow("HomeCatType", 0),
              IntRow("ReviewState", 0),
              IntRow("LastPlayStage", 0),
              IntRow("LastPlaySubStage", 0),
              FloatRow("BgmVolume", 0.8f),
              FloatRow("SeVolume", 0.8f)};
    r = r + ShopRows();
    r.push_back(BoolRow("EndGalleryFirst", false));
    // The presents of all six stages come before the first panel unlock, so this loop and the next
    // cannot be merged without changing the order.
    for (const std::string& stage : kStageNames) {
        for (int l = 0; l < 15; ++l)
            r.push_back(BoolRow("IsPresent_" + stage + "_" + PanelName(l), false));
    }
    for (const std::string& stage : kStageNames) {
        for (int l = 0; l < 15; ++l)
            r.push_back(BoolRow("UnLockPanel_" + stage + "_" + PanelName(l), false));
    }
    for (const std::string& stage : kStageNames)
        r.push_back(BoolRow("UnLockAnim_" + stage, false));
    for (const std::string& movie : kMovieNames)
        r.push_back(BoolRow("GalleryGetMovPresent_" + movie, false));
    r = r + DailyRows();
    r.push_back(BoolRow("IsTutoClear", false));
    r = r + SkillTutoRows() + RefileRows();
    r.push_back(BoolRow("HardOpenPop", false));
    r.push_back(BoolRow("EasyOpenPop", false));
    // Ends with the calendar. The board rows are not part of this group and are added separately
    // where AllSave and AdventSave are expected.
    return r + AdventCalendarRows();
}

// What StageSave writes after its stage records: 6 shop rows, 4 single ones, 16 daily rows and the
// review state, 27 in total. "LastStage" occurs in no other group.
Rows StageSaveTail() {
    return ShopRows() +
           Rows{BoolRow("HardOpenPop", false), BoolRow("EasyOpenPop", false), IntRow("CoinPoint", 0),
                BoolRow("LastStage", false)} +
           DailyRows() + Rows{IntRow("ReviewState", 0)};
}

// Key counts from the index ranges: a play record has 2 snapshots of 16 squares with 2 keys each
// plus a score, and 11 single keys; a substage adds 5 keys and a stage 1.
constexpr int kDifficultyKeys = 2 * (16 * 2 + 1) + 11;
constexpr int kOneRecordKeys = kDifficultyKeys + 5 + 1;
// Worked through: 3 x 77 + 5 = 236 per substage, 5 x 236 + 1 = 1181 per stage, and 5 x 1181 =
// 5905.
constexpr int kAllStageKeys = 5 * (5 * (3 * kDifficultyKeys + 5) + 1);
// SetSaveData: 3 consent flags; Notice, NoticeTodayView and 2 NoticeNotView; 3 new-icon flags;
// LoginDate .. LastPlaySubStage (7); 2 volumes; 6 shop keys; EndGalleryFirst; gallery 6 stages x
// 15 levels x 2 flags + 6 unlock animations; 7 movies; 16 daily keys; IsTutoClear; 4 skill
// tutorials; refill 4 + 16 squares; 2 pop-up flags; advent calendar 1 + 2 + 25 items.
constexpr int kSetSaveDataKeys = 3 + 4 + 3 + 7 + 2 + 6 + 1 + (6 * 15 * 2 + 6) + 7 + 16 + 1 + 4 + (4 + 16) + 2 + 28;
// The advent board: total, run score and 16 squares.
constexpr int kAdventStageKeys = 2 + 16;

void ExpectSameRows(const Rows& actual, const Rows& expected) {
    // Comparing just the common length keeps the indexing valid when one list is shorter. The size
    // check at the end covers the rest.
    const std::size_t n = std::min(actual.size(), expected.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (actual[i] == expected[i]) continue;
        ADD_FAILURE() << "row " << i << ": wrote (" << actual[i].key << ", " << actual[i].kind << ", "
                      << actual[i].value << "), expected (" << expected[i].key << ", " << expected[i].kind << ", "
                      << expected[i].value << ")";
        // Stops at the first difference, because one missing or extra row shifts those after it
        // and would bury the cause in follow-up failures.
        return;
    }
    // The message is evaluated just when the sizes differ, so one list is longer than n and the
    // element picked exists. If the write log is the shorter one, the key shown is the first
    // missing row.
    EXPECT_EQ(actual.size(), expected.size())
        << "first extra row: " << (actual.size() > n ? actual[n].key : expected[n].key);
}

class DataSaveFormat : public ::testing::Test {
protected:
    // Member order matters: the scope takes the store's address, and destruction runs in reverse,
    // so hub and scope are gone before the store. GoogleTest builds a new fixture per test, so
    // each test starts with an empty store.
    RecordingPrefs store;
    StoreScope scope{&store};
    scr_GameDataControl hub;
};

// Checks the formulas against fixed totals and the row builders against the formulas, so a row
// dropped from a builder fails here as well as in the comparisons with the hub.
TEST_F(DataSaveFormat, ExpectedCountsMatchTheDescribedTotals) {
    EXPECT_EQ(kOneRecordKeys, 83);
    EXPECT_EQ(kAllStageKeys, 5905);
    EXPECT_EQ(kSetSaveDataKeys, 290);
    EXPECT_EQ(static_cast<int>(SetSaveDataRows().size()), kSetSaveDataKeys);
    EXPECT_EQ(static_cast<int>(AllStageRows().size()), kAllStageKeys);
    EXPECT_EQ(static_cast<int>(StageSaveTail().size()), 27);
}

TEST_F(DataSaveFormat, FirstStartWritesTheFirstRecordAndThePlayerKeysThenFlushes) {
    hub.StartUpDataSet();
    EXPECT_TRUE(hub.IsFirstRun());
    // The first record is stage 0, substage 0 at difficulty 1, the default difficulty. A single
    // flush follows the 83 + 290 rows.
    ExpectSameRows(store.log, OneRecordRows(0, 0, 1) + SetSaveDataRows() + Rows{SaveRow()});
    // Counts distinct keys, so it also shows that the two groups have no key in common.
    EXPECT_EQ(static_cast<int>(store.keys().size()), kOneRecordKeys + kSetSaveDataKeys);  // 373

    // The next start finds the marker and writes nothing.
    store.log.clear();
    scr_GameDataControl again;
    again.StartUpDataSet();
    EXPECT_FALSE(again.IsFirstRun());
    EXPECT_TRUE(store.log.empty());
    again.Load();
    EXPECT_FLOAT_EQ(again.GetBgmVolume(), 0.8f);
    EXPECT_EQ(again.GetHowDailyType(), -1);
    EXPECT_TRUE(again.GetStageOpen(0, 0));
    // "Stage3_LastStageDif" has not been written at this point, so the 1 is the default for an
    // absent key.
    EXPECT_EQ(again.GetLastStageDif(3), 1);
}

TEST_F(DataSaveFormat, EachCompositeWritesItsKeysInOrder) {
    hub.StartUpDataSet();
    hub.Load();

    struct Case {
        const char* name;
        std::function<void(scr_GameDataControl&)> run;
        Rows expected;
    };
    // A third StageSave argument of 3, one past the last difficulty, selects every record.
    // AdventSave(0) writes no keys and still flushes, while SetSaveData is the one case without a
    // flush row.
    const std::vector<Case> cases = {
        {"SetSaveData", [](auto& h) { h.SetSaveData(); }, SetSaveDataRows()},
        {"Save", [](auto& h) { h.Save(); }, SetSaveDataRows() + Rows{SaveRow()}},
        {"AllSave", [](auto& h) { h.AllSave(); },
         SetSaveDataRows() + AllStageRows() + AdventStageRows() + Rows{SaveRow()}},
        {"StageSave one record", [](auto& h) { h.StageSave(2, 4, 0); },
         OneRecordRows(2, 4, 0) + StageSaveTail() + Rows{SaveRow()}},
        {"StageSave every record", [](auto& h) { h.StageSave(0, 0, 3); },
         AllStageRows() + StageSaveTail() + Rows{SaveRow()}},
        {"AdventSave none", [](auto& h) { h.AdventSave(0); }, Rows{SaveRow()}},
        {"AdventSave winter", [](auto& h) { h.AdventSave(1); },
         AdventCalendarRows() + AdventStageRows() + Rows{SaveRow()}},
        {"SkillTutoSave", [](auto& h) { h.SkillTutoSave(); }, SkillTutoRows() + Rows{SaveRow()}},
        {"RefileStageSave", [](auto& h) { h.RefileStageSave(); },
         RefileRows() + Rows{IntRow("CoinPoint", 0)} + ShopRows() + Rows{SaveRow()}},
        {"OpenDifPopSave", [](auto& h) { h.OpenDifPopSave(); },
         Rows{BoolRow("HardOpenPop", false), BoolRow("EasyOpenPop", false), SaveRow()}},
        {"UnLockPanelSave", [](auto& h) { h.UnLockPanelSave(5, 0); },
         Rows{BoolRow("UnLockPanel_StageEX_NONE", false), SaveRow()}},
        {"ShopSave", [](auto& h) { h.ShopSave(); }, ShopRows() + Rows{IntRow("CoinPoint", 0), SaveRow()}},
        {"DailySave", [](auto& h) { h.DailySave(); }, DailyRows() + Rows{StringRow("LoginDate", ""), SaveRow()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one hub and store, so the log is emptied to hold just the writes of the
        // call being checked.
        store.log.clear();
        c.run(hub);
        ExpectSameRows(store.log, c.expected);
    }
    EXPECT_EQ(static_cast<int>(Rows(OneRecordRows(2, 4, 0) + StageSaveTail()).size()), 110);
}

TEST_F(DataSaveFormat, AllSaveLeavesEveryKeyButLastStage) {
    hub.StartUpDataSet();
    hub.Load();
    hub.AllSave();
    // The 373 keys of the first start are among those AllSave writes, so the total is 290 + 5905 +
    // 18 with nothing counted twice.
    EXPECT_EQ(static_cast<int>(store.keys().size()), kSetSaveDataKeys + kAllStageKeys + kAdventStageKeys);  // 6213
    EXPECT_FALSE(store.has_key("LastStage"));
    // Every other key this call writes exists already, so the total grows by exactly one.
    hub.StageSave(0, 0, 1);
    EXPECT_TRUE(store.has_key("LastStage"));
    EXPECT_EQ(static_cast<int>(store.keys().size()), kSetSaveDataKeys + kAllStageKeys + kAdventStageKeys + 1);
}

TEST_F(DataSaveFormat, EnumerationNamesAndValuesReachTheRightKeys) {
    hub.StartUpDataSet();
    // The indexes differ from one another and several are the last of their range, so swapped
    // arguments or a name table off by one would put the value under another key.
    hub.SetIsPresent(1, 5, true);
    hub.SetUnLockPanel(5, 14, true);
    hub.SetIsUnLockAnim(5, true);
    hub.SetIsGalleryGetMovPresent(6, true);
    hub.SetIsGalleryGetMovPresent(0, true);
    hub.SetAdventType(1, 24, 2);
    hub.SetObjectType(4, 3, 2, 1, 15, 13);
    hub.SetLastStageDif(4, 2);
    // Both saves are needed: Save covers the player and gallery keys but no stage record, and
    // StageSave writes the single record changed above.
    hub.Save();
    hub.StageSave(4, 3, 2);
    EXPECT_EQ(store.get_int("IsPresent_Stage2_RANK5"), 1);
    EXPECT_EQ(store.get_int("UnLockPanel_StageEX_RANK14"), 1);
    EXPECT_EQ(store.get_int("UnLockAnim_StageEX"), 1);
    EXPECT_EQ(store.get_int("GalleryGetMovPresent_TrueED"), 1);
    EXPECT_EQ(store.get_int("GalleryGetMovPresent_OP"), 1);
    EXPECT_EQ(store.get_int("AdventData1_AdventTypeSaveData24_AdventType"), 2);
    EXPECT_EQ(store.get_int("Stage4_SubStage3_Difficult2_Prev1_PanelNo15_ObjType"), 13);
    EXPECT_EQ(store.get_int("Stage4_LastStageDif"), 2);
}

}  // namespace
