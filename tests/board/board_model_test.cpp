// The board's rules on the plain model, without a world: slides and merges with what a move
// reports, the clear level, the stuck test, the align, the draws of the added panel, the cat's
// landing and the score.
#include "board/board_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <utility>
#include <vector>

namespace {

using eDIR_LIST = BoardModel::eDIR_LIST;
using Travel = BoardModel::Travel;
using Merge = BoardModel::Merge;
constexpr int E = 0;

// The cells of line k, from the wall a move toward `dir` packs against outward.
std::array<int, 4> LineFromWall(eDIR_LIST dir, int k) {
    std::array<int, 4> cells{};
    for (int n = 0; n < 4; ++n) {
        switch (dir) {
            case eDIR_LIST::Left:
                cells[n] = BoardModel::Index(n, k);
                break;
            case eDIR_LIST::Right:
                cells[n] = BoardModel::Index(3 - n, k);
                break;
            case eDIR_LIST::Up:
                cells[n] = BoardModel::Index(k, n);
                break;
            default:
                cells[n] = BoardModel::Index(k, 3 - n);
                break;
        }
    }
    return cells;
}

BoardModel BoardWithLine(eDIR_LIST dir, int k, const std::array<int, 4>& line) {
    BoardModel board;
    const std::array<int, 4> cells = LineFromWall(dir, k);
    for (int n = 0; n < 4; ++n)
        board.Place(cells[n], static_cast<ePANEL_LEVEL>(line[n]), false);
    return board;
}

// A board with these levels by cell (0 = empty) and no cat.
BoardModel Board(const std::vector<int>& levels) {
    BoardModel board;
    for (int i = 0; i < kSquareCount && i < static_cast<int>(levels.size()); ++i)
        board.Place(i, static_cast<ePANEL_LEVEL>(levels[static_cast<std::size_t>(i)]), false);
    return board;
}

// A random source that answers from a script and notes what it was asked.
struct ScriptedRandom {
    std::deque<int> answers;
    std::vector<int> asked;
    int operator()(int max) {
        asked.push_back(max);
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

TEST(BoardModelMove, ThreeLines) {
    BoardModel board = BoardModel::FromLevels({2, E, E, E, 2, E, E, E, 3, E, E, E, E, E, E, E});
    board.Move(eDIR_LIST::Left, BoardRules{});
    EXPECT_EQ(board.Levels(), (std::vector<int>{3, E, E, E, 3, E, E, E, E, E, E, E, E, E, E, E}));
}

TEST(BoardModelMove, LinesSlideAndMergeTowardEachWall) {
    struct Case {
        std::array<int, 4> in;   // from the wall outward
        std::array<int, 4> out;  // likewise
        int merges;
    };
    const std::vector<Case> cases = {
        {{2, 2, 2, 2}, {3, 3, E, E}, 2},  // one merge per pair
        {{2, 2, 3, 3}, {3, 4, E, E}, 2},
        {{1, 1, 2, E}, {2, 2, E, E}, 1},  // the new 2 does not merge again in the same move
        {{4, 2, 2, E}, {4, 3, E, E}, 1},  // the survivor stays in the second cell
        {{E, 2, 2, 3}, {3, 3, E, E}, 1},
        {{2, E, 2, E}, {3, E, E, E}, 1},
        {{3, 3, 3, E}, {4, 3, E, E}, 1},  // the pair nearer the wall merges
        {{2, 4, 4, 2}, {2, 5, 2, E}, 1},
        {{E, E, E, 5}, {5, E, E, E}, 0},
        {{1, 2, 1, 2}, {1, 2, 1, 2}, 0},  // nothing moves
    };
    for (eDIR_LIST dir : {eDIR_LIST::Left, eDIR_LIST::Right, eDIR_LIST::Up, eDIR_LIST::Down}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "dir " << ToInt(dir) << " [" << c.in[0] << c.in[1] << c.in[2] << c.in[3] << "]");
            BoardModel board = BoardWithLine(dir, 2, c.in);
            const BoardModel::MoveResult move = board.Move(dir, BoardRules{});
            EXPECT_EQ(board.Levels(), BoardWithLine(dir, 2, c.out).Levels());
            EXPECT_EQ(move.m_IsMove, c.in != c.out);
            EXPECT_EQ(static_cast<int>(move.m_Merges.size()), c.merges);
            // Every panel of a changing move travels once; a move that changes nothing sends none.
            const int panels = static_cast<int>(std::count_if(c.in.begin(), c.in.end(), [](int v) { return v != E; }));
            EXPECT_EQ(static_cast<int>(move.m_Travels.size()), move.m_IsMove ? panels : 0);
        }
    }
}

TEST(BoardModelMove, ResultTellsWhereEachPanelGoesAndWhichPairsMerge) {
    struct Case {
        const char* name;
        std::vector<int> board;
        eDIR_LIST dir;
        std::vector<Travel> travels;
        std::vector<Merge> merges;
    };
    const std::vector<Case> cases = {
        // Row 1 from the left: 2 2 2 2. Cells 1, 5, 9, 13.
        {"two pairs in a row, Left",
         {E, 2, E, E, E, 2, E, E, E, 2, E, E, E, 2, E, E},
         eDIR_LIST::Left,
         {{1, 1, false}, {5, 1, true}, {9, 5, false}, {13, 5, true}},
         {{1, ePANEL_LEVEL::RANK3, false}, {5, ePANEL_LEVEL::RANK3, false}}},
        // The same row to the Right: visited from cell 15 down, the right pair merges first.
        {"two pairs in a row, Right",
         {E, 2, E, E, E, 2, E, E, E, 2, E, E, E, 2, E, E},
         eDIR_LIST::Right,
         {{13, 13, false}, {9, 13, true}, {5, 9, false}, {1, 9, true}},
         {{13, ePANEL_LEVEL::RANK3, false}, {9, ePANEL_LEVEL::RANK3, false}}},
        // Column 0 from the top: _ 3 3 1, Up: the 3 steps into the empty cell, the other 3 follows and
        // merges, the 1 slides behind.
        {"a column, Up",
         {E, 3, 3, 1, E, E, E, E, E, E, E, E, E, E, E, E},
         eDIR_LIST::Up,
         {{1, 0, false}, {2, 0, true}, {3, 1, false}},
         {{0, ePANEL_LEVEL::RANK4, false}}},
        // Two columns toward Down at once; unrelated lines do not touch each other.
        {"two columns, Down",
         {1, E, E, 1, E, E, E, E, E, E, E, E, 4, 4, E, E},
         eDIR_LIST::Down,
         {{13, 15, false}, {12, 15, true}, {3, 3, false}, {0, 3, true}},
         {{15, ePANEL_LEVEL::RANK5, false}, {3, ePANEL_LEVEL::RANK2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel board = Board(c.board);
        const BoardModel::MoveResult move = board.Move(c.dir, BoardRules{});
        EXPECT_TRUE(move.m_IsMove);
        EXPECT_EQ(move.m_Travels, c.travels);
        EXPECT_EQ(move.m_Merges, c.merges);
        EXPECT_FALSE(move.m_IsClear);
    }
}

TEST(BoardModelMove, ClearLevelIsSeenOnEveryMergeThatMakesIt) {
    struct Case {
        ePANEL_LEVEL clear;
        std::vector<bool> merged;  // m_IsClear of each merge, in order
    };
    // Row 0 holds 4 4 4 4; cell 3 holds a 2 whose merge with cell 7 makes a 3.
    const std::vector<int> levels = {4, E, E, 2, 4, E, E, 2, 4, E, E, E, 4, E, E, E};
    for (const Case& c :
         {Case{ePANEL_LEVEL::RANK5, {true, false, true}}, Case{ePANEL_LEVEL::RANK3, {false, true, false}},
          Case{ePANEL_LEVEL::NONE, {false, false, false}}}) {
        SCOPED_TRACE(ToInt(c.clear));
        BoardModel board = Board(levels);
        BoardRules rules;
        rules.m_ClearPanel = c.clear;
        const BoardModel::MoveResult move = board.Move(eDIR_LIST::Left, rules);
        std::vector<bool> merged;
        for (const Merge& m : move.m_Merges)
            merged.push_back(m.m_IsClear);
        EXPECT_EQ(merged, c.merged);
        EXPECT_EQ(move.m_IsClear, c.clear != ePANEL_LEVEL::NONE);
    }
}

TEST(BoardModelMove, CatFlagTravelsWithItsPanel) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> panels;  // (cell, level)
        int cat;
        eDIR_LIST dir;
        int catAfter;  // -1: no panel shows the cat
    };
    const std::vector<Case> cases = {
        {"slides along", {{8, 3}}, 8, eDIR_LIST::Left, 0},
        // The survivor keeps showing it until its merged panel is made.
        {"survives a merge", {{12, 2}, {13, 2}}, 12, eDIR_LIST::Up, 12},
        {"merged away", {{12, 2}, {13, 2}}, 13, eDIR_LIST::Up, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel board;
        for (const auto& [cell, level] : c.panels)
            board.Place(cell, static_cast<ePANEL_LEVEL>(level), cell == c.cat);
        ASSERT_TRUE(board.Move(c.dir, BoardRules{}).m_IsMove);
        for (int i = 0; i < kSquareCount; ++i)
            EXPECT_EQ(board.IsCat(i), i == c.catAfter) << "cell " << i;
    }
}

TEST(BoardModelMove, StuckTestNeedsAnEmptyCellOrEqualNeighbours) {
    struct Case {
        const char* name;
        std::vector<int> board;
        bool possible;
    };
    const std::vector<Case> cases = {
        {"checkerboard", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2}, false},
        {"one equal pair in a row", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2}, true},
        {"one equal pair in a column", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 2, 2}, true},
        {"one empty cell", {2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, E}, true},
        {"a single panel in a corner", {5, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E}, true},
        {"no panel", std::vector<int>(16, E), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel board = Board(c.board);
        EXPECT_EQ(board.IsPossibleMove(), c.possible);
        bool anyDirection = false;
        for (eDIR_LIST dir : {eDIR_LIST::Up, eDIR_LIST::Down, eDIR_LIST::Left, eDIR_LIST::Right}) {
            BoardModel copy = board;
            anyDirection = copy.Move(dir, BoardRules{}).m_IsMove || anyDirection;
        }
        EXPECT_EQ(anyDirection, c.possible) << "the stuck test agrees with the moves";
        EXPECT_EQ(board.Levels(), c.board);
    }
    // A move toward None changes nothing.
    BoardModel board = BoardModel::FromLevels({E, 2});
    EXPECT_FALSE(board.Move(eDIR_LIST::None, BoardRules{}).m_IsMove);
}

TEST(BoardModelAlign, SortsFromTheTopRightCornerRowByRow) {
    const std::array<int, kSquareCount> order = BoardModel::AlignOrder();
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()),
              (std::vector<int>{12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3}));
    EXPECT_EQ(order[0], BoardModel::kAlignCatCell);

    struct Case {
        std::vector<int> board;
        std::vector<int> sorted;  // the levels along the order
    };
    const std::vector<Case> cases = {
        {{5, 1, 2, 3, 4, 6, 1, 2, 3, 7, 2, 1, 8, 1, 2, 3}, {8, 7, 6, 5, 4, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1}},
        // Not full: the last cells of the order stay empty.
        {{E, 3, E, 1, E, E, 9, E, E, E, E, E, 3, E, E, E}, {9, 3, 3, 1, E, E, E, E, E, E, E, E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        BoardModel board = Board(c.board);
        const std::array<ePANEL_LEVEL, kSquareCount> layout = board.AlignLayout();
        std::vector<int> along;
        along.reserve(order.size());
        for (int cell : order)
            along.push_back(ToInt(layout[static_cast<std::size_t>(cell)]));
        EXPECT_EQ(along, c.sorted);
    }
}

TEST(BoardModelSpawn, LevelDrawFollowsTheRules) {
    struct Case {
        const char* name;
        BoardRules rules;
        std::vector<int> answers;
        std::vector<ePANEL_LEVEL> levels;
        std::vector<int> asked;
    };
    BoardRules daily;  // 8 in 9 are RANK1
    daily.m_SpawnDraw = 9;
    daily.m_SpawnRank1Below = 8;
    const std::vector<Case> cases = {
        {"normal stage on Normal: no draw",
         BoardRules::Stage(ePANEL_LEVEL::RANK5, ToInt(eDIFFICULT_LEVEL::Normal)),
         {},
         {ePANEL_LEVEL::RANK1},
         {}},
        {"normal stage on Easy: 6 in 10",
         BoardRules::Stage(ePANEL_LEVEL::RANK5, ToInt(eDIFFICULT_LEVEL::Easy)),
         {0, 5, 6, 9},
         {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2, ePANEL_LEVEL::RANK2},
         {10, 10, 10, 10}},
        {"normal stage on Hard",
         BoardRules::Stage(ePANEL_LEVEL::RANK5, ToInt(eDIFFICULT_LEVEL::Hard)),
         {5, 6},
         {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2},
         {10, 10}},
        {"other odds", daily, {7, 8}, {ePANEL_LEVEL::RANK1, ePANEL_LEVEL::RANK2}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom random{{c.answers.begin(), c.answers.end()}, {}};
        std::vector<ePANEL_LEVEL> levels;
        for (std::size_t n = 0; n < c.levels.size(); ++n)
            levels.push_back(BoardModel::DrawSpawnLevel(c.rules, random));
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(random.asked, c.asked);
    }
}

TEST(BoardModelSpawn, CellIsDrawnColumnThenRowUntilAnEmptyOne) {
    BoardModel board = BoardModel::FromLevels({1, 2, 1, 2, 2, 1, 2, 1});  // columns 0 and 1 taken
    // (0, 3) and (1, 0) are taken; (2, 1) is cell 9.
    ScriptedRandom random{{0, 3, 1, 0, 2, 1}, {}};
    EXPECT_EQ(board.DrawEmptyCell(random), 9);
    EXPECT_EQ(random.asked, (std::vector<int>{4, 4, 4, 4, 4, 4}));
    EXPECT_TRUE(random.answers.empty());

    BoardModel full = BoardModel::FromLevels({1, 2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 2, 2, 1, 2, 1});
    ScriptedRandom none{{}, {}};
    EXPECT_EQ(full.DrawEmptyCell(none), -1);
    EXPECT_TRUE(none.asked.empty()) << "a full board draws nothing";
}

TEST(BoardModelCat, LandsOnTheOutgrowingCellNearestItsLastLanding) {
    struct Case {
        const char* name;
        std::vector<int> board;  // after the move
        BoardModel::CatCell catVec;
        std::vector<int> over;
        int landing;
    };
    const std::vector<Case> cases = {
        {"none outgrows", {3, E, E, E, 2, E, E, E, E, E, E, E, E, E, E, E}, {0, 0}, {}, -1},
        {"one", {4, E, E, E, E, 2, E, E, E, E, E, E, E, E, E, E}, {1, 1}, {0}, 0},
        // 0 is (0, 0) and 12 is (3, 0): from (3, 0) the distances are 9 and 0.
        {"the nearer of two", {4, E, E, E, E, E, E, E, E, E, E, E, 4, E, E, E}, {3, 0}, {0, 12}, 12},
        // 0 and 8 are both at distance 2 from (1, 1): the lower index.
        {"a tie", {4, E, E, E, E, E, 3, E, 4, E, E, E, E, E, E, E}, {1, 1}, {0, 8}, 0},
        // Higher levels do not count for more: only the distance does.
        {"by distance, not level", {6, E, E, E, E, E, E, E, E, E, E, E, E, E, E, 4}, {3, 3}, {0, 15}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardModel board = Board(c.board);
        board.m_MaxObjType = ePANEL_LEVEL::RANK3;
        board.m_CatVec = c.catVec;
        EXPECT_EQ(board.ResettingCat(), !c.over.empty());
        EXPECT_EQ(board.m_OverMaxObjListNum, c.over);
        EXPECT_EQ(board.GetOnTheCatNum(), c.landing);
    }
}

TEST(BoardModelCat, LandingRaisesTheHeightAndLeavesTheCatOnOnePanel) {
    BoardModel board = BoardModel::FromLevels({3, E, E, E, 4});
    board.Place(9, ePANEL_LEVEL::RANK3, true);  // where the cat rode before
    board.m_MaxObjType = ePANEL_LEVEL::RANK3;
    EXPECT_TRUE(board.IsNewHighest(ePANEL_LEVEL::RANK4));
    EXPECT_FALSE(board.IsNewHighest(ePANEL_LEVEL::RANK3));

    board.LandCat(4, ePANEL_LEVEL::RANK4, true);
    EXPECT_EQ(board.m_MaxObjType, ePANEL_LEVEL::RANK4);
    EXPECT_EQ(board.m_CatVec, (BoardModel::CatCell{1, 0}));
    for (int i = 0; i < kSquareCount; ++i)
        EXPECT_EQ(board.IsCat(i), i == 4) << "cell " << i;

    // A landing that waits for the cat's fall shows it nowhere yet.
    board.LandCat(0, ePANEL_LEVEL::RANK5, false);
    for (int i = 0; i < kSquareCount; ++i)
        EXPECT_FALSE(board.IsCat(i)) << "cell " << i;
    EXPECT_EQ(board.m_CatVec, (BoardModel::CatCell{0, 0}));
}

TEST(BoardModelScore, MergesScoreTwoToTheLevelAndTheScoreIsCapped) {
    EXPECT_EQ(BoardModel::PanelScore(ePANEL_LEVEL::RANK2), 4);
    EXPECT_EQ(BoardModel::PanelScore(ePANEL_LEVEL::RANK5), 32);
    EXPECT_EQ(BoardModel::PanelScore(ePANEL_LEVEL::RANK11), 2048);
    EXPECT_EQ(BoardModel::PanelScore(ePANEL_LEVEL::NONE), 0);

    BoardModel board;
    board.AddScore(BoardModel::PanelScore(ePANEL_LEVEL::RANK5));
    EXPECT_EQ(board.m_Score, 32);
    board.SetScore(kScoreMax - 10);
    board.AddScore(2048);
    EXPECT_EQ(board.m_Score, kScoreMax);
    board.SetScore(-5);
    EXPECT_EQ(board.m_Score, 0);
    // Emptying the board keeps the score and the cat's progress.
    board.Place(3, ePANEL_LEVEL::RANK4, true);
    board.m_MaxObjType = ePANEL_LEVEL::RANK4;
    board.AddScore(16);
    board.RemoveAll();
    EXPECT_TRUE(board.HasEmptyCell());
    EXPECT_EQ(board.Levels(), std::vector<int>(16, E));
    EXPECT_EQ(board.m_Score, 16);
    EXPECT_EQ(board.m_MaxObjType, ePANEL_LEVEL::RANK4);
}

}  // namespace
