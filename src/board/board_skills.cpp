/*
 * Tells whether each of the four skills can be used on a board, and carries out Change and Clean
 * on it. CanClean and Clean both work from CleanCells, so the test and the removal agree on the
 * cells. Selection keeps its picks in order, and Tap reports which cells need redrawing.
 */
#include "board/board_skills.h"

#include <algorithm>

namespace board_skills {

namespace {

bool IsCleanLevel(ePANEL_LEVEL level) {
    return level == ePANEL_LEVEL::RANK1 || level == ePANEL_LEVEL::RANK2;
}

}  // namespace

bool CanBack(const Levels& now, const Levels& before) {
    return now != before;
}

bool CanChange(const BoardModel& board) {
    int panels = 0;
    for (int cell = 0; cell < kSquareCount; ++cell)
        panels += board.IsEmpty(cell) ? 0 : 1;
    return panels >= 2;
}

bool CanClean(const BoardModel& board) {
    if (ToInt(board.m_MaxObjType) <= ToInt(ePANEL_LEVEL::RANK2)) return false;
    return !CleanCells(board).empty();
}

bool IsLvUpSelectable(const BoardModel& board, int cell, ePANEL_LEVEL clear) {
    const ePANEL_LEVEL level = board.Level(cell);
    // With clear at RANK5, RANK3 can be picked and RANK4 cannot, so a rise of one level stays
    // below the clear level.
    return level != ePANEL_LEVEL::NONE && ToInt(level) < ToInt(clear) - 1;
}

bool CanLvUp(const BoardModel& board, ePANEL_LEVEL clear) {
    for (int cell = 0; cell < kSquareCount; ++cell) {
        if (IsLvUpSelectable(board, cell, clear)) return true;
    }
    return false;
}

std::vector<int> CleanCells(const BoardModel& board) {
    std::vector<int> out;
    for (int cell = 0; cell < kSquareCount; ++cell) {
        if (IsCleanLevel(board.Level(cell))) out.push_back(cell);
    }
    return out;
}

bool Selection::Has(int cell) const {
    return std::find(m_Cells.begin(), m_Cells.end(), cell) != m_Cells.end();
}

std::vector<int> Selection::Tap(int cell, int checkNum, bool moveLast) {
    if (Has(cell)) {
        m_Cells.erase(std::find(m_Cells.begin(), m_Cells.end(), cell));
        return {cell};
    }
    std::vector<int> changed;
    if (static_cast<int>(m_Cells.size()) >= checkNum) {
        if (!moveLast || m_Cells.empty()) return {};
        // With {3, 7} picked, checkNum 2 and moveLast set, a tap on 9 leaves {3, 9} and returns
        // {7, 9}.
        changed.push_back(m_Cells.back());
        m_Cells.pop_back();
    }
    if (static_cast<int>(m_Cells.size()) < checkNum) {
        m_Cells.push_back(cell);
        changed.push_back(cell);
    }
    return changed;
}

void Swap(BoardModel& board, int a, int b) {
    // Checked before the casts below, where a negative cell would wrap to a huge index.
    if (!BoardModel::InBoard(a) || !BoardModel::InBoard(b) || a == b) return;
    std::swap(board.m_Squares[static_cast<std::size_t>(a)], board.m_Squares[static_cast<std::size_t>(b)]);
}

void Clean(BoardModel& board) {
    // The list is complete before the first removal, so removing cells cannot disturb the scan.
    for (int cell : CleanCells(board))
        board.Remove(cell);
}

}  // namespace board_skills
