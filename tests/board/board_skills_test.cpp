// The skills on the plain board model: when each can be used, how taps pick cells, and what Change
// and Clean do to the levels and the cat.
#include "board/board_skills.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using board_skills::Selection;

// Takes the board by value, so the caller's board is left alone. The cat flag and the highest
// level are set separately and nothing ties them together here: a case has to pass the level that
// really stands on the cat's cell.
BoardModel WithCat(BoardModel board, int cat, int maxLevel) {
    board.m_Squares[static_cast<std::size_t>(cat)].m_IsCat = true;
    board.m_MaxObjType = static_cast<ePANEL_LEVEL>(maxLevel);
    return board;
}

TEST(BoardSkills, UsabilityByBoard) {
    const ePANEL_LEVEL clear = ePANEL_LEVEL::RANK8;
    struct Case {
        const char* name;
        BoardModel board;
        bool change, clean, lvUp;
    };
    // The short lists fill the first cells and leave the others empty. Clean needs a cat above
    // RANK2 as well as something low to remove: {1, 2} has a RANK1 but the cat is only RANK2,
    // while {3, 4} has nothing low enough.
    const Case cases[] = {
        {"start: a RANK1 and the cat's RANK2", WithCat(BoardModel::FromLevels({1, 2}), 1, 2), true, false, true},
        {"one panel only", WithCat(BoardModel::FromLevels({0, 0, 3}), 2, 3), false, false, true},
        {"cat past RANK2 with a RANK2 about", WithCat(BoardModel::FromLevels({2, 3}), 1, 3), true, true, true},
        {"cat past RANK2, nothing to clean", WithCat(BoardModel::FromLevels({3, 4}), 1, 4), true, false, true},
        {"every panel at clear - 1", WithCat(BoardModel::FromLevels({7, 7}), 0, 7), true, false, false},
        {"one panel below clear - 1", WithCat(BoardModel::FromLevels({7, 6}), 0, 7), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(board_skills::CanChange(c.board), c.change);
        EXPECT_EQ(board_skills::CanClean(c.board), c.clean);
        EXPECT_EQ(board_skills::CanLvUp(c.board, clear), c.lvUp);
    }
    // The same limit cell by cell: with a clear level of 8, a 7 is refused because one step up
    // would make the clear panel.
    const BoardModel board = BoardModel::FromLevels({7, 6, 0});
    EXPECT_FALSE(board_skills::IsLvUpSelectable(board, 0, clear)) << "clear - 1 cannot rise";
    EXPECT_TRUE(board_skills::IsLvUpSelectable(board, 1, clear));
    EXPECT_FALSE(board_skills::IsLvUpSelectable(board, 2, clear)) << "an empty cell";

    // One differing cell is enough for Back to be usable.
    board_skills::Levels a{};
    board_skills::Levels b{};
    EXPECT_FALSE(board_skills::CanBack(a, b)) << "both generations alike";
    b[3] = ePANEL_LEVEL::RANK1;
    EXPECT_TRUE(board_skills::CanBack(a, b));
}

TEST(BoardSkills, TapsPickCells) {
    struct Case {
        const char* name;
        int checkNum;
        bool moveLast;
        std::vector<int> taps;
        std::vector<int> picked;
    };
    // Picks stay in tap order. With a limit of two, taps 9, 13, 9, 4 give {9}, {9, 13}, {13} and
    // then {13, 4}: letting go frees a place, while a third cell with both places taken is
    // dropped.
    const Case cases[] = {
        {"Change picks two", 2, false, {9, 13}, {9, 13}},
        {"Change ignores a third", 2, false, {9, 13, 4}, {9, 13}},
        {"Change lets a picked cell go", 2, false, {9, 13, 9}, {13}},
        {"Change picks again after letting go", 2, false, {9, 13, 9, 4}, {13, 4}},
        {"LvUp moves its pick", 1, true, {3, 7}, {7}},
        {"LvUp lets its pick go", 1, true, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Selection sel;
        for (int t : c.taps)
            sel.Tap(t, c.checkNum, c.moveLast);
        EXPECT_EQ(sel.m_Cells, c.picked);
    }
    // Tap returns the cells whose picked state changed, not the present selection.
    Selection sel;
    sel.Tap(1, 2, false);
    sel.Tap(2, 2, false);
    EXPECT_TRUE(sel.Tap(3, 2, false).empty()) << "an ignored tap changes no cell";
    Selection one;
    one.Tap(2, 1, true);
    EXPECT_EQ(one.Tap(5, 1, true), (std::vector<int>{2, 5})) << "a moved pick changes both cells";
}

TEST(BoardSkills, ChangeSwapsLevelsAndTheCatCleanKeepsTheCat) {
    BoardModel board = WithCat(BoardModel::FromLevels({1, 0, 4, 2}), 2, 4);
    // Cell 2 holds the cat's RANK4 and cell 3 a RANK2, so both the levels and the cat flag must
    // change places.
    board_skills::Swap(board, 2, 3);
    EXPECT_EQ(board.Levels(), (std::vector<int>{1, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(board.IsCat(3)) << "the cat goes with its panel";
    EXPECT_FALSE(board.IsCat(2));

    // Clean empties cells 0 and 2, a RANK1 and a RANK2, and leaves the RANK4 with its cat, so the
    // highest level stays as it was.
    board_skills::Clean(board);
    EXPECT_EQ(board.Levels(), (std::vector<int>{0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(board.IsCat(3));
    EXPECT_EQ(board.m_MaxObjType, ePANEL_LEVEL::RANK4);
}

}  // namespace
