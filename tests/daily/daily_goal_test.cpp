// The goal counter of the daily quests and the judgement of the move that reaches the target,
// played on boards of the model: each quest type met, missed at the target and (for turns) run
// out, with the counter after every move.
#include "daily/daily_goal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "daily/field_daily_ui_control.h"
#include "daily/pnl_tuto_daily_manager.h"

namespace {

using QT = DailyQuest::QUEST_TYPE;
using V = DailyGoal::eVERDICT;
using Dir = BoardModel::eDIR_LIST;
using Quest = DailyQuest::QuestData;

Quest MakeQuest(QT type, int num, ePANEL_LEVEL target, ePANEL_LEVEL level = ePANEL_LEVEL::NONE) {
    Quest q;
    q.m_QuestType = type;
    q.m_Num = num;
    q.m_ClearPanel = target;
    q.m_PanelLevel = level;
    return q;
}

// A row of the board (the top row, cells 0, 4, 8, 12) and nothing else.
BoardModel Row(std::initializer_list<int> levels) {
    BoardModel b;
    int column = 0;
    for (int level : levels) {
        if (level > 0) b.Place(BoardModel::Index(column, 0), static_cast<ePANEL_LEVEL>(level), false);
        ++column;
    }
    return b;
}

struct Step {
    std::vector<int> row;  // the top row before the move (a fresh board each step)
    int counterAfter;
    V verdict;
};
struct GoalCase {
    const char* name;
    Quest quest;
    std::vector<Step> steps;  // each swiped Left
    bool metAtEnd;
};

class DailyGoalTable : public ::testing::TestWithParam<GoalCase> {};

TEST_P(DailyGoalTable, CountsEachMoveAndJudgesTheTargetMove) {
    const GoalCase& c = GetParam();
    // A case without a quest type stands for the tutorial, which has no quest at all.
    DailyGoal goal(c.quest.m_QuestType == QT::None ? std::nullopt : std::optional<Quest>(c.quest));
    std::vector<int> shown;
    goal.m_DailyCountCallBack = [&](int n) { shown.push_back(n); };
    int metCalls = 0;
    goal.m_DailyClearCallBack = [&] { ++metCalls; };
    BoardRules rules;
    rules.m_ClearPanel = c.quest.m_ClearPanel;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1));
        const Step& s = c.steps[i];
        BoardModel board;
        for (std::size_t col = 0; col < s.row.size(); ++col) {
            if (s.row[col] > 0) {
                board.Place(BoardModel::Index(static_cast<int>(col), 0), static_cast<ePANEL_LEVEL>(s.row[col]), false);
            }
        }
        const auto move = board.Move(Dir::Left, rules);
        ASSERT_TRUE(move.m_IsMove);
        EXPECT_EQ(goal.OnMove(move), s.verdict);
        if (s.verdict == V::None) goal.OnSpawn();
        EXPECT_EQ(goal.GetClearCountDown(), s.counterAfter);
        if (!shown.empty()) {
            EXPECT_EQ(shown.back(), goal.GetClearCountDown()) << "the display follows the counter";
        }
    }
    EXPECT_EQ(goal.IsDailyClear(), c.metAtEnd);
    EXPECT_EQ(metCalls, c.metAtEnd ? 1 : 0) << "the goal is met once";
}

constexpr auto R2 = ePANEL_LEVEL::RANK2;
constexpr auto R3 = ePANEL_LEVEL::RANK3;
constexpr auto R4 = ePANEL_LEVEL::RANK4;

