/*
 * Plays the 4 x 4 board's rules directly on the array of squares, which every part here shares.
 * Move changes the squares at once and returns the travels and merges it made, but touches neither
 * the score nor the cat's progress. After it, ResettingCat lists the cells that outgrow the cat,
 * GetOnTheCatNum picks one from that list, and LandCat records the landing. ResettingCat has to
 * run before LandCat, which raises the very level the list is measured against.
 */
#include "board/board_model.h"

namespace {

using eDIR_LIST = BoardModel::eDIR_LIST;

ePANEL_LEVEL Raised(ePANEL_LEVEL level) {
    return static_cast<ePANEL_LEVEL>(ToInt(level) + 1);
}

}  // namespace

BoardRules BoardRules::Stage(ePANEL_LEVEL clearPanel, int difficulty) {
    BoardRules rules;
    rules.m_ClearPanel = clearPanel;
    // On Normal m_SpawnDraw stays 0, so DrawSpawnLevel answers RANK1 without drawing. Otherwise a
    // draw gives 0 to 9: 0 to 5 make RANK1, 6 to 9 make RANK2.
    if (difficulty != ToInt(eDIFFICULT_LEVEL::Normal)) {
        rules.m_SpawnDraw = 10;
        rules.m_SpawnRank1Below = 6;
    }
    return rules;
}

BoardModel BoardModel::FromLevels(std::initializer_list<int> levels) {
    BoardModel board;
    int cell = 0;
    for (int level : levels) {
        // Levels beyond the last cell are dropped; a shorter list leaves the remaining cells
        // empty.
        if (!InBoard(cell)) break;
        board.m_Squares[cell++].m_Level = static_cast<ePANEL_LEVEL>(level);
    }
    return board;
}

// ---- cells ----------------------------------------------------------------------------------------

int BoardModel::Neighbour(int cell, eDIR_LIST dir) {
    if (!InBoard(cell)) return -1;
    const CatCell at = ColumnRow(cell);
    // The wall tests can't be replaced by a range check on the index: cell 4 is the top of column
    // 1, and 4 - 1 = 3 is on the board but is the bottom of column 0.
    switch (dir) {
        case eDIR_LIST::Up:
            return at.y > 0 ? cell - 1 : -1;
        case eDIR_LIST::Down:
            return at.y < kFieldVertical - 1 ? cell + 1 : -1;
        case eDIR_LIST::Left:
            return at.x > 0 ? cell - kFieldVertical : -1;
        case eDIR_LIST::Right:
            return at.x < kFieldWidth - 1 ? cell + kFieldVertical : -1;
        default:
            return -1;
    }
}

bool BoardModel::HasEmptyCell() const {
    return std::any_of(m_Squares.begin(), m_Squares.end(),
                       [](const Square& sq) { return sq.m_Level == ePANEL_LEVEL::NONE; });
}

std::vector<int> BoardModel::Levels() const {
    std::vector<int> out;
    out.reserve(m_Squares.size());
    for (const Square& sq : m_Squares)
        out.push_back(ToInt(sq.m_Level));
    return out;
}

void BoardModel::Place(int cell, ePANEL_LEVEL level, bool isCat) {
    if (InBoard(cell)) m_Squares[cell] = {level, isCat};
}

void BoardModel::Remove(int cell) {
    // Clears the cat flag together with the level; m_CatVec and m_MaxObjType keep their values.
    if (InBoard(cell)) m_Squares[cell] = {};
}

void BoardModel::RemoveAll() {
    m_Squares = {};
}

// ---- moves ----------------------------------------------------------------------------------------

bool BoardModel::CanStep(int cell, eDIR_LIST dir) const {
    const int next = Neighbour(cell, dir);
    // The wall must be ruled out first, because Level(-1) is NONE and would pass for an empty cell
    // to step into.
    if (next < 0 || IsEmpty(cell)) return false;
    return IsEmpty(next) || Level(next) == Level(cell);
}

bool BoardModel::IsPossibleMove() const {
    for (eDIR_LIST dir : {eDIR_LIST::Up, eDIR_LIST::Down, eDIR_LIST::Left, eDIR_LIST::Right}) {
        for (int cell = 0; cell < kSquareCount; ++cell) {
            if (CanStep(cell, dir)) return true;
        }
    }
    return false;
}

