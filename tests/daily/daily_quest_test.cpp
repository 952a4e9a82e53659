/*
 * Tests how a daily quest is drawn, stored and read back, with a fake hub standing in for the save
 * data and a scripted source for the random numbers. A draw writes plain integers into the hub.
 * Quest data, clear panel and scene are then worked out from those integers alone, so most tests
 * set the hub's fields directly and check what comes back. The draw tests compare the whole record
 * and the bound of each random call, which makes the order of the draws part of what is tested.
 * The last tests cover finding the hub: none present, one installed through a provider, and the
 * real one living in a world.
 */
#include "daily/daily_quest.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <vector>

#include "base/utils_control.h"
#include "data/game_data_control.h"
#include "runtime/world.h"

namespace {

using QT = DailyQuest::QUEST_TYPE;
using CO = DailyQuest::eCLEAROBJ_TYPE;
using GI = DailyQuest::eGETITEM_TYPE;

// The daily record and the progress queries the quest rules read.
struct FakeHub : DailyQuestHub {
    // A type of -1 means that no quest has been drawn yet, and asking for quest data then draws
    // one. The other fields start at 0, which is a valid stored value for each of them.
    int type = -1, clearObj = 0, item = 0, amount = 0, panelPattern = 0, skillPattern = 0, turnPattern = 0, layout = 0,
        stage = 0;
    std::set<int> openStages;  // stages whose first substage is open
    // Indexed directly by stage id, so only stages 0 to 4 may be asked for. NONE in every entry
    // means no stage has reached RANK8, and the draw then takes no random number for the stage.
    std::vector<ePANEL_LEVEL> unlocked = std::vector<ePANEL_LEVEL>(5, ePANEL_LEVEL::NONE);

    int GetHowDailyType() const override { return type; }
    void SetHowDailyType(int v) override { type = v; }
    int GetDailyClearObjType() const override { return clearObj; }
    void SetDailyClearObjType(int v) override { clearObj = v; }
    int GetDailyItemType() const override { return item; }
    void SetDailyItemType(int v) override { item = v; }
    int GetHowManyNum() const override { return amount; }
    void SetHowManyNum(int v) override { amount = v; }
    int GetPanelPatternType() const override { return panelPattern; }
    void SetPanelPatternType(int v) override { panelPattern = v; }
    int GetUseSkillType() const override { return skillPattern; }
    void SetUseSkillType(int v) override { skillPattern = v; }
    int GetCDTurnPatternType() const override { return turnPattern; }
    void SetCDTurnPatternType(int v) override { turnPattern = v; }
    int GetPanelDataPatternType() const override { return layout; }
    void SetPanelDataPatternType(int v) override { layout = v; }
    int GetWhereDailyStage() const override { return stage; }
    void SetWhereDailyStage(int v) override { stage = v; }
    bool GetStageOpen(eSTAGE_ID s, eSUBSTAGE_ID sub) const override {
        // A stage in the set counts as open through its first substage only; the other substages
        // report closed.
        return sub == eSUBSTAGE_ID::SubStage1 && openStages.count(ToInt(s)) != 0;
    }
    ePANEL_LEVEL GetUnLockMaxPanel(eSTAGE_ID s) const override { return unlocked[static_cast<std::size_t>(s)]; }