INSTANTIATE_TEST_SUITE_P(
    Daily, DailyGoalTable,
    ::testing::Values(
        // Make two RANK2 panels, target RANK4. The last move makes the second RANK2 and the RANK4 at
        // once: both are counted before the judgement, whatever order they finish in.
        GoalCase{"PanelCreateMetOnTheTargetMove",
                 MakeQuest(QT::PanelCreate, 2, R4, R2),
                 {{{1, 1, 0, 0}, 1, V::None}, {{1, 1, 3, 3}, 0, V::Clear}},
                 true},
        // One short at the target: a miss, and counting the merged panels again cannot turn it.
        GoalCase{"PanelCreateOneShortAtTheTarget",
                 MakeQuest(QT::PanelCreate, 3, R4, R2),
                 {{{1, 1, 0, 0}, 2, V::None}, {{1, 1, 3, 3}, 1, V::QuestFailed}},
                 false},
        // Two panels of the level in one move count two.
        GoalCase{"PanelCreateTwoInOneMove", MakeQuest(QT::PanelCreate, 2, R4, R2), {{{1, 1, 1, 1}, 0, V::None}}, true},
        // Merges in a row: merge, merge, plain slide (back to 3), merge leaves 2.
        GoalCase{"MargeAPlainSlideStartsAgain",
                 MakeQuest(QT::Marge, 3, R4),
                 {{{1, 1, 0, 0}, 2, V::None},
                  {{1, 1, 0, 0}, 1, V::None},
                  {{0, 1, 0, 0}, 3, V::None},
                  {{1, 1, 0, 0}, 2, V::None}},
                 false},
        // Three merging moves meet it; a plain slide afterwards changes nothing; the target wins.
        GoalCase{"MargeMetThenTheTarget",
                 MakeQuest(QT::Marge, 3, R4),
                 {{{1, 1, 0, 0}, 2, V::None},
                  {{1, 1, 0, 0}, 1, V::None},
                  {{2, 2, 0, 0}, 0, V::None},
                  {{0, 1, 0, 0}, 0, V::None},
                  {{3, 3, 0, 0}, 0, V::Clear}},
                 true},
        GoalCase{"MargeTargetBeforeTheGoal",
                 MakeQuest(QT::Marge, 3, R3),
                 {{{1, 1, 0, 0}, 2, V::None}, {{2, 2, 0, 0}, 1, V::QuestFailed}},
                 false},
        // Turns: each added panel uses one; the target on the last turn wins and uses it.
        GoalCase{"WithinTurnOnTheLastTurn",
                 MakeQuest(QT::WithinTurn, 3, R3),
                 {{{0, 1, 0, 0}, 2, V::None}, {{0, 1, 0, 0}, 1, V::None}, {{2, 2, 0, 0}, 0, V::Clear}},
                 true},
        // Without a quest (the tutorial) the target alone wins.
        GoalCase{"TutorialTargetAlone", MakeQuest(QT::None, 0, R4), {{{3, 3, 0, 0}, 0, V::Clear}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyGoal, WithinTurnRunsOutAfterItsTurnsAndASkillUseCountsForSkillUseOnly) {
    DailyGoal turns(MakeQuest(QT::WithinTurn, 25, R3));
    for (int i = 0; i < 24; ++i)
        turns.OnSpawn();
    EXPECT_FALSE(turns.IsOutOfTurns()) << "the 25th move may still reach the target";
    turns.OnSpawn();
    EXPECT_TRUE(turns.IsOutOfTurns());
    EXPECT_FALSE(turns.IsDailyClear()) << "no turn left is no goal";
    turns.OnSpawn();
    EXPECT_EQ(turns.GetClearCountDown(), 0);

    DailyGoal skills(MakeQuest(QT::SkillUse, 2, R3));
    skills.OnSpawn();
    skills.OnSkillUsed();
    EXPECT_EQ(skills.GetClearCountDown(), 1);
    skills.OnSkillUsed();
    EXPECT_TRUE(skills.IsDailyClear());
    DailyGoal merges(MakeQuest(QT::Marge, 2, R3));
    merges.OnSkillUsed();
    EXPECT_EQ(merges.GetClearCountDown(), 2) << "a Change item used in a merge quest is no merge";
}

// One move that makes two target panels is judged once; nothing after a verdict counts again.
TEST(DailyGoal, TwoTargetMergesInOneMoveEndThePlayOnce) {
    DailyGoal goal(MakeQuest(QT::PanelCreate, 1, R3, R3));
    BoardRules rules;
    rules.m_ClearPanel = R3;
    BoardModel board = Row({2, 2, 2, 2});
    const auto move = board.Move(Dir::Left, rules);
    ASSERT_EQ(move.m_Merges.size(), 2u);
    EXPECT_EQ(goal.OnMove(move), V::Clear);
    EXPECT_EQ(goal.OnMove(move), V::None) << "a second report of the same play is no second end";
}

TEST(DailyBoard, AddedPanelsAreRank1EightTimesInNine) {
    BoardRules rules;
    rules.m_SpawnDraw = scr_02_11_PnlTutoDailyManager::kSpawnDraw;
    rules.m_SpawnRank1Below = scr_02_11_PnlTutoDailyManager::kSpawnRank1Below;
    int rank1 = 0;
    for (int r = 0; r < 9; ++r) {
        const ePANEL_LEVEL level = BoardModel::DrawSpawnLevel(rules, [r](int max) {
            EXPECT_EQ(max, 9);
            return r;
        });
        rank1 += level == ePANEL_LEVEL::RANK1;
        EXPECT_EQ(level, r < 8 ? ePANEL_LEVEL::RANK1 : ePANEL_LEVEL::RANK2);
    }
    EXPECT_EQ(rank1, 8);
}

TEST(DailyBoard, TheEndFadeStaysWithinItsRangeAndAFadeOfNoLengthEndsAtOnce) {
    const struct {
        float left, total, alpha;
    } cases[] = {{1.0f, 1.0f, 1.0f}, {0.5f, 1.0f, 0.5f}, {-0.2f, 1.0f, 0.0f},
                 {2.0f, 1.0f, 1.0f}, {0.1f, 0.0f, 0.0f}, {0.1f, -1.0f, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(scr_02_11_PnlTutoDailyManager::FadeAlpha(c.left, c.total), c.alpha)
            << c.left << " of " << c.total;
    }
}

// The goal sentence joined for each quest type and language: the number comes first in Japanese
// and Korean.
TEST(DailyGoalPanel, TheSentenceIsJoinedForEachLanguage) {
    using L = TextManager::LANGUAGE;
    const struct {
        Quest quest;
        L lang;
        const char* text;
    } cases[] = {
        {MakeQuest(QT::Marge, 4, R4), L::ENGLISH, "Try to merge 4 times in a row."},
        {MakeQuest(QT::Marge, 4, R4), L::JAPANESE, "4回連続で合体させよう！"},
        {MakeQuest(QT::Marge, 4, R4), L::HANGUL, "4회 연속으로 합치자!"},
        {MakeQuest(QT::WithinTurn, 25, R4), L::ENGLISH, "Try to clear it within 25 turns."},
        {MakeQuest(QT::WithinTurn, 25, R4), L::JAPANESE, "25ターン以内にクリアしよう！"},
        {MakeQuest(QT::PanelCreate, 5, R4, R3), L::ENGLISH, "Let's make 5 panels of level 3."},
        {MakeQuest(QT::PanelCreate, 5, R4, R3), L::JAPANESE, "レベル3のパネルを5枚作ろう！"},
        {MakeQuest(QT::PanelCreate, 5, R4, R3), L::HANGUL, "레벨 3 패널을 5개 만들자!"},
        {MakeQuest(QT::SkillUse, 3, R4), L::ENGLISH, "Use up your skill items."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scr_02_12_FieldDailyUIControl::QuestSentence(c.quest, c.lang), c.text);
    }
    EXPECT_EQ(scr_02_12_FieldDailyUIControl::QuestSentence(std::nullopt, L::ENGLISH), "");
    EXPECT_EQ(scr_02_12_FieldDailyUIControl::TargetText(3, L::ENGLISH), "remaining 3");
    EXPECT_EQ(scr_02_12_FieldDailyUIControl::TargetText(3, L::JAPANESE), "のこり 3");
}

}  // namespace