// Example: four level 1 panels in column 0, moved Up. Cell 0 stays, and cell 1 merges into it,
// making level 2. Cell 2 steps to cell 1 and stops, as 1 differs from 2. Cell 3 steps to cell 2
// and merges into cell 1, making a second level 2. The merged flags keep those two apart, so the
// column ends as 2, 2, 0, 0.
BoardModel::MoveResult BoardModel::Move(eDIR_LIST dir, const BoardRules& rules) {
    MoveResult result;
    // Until the first cell that can step, every walk leaves the board as it was, so testing the
    // untouched board gives the same answer as testing each cell just before its walk.
    bool movable = false;
    for (int cell = 0; cell < kSquareCount && !movable; ++cell)
        movable = CanStep(cell, dir);
    if (!movable) return result;
    result.m_IsMove = true;
    result.m_Travels.reserve(kSquareCount);

    // The survivors of this move's merges; a survivor does not merge again in the same move.
    std::array<bool, kSquareCount> merged{};
    // Starting at the wall means each panel finds the ones ahead of it already packed, so one walk
    // settles it.
    const bool ascending = dir == eDIR_LIST::Up || dir == eDIR_LIST::Left;
    for (int n = 0; n < kSquareCount; ++n) {
        const int start = ascending ? n : kSquareCount - 1 - n;
        if (IsEmpty(start)) continue;
        Travel travel{start, start, false};
        // The chain walk: `base` holds the travelling panel (or, once it has stopped, a panel of the
        // packed run it stopped at), `after` is the next cell toward the wall. The walk always runs
        // on to the wall; past the stop it only meets panels that were settled before.
        int base = start;
        for (int after = Neighbour(start, dir); after >= 0; base = after, after = Neighbour(after, dir)) {
            Square& from = m_Squares[base];
            Square& to = m_Squares[after];
            if (to.m_Level == ePANEL_LEVEL::NONE) {
                // The travelling panel steps on (it has not merged: a survivor never travels on).
                to = from;
                from = {};
                travel.m_To = after;
            } else if (from.m_Level == to.m_Level && !merged[base] && !merged[after]) {
                // Only the level changes, so the survivor keeps its own cat flag and the
                // travelling panel's flag is lost with it. A plain step copies the whole square
                // and carries the flag along.
                to.m_Level = Raised(to.m_Level);
                merged[after] = true;
                from = {};
                travel.m_To = after;
                travel.m_IsMarge = true;
                const bool clear = rules.m_ClearPanel != ePANEL_LEVEL::NONE && to.m_Level == rules.m_ClearPanel;
                result.m_Merges.push_back({after, to.m_Level, clear});
                result.m_IsClear = result.m_IsClear || clear;
            }
        }
        result.m_Travels.push_back(travel);
    }
    return result;
}

// ---- align ----------------------------------------------------------------------------------------

std::array<int, kSquareCount> BoardModel::AlignOrder() {
    // Yields 12, 8, 4, 0, then 13, 9, 5, 1, and so on.
    std::array<int, kSquareCount> order{};
    std::size_t next = 0;
    for (int row = 0; row < kFieldVertical; ++row) {
        for (int column = kFieldWidth - 1; column >= 0; --column)
            order[next++] = Index(column, row);
    }
    return order;
}

// Only computes the layout; the squares and their cat flags are unchanged. Levels 1, 3 and 2
// anywhere on the board give 3 to cell 12, 2 to cell 8 and 1 to cell 4.
std::array<ePANEL_LEVEL, kSquareCount> BoardModel::AlignLayout() const {
    std::vector<ePANEL_LEVEL> levels;
    for (const Square& sq : m_Squares) {
        if (sq.m_Level != ePANEL_LEVEL::NONE) levels.push_back(sq.m_Level);
    }
    std::stable_sort(levels.begin(), levels.end(), [](ePANEL_LEVEL a, ePANEL_LEVEL b) { return ToInt(a) > ToInt(b); });
    std::array<ePANEL_LEVEL, kSquareCount> layout{};
    const std::array<int, kSquareCount> order = AlignOrder();
    for (std::size_t k = 0; k < levels.size() && k < order.size(); ++k)
        layout[static_cast<std::size_t>(order[k])] = levels[k];
    return layout;
}

// ---- the cat --------------------------------------------------------------------------------------

bool BoardModel::ResettingCat() {
    // Drops the previous move's cells, which would otherwise still be candidates for landing.
    m_OverMaxObjListNum.clear();
    for (int cell = 0; cell < kSquareCount; ++cell) {
        if (IsNewHighest(Level(cell))) m_OverMaxObjListNum.push_back(cell);
    }
    return !m_OverMaxObjListNum.empty();
}

int BoardModel::GetOnTheCatNum() const {
    int best = -1;
    int bestDistance = 0;
    for (int cell : m_OverMaxObjListNum) {
        const CatCell at = ColumnRow(cell);
        const int dx = at.x - m_CatVec.x;
        const int dy = at.y - m_CatVec.y;
        const int distance = dx * dx + dy * dy;
        // The strict comparison keeps the earlier cell on a tie. With the cat at column 3, row 0,
        // cell 0 is at distance 9 and cell 13 at 1, so 13 wins.
        if (best < 0 || distance < bestDistance) {
            best = cell;
            bestDistance = distance;
        }
    }
    return best;
}

void BoardModel::LandCat(int cell, ePANEL_LEVEL level, bool isShown) {
    if (!InBoard(cell)) return;
    // Stored as given, without comparing it to the old value or to the level on the square.
    m_MaxObjType = level;
    m_CatVec = ColumnRow(cell);
    HideCatExcept(cell);
    m_Squares[cell].m_IsCat = isShown;
}

void BoardModel::HideCatExcept(int keep) {
    for (int cell = 0; cell < kSquareCount; ++cell) {
        if (cell != keep) m_Squares[cell].m_IsCat = false;
    }
}

// ---- score ----------------------------------------------------------------------------------------

int BoardModel::PanelScore(ePANEL_LEVEL level) {
    const int l = ToInt(level);
    // Level 3 scores 8. The bound stops at 30, the largest shift of 1 that fits a 32-bit int;
    // empty cells score 0.
    return l > 0 && l < 31 ? 1 << l : 0;
}

void BoardModel::AddScore(int points) {
    // Summing in long long keeps the addition from overflowing before the clamp: 9999990 + 16
    // becomes 9999999, and a negative sum becomes 0.
    SetScore(static_cast<int>(
        std::clamp<long long>(static_cast<long long>(m_Score) + points, 0, static_cast<long long>(kScoreMax))));
}