    // The order here must match the expectedRecord rows of the draw test, which are compared
    // element by element.
    std::vector<int> Record() const {
        return {type, clearObj, item, amount, panelPattern, skillPattern, turnPattern, layout, stage};
    }
};

// Hands out scripted values and notes the bound of every draw.
struct ScriptedRandom {
    std::deque<int> values;
    std::vector<int> maxes;
    // The returned function keeps a pointer to this object, so the object must outlive the quest
    // that uses it. The lower bound is ignored and the upper one is exclusive: a bound of 45 goes
    // with scripted values up to 44.
    DailyQuest::Random Fn() {
        return [this](int, int max) {
            maxes.push_back(max);
            // The bound has already been noted at this point, so a draw with nothing to choose
            // from still shows up in maxes but uses up no scripted value. A script that runs out
            // answers 0.
            if (max == 0 || values.empty()) return 0;
            const int v = values.front();
            values.pop_front();
            return v;
        };
    }
};

// The draws come in a fixed order: type, clear level, reward, the three patterns, then the stage
// if one has RANK8 unlocked. All three patterns are drawn whatever the type, so a Marge quest also
// stores a skill and a turn pattern.
TEST(DailyDraw, ScriptedDrawsFillTheRecord) {
    struct Case {
        const char* name;
        int previousType;
        std::set<int> openStages;
        std::vector<int> rankEightStages;
        std::vector<int> script;
        std::vector<int> expectedMaxes;
        std::vector<int> expectedRecord;  // type, clear, item, amount, 3 patterns, layout, stage
    };
    // The bound of the second draw shows which clear levels are possible: 45 for RANK5 alone, 75
    // with RANK6, 95 with RANK7 and 100 with RANK8. The scripted values sit on the edges: 44 still
    // gives RANK5, 45 gives RANK6, 94 gives RANK7 and 99 gives RANK8. In the second case the final
    // draw, 1 of 2, picks the second entry of the RANK8 stages 1 and 3, so stage 3 is stored.
    const std::vector<Case> cases = {
        // First draw, nothing beyond stage 1 open: the clear level still takes a draw.
        {"first day",
         -1,
         {},
         {},
         {2, 44, 55, 1, 2, 0},
         {4, 45, 100, 2, 3, 3},
         {ToInt(QT::Marge), ToInt(CO::RANK5), ToInt(GI::Back), 1, 1, 2, 0, 0, 0}},
        // Yesterday's type is drawn again until another comes; WithinTurn stops at RANK7.
        {"redraw and turn cap",
         1,
         {1, 2, 3},
         {1, 3},
         {1, 1, 3, 94, 50, 0, 1, 2, 1},
         {4, 4, 4, 95, 100, 2, 3, 3, 2},
         {ToInt(QT::WithinTurn), ToInt(CO::RANK7), ToInt(GI::Coin), 2000, 0, 1, 2, 0, 3}},
        {"all levels",
         3,
         {1, 2, 3},
         {0},
         {0, 99, 0, 0, 0, 0, 0},
         {4, 100, 100, 2, 3, 3, 1},
         {ToInt(QT::PanelCreate), ToInt(CO::RANK8), ToInt(GI::LvUp), 1, 0, 0, 0, 0, 0}},
        {"one later stage",
         0,
         {2},
         {},
         {1, 45, 95, 0, 0, 0},
         {4, 75, 100, 2, 3, 3},
         {ToInt(QT::SkillUse), ToInt(CO::RANK6), ToInt(GI::LvUp), 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FakeHub hub;
        hub.type = c.previousType;
        hub.layout = 2;  // a new draw always clears the start layout
        hub.openStages = c.openStages;
        for (int s : c.rankEightStages)
            hub.unlocked[static_cast<std::size_t>(s)] = ePANEL_LEVEL::RANK8;
        ScriptedRandom random;
        random.values.assign(c.script.begin(), c.script.end());
        DailyQuest(&hub, random.Fn()).SetNewDailyData();
        // A missing, extra or reordered draw fails here even when the record happens to come out
        // right.
        EXPECT_EQ(random.maxes, c.expectedMaxes) << c.name;
        EXPECT_EQ(hub.Record(), c.expectedRecord) << c.name;
    }
}

// Checks rules that must hold for any sequence of draws, with no later stage open and then with
// stages 1 to 3 open. The fixed seed keeps a failure repeatable.
TEST(DailyDraw, ManyDaysWithTheSharedGenerator) {
    rt::World world;  // whose random source the rules draw from
    UtilsControl::SetSeed(2024);
    for (const std::set<int>& open : {std::set<int>{}, std::set<int>{1, 2, 3}}) {
        FakeHub hub;
        hub.openStages = open;
        DailyQuest quest(&hub);
        std::set<int> levels;
        for (int day = 0; day < 400; ++day) {
            const int yesterday = hub.type;
            // An impossible amount, so that a draw which left the old reward amount in place would
            // be caught by the check below.
            hub.amount = -1;
            quest.SetNewDailyData();
            ASSERT_NE(hub.type, yesterday);
            ASSERT_GE(hub.type, 0);
            ASSERT_LT(hub.type, 4);
            levels.insert(hub.clearObj);
            // A reward row is never empty: the amount is always fresh.
            ASSERT_GT(hub.amount, 0);
            if (open.empty()) {
                ASSERT_EQ(hub.clearObj, ToInt(CO::RANK5));
            }
            if (hub.type == ToInt(QT::WithinTurn)) {
                ASSERT_NE(hub.clearObj, ToInt(CO::RANK8));
            }
            const auto q = quest.GetQuestData();
            ASSERT_TRUE(q.has_value());
            if (q->m_QuestType == QT::WithinTurn) {
                ASSERT_GT(q->m_Num, 0);
            }
        }
        // Over 400 days, all four clear levels must turn up once every stage is open; without
        // later stages RANK5 stays the only one.
        EXPECT_EQ(levels.size(), open.empty() ? 1u : 4u);
    }
}

TEST(DailyQuestData, BuiltFromTheStoredDraw) {
    struct Case {
        int type, clearObj, pattern;
        ePANEL_LEVEL clearPanel;
        ePANEL_LEVEL panelLevel;
        eSKILL_TYPE skill;
        int num, changeNum;
    };
    using PL = ePANEL_LEVEL;
    using SK = eSKILL_TYPE;
    // The pattern picks the variant within a quest type. For PanelCreate at RANK8, pattern 0 asks
    // for 18 RANK4 panels and pattern 1 for 9 RANK5 panels. For SkillUse it selects the skill, and
    // for WithinTurn the number of turns.
    const std::vector<Case> cases = {
        {ToInt(QT::PanelCreate), 3, 1, PL::RANK8, PL::RANK5, SK::None, 9, 0},
        {ToInt(QT::PanelCreate), 3, 0, PL::RANK8, PL::RANK4, SK::None, 18, 0},
        {ToInt(QT::PanelCreate), 1, 1, PL::RANK6, PL::RANK4, SK::None, 5, 0},
        {ToInt(QT::SkillUse), 2, 2, PL::RANK7, PL::NONE, SK::LvUp, 3, 0},
        {ToInt(QT::SkillUse), 3, 2, PL::RANK8, PL::NONE, SK::LvUp, 3, 0},
        {ToInt(QT::SkillUse), 1, 1, PL::RANK6, PL::NONE, SK::Clean, 3, 0},
        {ToInt(QT::Marge), 0, 0, PL::RANK5, PL::NONE, SK::None, 2, 0},
        {ToInt(QT::Marge), 3, 0, PL::RANK8, PL::NONE, SK::None, 5, 2},
        {ToInt(QT::WithinTurn), 2, 2, PL::RANK7, PL::NONE, SK::None, 100, 0},
        {ToInt(QT::WithinTurn), 0, 1, PL::RANK5, PL::NONE, SK::None, 28, 0},
        // A clear level outside the table plays as RANK5.
        {ToInt(QT::Marge), 9, 0, PL::RANK5, PL::NONE, SK::None, 2, 0},
        {ToInt(QT::SkillUse), -4, 0, PL::RANK5, PL::NONE, SK::Change, 2, 0},
    };
    for (const Case& c : cases) {
        FakeHub hub;
        hub.type = c.type;
        hub.clearObj = c.clearObj;
        // All three patterns get the same value, although only the one belonging to the quest type
        // may count. The rows with pattern 2 rely on this: 2 is outside the two panel patterns a
        // draw can give, yet SkillUse and WithinTurn must still build.
        hub.panelPattern = hub.skillPattern = hub.turnPattern = c.pattern;
        const auto q = DailyQuest(&hub).GetQuestData();
        ASSERT_TRUE(q.has_value()) << c.type << "/" << c.clearObj;
        EXPECT_EQ(ToInt(q->m_QuestType), c.type);
        EXPECT_EQ(q->m_ClearPanel, c.clearPanel) << c.type << "/" << c.clearObj;
        EXPECT_EQ(q->m_PanelLevel, c.panelLevel) << c.type << "/" << c.clearObj;
        EXPECT_EQ(q->m_SkillType, c.skill) << c.type << "/" << c.clearObj;
        EXPECT_EQ(q->m_Num, c.num) << c.type << "/" << c.clearObj;
        EXPECT_EQ(q->m_ChangeHaveNum, c.changeNum) << c.type << "/" << c.clearObj;
        EXPECT_TRUE(q->m_PanelData.empty());
    }
}

// A bad layout falls back to the default panels, while a bad type or a bad pattern for the type
// gives no quest at all. The type -2 shows that only -1 asks for a new draw; other negative values
// are rejected.
TEST(DailyQuestData, StartLayoutsAndStoredValuesThatNameNoQuest) {
    FakeHub hub;
    hub.type = ToInt(QT::Marge);
    hub.layout = 2;
    auto q = DailyQuest(&hub).GetQuestData();
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->m_PanelData,
              (std::vector<DailyStartPanel>{{ePANEL_LEVEL::RANK1, false, 12}, {ePANEL_LEVEL::RANK2, true, 15}}));
    hub.layout = 7;  // unknown layout: the default start panels
    EXPECT_TRUE(DailyQuest(&hub).GetQuestData()->m_PanelData.empty());

    struct Bad {
        int type, panelPattern, skillPattern, turnPattern;
    };
    for (const Bad& b : std::vector<Bad>{{7, 0, 0, 0}, {-2, 0, 0, 0}, {0, 5, 0, 0}, {1, 0, -1, 0}, {3, 0, 0, 3}}) {
        FakeHub bad;
        bad.type = b.type;
        bad.panelPattern = b.panelPattern;
        bad.skillPattern = b.skillPattern;
        bad.turnPattern = b.turnPattern;
        EXPECT_FALSE(DailyQuest(&bad).GetQuestData().has_value()) << b.type;
    }
}

TEST(DailyQuestData, NoQuestYetDrawsOne) {
    FakeHub hub;
    ScriptedRandom random;
    // In draw order: type 3 is WithinTurn, clear level 0 is RANK5, reward 49 is Clear, the panel
    // and skill patterns are 0, and turn pattern 2 at RANK5 gives 30 turns.
    random.values = {3, 0, 49, 0, 0, 2};
    const auto q = DailyQuest(&hub, random.Fn()).GetQuestData();
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->m_QuestType, QT::WithinTurn);
    EXPECT_EQ(q->m_Num, 30);
    EXPECT_EQ(hub.type, ToInt(QT::WithinTurn));
    EXPECT_EQ(hub.item, ToInt(GI::Clear));
}

TEST(DailyScene, ClearPanelAndSceneFromTheStoredValues) {
    FakeHub hub;
    DailyQuest quest(&hub);
    // Stored values 0 to 3 map to RANK5 to RANK8; anything outside falls back to RANK5.
    const std::vector<std::pair<int, ePANEL_LEVEL>> clear = {{-1, ePANEL_LEVEL::RANK5},
                                                             {0, ePANEL_LEVEL::RANK5},
                                                             {2, ePANEL_LEVEL::RANK7},
                                                             {3, ePANEL_LEVEL::RANK8},
                                                             {4, ePANEL_LEVEL::RANK5}};
    for (const auto& [stored, level] : clear) {
        hub.clearObj = stored;
        EXPECT_EQ(quest.GetClearPanel(), level) << stored;
    }
    // A clear-level table given a quest answers the quest's level for a daily board.
    scr_02_00_FieldClearData table;
    table.m_DailyQuest = std::make_unique<DailyQuest>(&hub);
    hub.clearObj = 2;
    EXPECT_EQ(table.GetClearTutoPanel(eSTAGE_TYPE::DAILY), ePANEL_LEVEL::RANK7);
    // A stored stage from 0 to 4 gives scene 12 plus the stage, and values outside that range open
    // the first stage's scene.
    const std::vector<std::pair<int, int>> scenes = {{-1, 12}, {0, 12}, {1, 13}, {4, 16}, {5, 12}};
    for (const auto& [stored, scene] : scenes) {
        hub.stage = stored;
        EXPECT_EQ(DailyQuest::CallDailyStage(&hub), scene) << stored;
    }
}

TEST(DailyScene, WithoutAHubNothingIsDrawn) {
    rt::World world;  // no game data hub in it
    ScriptedRandom random;
    DailyQuest quest(nullptr, random.Fn());
    quest.SetNewDailyData();
    EXPECT_FALSE(quest.GetQuestData().has_value());
    EXPECT_EQ(quest.GetClearPanel(), ePANEL_LEVEL::RANK5);
    EXPECT_EQ(quest.GetQuestTyoe(), QT::None);
    EXPECT_EQ(quest.GetClearObj(QT::Marge), CO::RANK5);
    EXPECT_EQ(DailyQuest::CallDailyStage(), DailyQuest::kSceneStage1Daily);
    // The draw must stop before its first random call when there is no hub to write to.
    EXPECT_TRUE(random.maxes.empty());

    // Instances made without a hub find the installed one.
    FakeHub hub;
    // Both values differ from the answers given without a hub, so RANK6 and scene 14 can only come
    // from the installed one.
    hub.stage = 2;
    hub.clearObj = 1;
    DailyQuest::SetHubProvider([&hub]() -> DailyQuestHub* { return &hub; });
    EXPECT_EQ(DailyQuest().GetClearPanel(), ePANEL_LEVEL::RANK6);
    EXPECT_EQ(DailyQuest::CallDailyStage(), 14);
}

TEST(DailyScene, DrawsIntoTheGameDataHub) {
    rt::World world;
    auto* hub = world.create("GameData")->add<scr_GameDataControl>();
    hub->StartUpDataSet();
    for (int stage = 1; stage <= 3; ++stage)
        hub->SetStageOpen(stage, 0, true);
    for (int level = 1; level <= 8; ++level)
        hub->SetUnLockPanel(3, level, true);

    UtilsControl::SetSeed(11);
    DailyQuest quest;
    for (int day = 0; day < 20; ++day) {
        const int yesterday = hub->GetHowDailyType();
        quest.SetNewDailyData();
        EXPECT_NE(hub->GetHowDailyType(), yesterday);
        EXPECT_EQ(hub->GetWhereDailyStage(), 3);  // the only stage at gallery level RANK8
        EXPECT_EQ(DailyQuest::CallDailyStage(), DailyQuest::kSceneStage1Daily + 3);
        ASSERT_TRUE(quest.GetQuestData().has_value());
        EXPECT_EQ(quest.GetQuestData()->m_ClearPanel, quest.GetClearPanel());
    }
    // The quest used this hub for 20 days. Once the hub's object is gone, the same instance must
    // answer with no quest rather than go on using the hub it found before.
    world.destroy(hub->object());
    world.step(0.0f);
    EXPECT_FALSE(quest.GetQuestData().has_value());
}

}  // namespace
