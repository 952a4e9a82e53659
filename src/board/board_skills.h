// The four skills on the plain board model: whether each can be used on a board, which cells a
// tap selects, and what each does to the levels and the cat. The board manager
// (scr_02_00_PnlManager) asks these and then shows the change with its pieces; the stock and the
// cooldowns are the stage's.
//
//     Back    the board one move earlier (the older snapshot generation); the score stays.
//     Change  two panels swap places, each with its cat.
//     Clean   every RANK1 and RANK2 panel goes.
//     LvUp    one panel rises a level (at most to one below the clear level).
#pragma once

#include <vector>

#include "board/board_model.h"
#include "data/game_types.h"

namespace board_skills {

// The levels of a snapshot generation, by cell.
using Levels = std::array<ePANEL_LEVEL, kSquareCount>;

// ---- can the skill be used on this board (the stock is asked separately) ----
// Back: some cell differs between the two generations.
bool CanBack(const Levels& now, const Levels& before);
// Change: at least two panels.
bool CanChange(const BoardModel& board);
// Clean: a RANK1 or RANK2 panel, and the cat has passed RANK2.
bool CanClean(const BoardModel& board);
// LvUp: some panel below clear - 1.
bool CanLvUp(const BoardModel& board, ePANEL_LEVEL clear);
// A LvUp may pick this cell: it holds a panel below clear - 1.
bool IsLvUpSelectable(const BoardModel& board, int cell, ePANEL_LEVEL clear);
// The panels Clean removes, ascending.
std::vector<int> CleanCells(const BoardModel& board);

// ---- selection ----
// The cells picked for Change (two) or LvUp (one), in the order they were picked.
struct Selection {
    std::vector<int> m_Cells;

    bool Has(int cell) const;
    bool IsComplete(int checkNum) const { return static_cast<int>(m_Cells.size()) == checkNum; }
    // A tap on `cell`: a picked cell is let go; else it is picked while fewer than checkNum are;
    // else, when moveLast, the last pick is let go and this cell taken (the pick moves), and
    // otherwise the tap is ignored. Returns the cells whose state changed.
    std::vector<int> Tap(int cell, int checkNum, bool moveLast);
    void Clear() { m_Cells.clear(); }
};

// ---- the changes ----
// Change: levels and cats of two cells swap. A cell's cat is the cat's panel, so the cat goes
// with its panel wherever it was shown.
void Swap(BoardModel& board, int a, int b);
// Clean: the RANK1 and RANK2 panels are removed; the cat, on a higher panel, stays.
void Clean(BoardModel& board);

}  // namespace board_skills
