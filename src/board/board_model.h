// BoardModel: the 4 x 4 board as a plain value, with the rules of the game as functions on it.
//
// It holds what the board is: the level on every cell and whether that cell's panel shows the cat,
// the highest level the cat has reached and the cell it last landed on, and the running score. It
// knows nothing of scenes, panels on screen, the data hub or the save store; the random source is
// handed in. The board managers keep one and show it: a move is computed here at once, then the
// panel pieces travel on screen and complete what the move decided.
//
// Cells are numbered column by column, index = column * 4 + row; row 0 lies against the Up wall,
// column 0 against the Left wall (cell 12 is the top-right corner).
//
// A board in three lines:
//     BoardModel board = BoardModel::FromLevels({2, 0, 0, 0, 2, 0, ...});
//     const BoardModel::MoveResult move = board.Move(BoardModel::eDIR_LIST::Left, BoardRules{});
//     // board.Level(0) is now RANK3, move.m_Merges[0] tells where and into which level.
#pragma once

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "data/game_types.h"

// What differs between the boards that share the model: the level that clears the board and the
// odds of the panel added after a move.
struct BoardRules {
    // A merge that makes this level clears the board; NONE for a board without a target.
    ePANEL_LEVEL m_ClearPanel = ePANEL_LEVEL::NONE;
    // The level of the added panel: RANK1 when m_SpawnDraw is 0; otherwise one draw of
    // RandomRange(0, m_SpawnDraw), RANK1 below m_SpawnRank1Below and RANK2 from there on.
    int m_SpawnDraw = 0;
    int m_SpawnRank1Below = 0;

    // A normal stage: its clear level; on Normal every added panel is RANK1, on Easy and Hard 6 in 10.
    static BoardRules Stage(ePANEL_LEVEL clearPanel, int difficulty);
};

class BoardModel {
public:
    enum class eDIR_LIST : int { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, nMax = 5 };

    // An integer (column, row) pair.
    struct CatCell {
        int x = 0;  // column
        int y = 0;  // row
        bool operator==(const CatCell&) const = default;
    };

    struct Square {
        ePANEL_LEVEL m_Level = ePANEL_LEVEL::NONE;  // NONE: the cell is empty
        bool m_IsCat = false;                       // the panel on it shows the cat
        bool operator==(const Square&) const = default;
    };
    using Squares = std::array<Square, kSquareCount>;

    // One panel's travel in a move, from its cell to the cell where it stops. With m_IsMarge it
    // merges there into the panel standing on m_To and is gone. Every panel of a move that changed
    // the board travels, also one that stays where it is (m_From == m_To).
    struct Travel {
        int m_From = 0;
        int m_To = 0;
        bool m_IsMarge = false;
        bool operator==(const Travel&) const = default;
    };
    // One merge of a move: the survivor's cell and the level it rose to; m_IsClear when that level
    // clears the board. Merges are listed in the order the move makes them, which is the order of
    // the merging travels.
    struct Merge {
        int m_Cell = 0;
        ePANEL_LEVEL m_Level = ePANEL_LEVEL::NONE;
        bool m_IsClear = false;
        bool operator==(const Merge&) const = default;
    };
    struct MoveResult {
        bool m_IsMove = false;  // the board changed
        std::vector<Travel> m_Travels;
        std::vector<Merge> m_Merges;
        bool m_IsClear = false;  // some merge made the clear level
    };

    // The cell the align puts the highest level and the cat on (the top-right corner).
    static constexpr int kAlignCatCell = (kFieldWidth - 1) * kFieldVertical;

    Squares m_Squares{};
    // The highest level the cat has reached in this play.
    ePANEL_LEVEL m_MaxObjType = ePANEL_LEVEL::NONE;
    // The cell where the cat last landed; it does not follow the cat's panel when that merely slides.
    CatCell m_CatVec;
    // The cells above m_MaxObjType after the latest move, ascending.
    std::vector<int> m_OverMaxObjListNum;
    // The running score, capped at 9 999 999.
    int m_Score = 0;

    // A board with these levels by cell (0 = empty) and no cat.
    static BoardModel FromLevels(std::initializer_list<int> levels);

    // ---- cells ----
    static int Index(int column, int row) { return column * kFieldVertical + row; }
    static CatCell ColumnRow(int cell) { return {cell / kFieldVertical, cell % kFieldVertical}; }
    // The next cell toward `dir`, or -1 at the wall.
    static int Neighbour(int cell, eDIR_LIST dir);
    static bool InBoard(int cell) { return cell >= 0 && cell < kSquareCount; }
    ePANEL_LEVEL Level(int cell) const { return InBoard(cell) ? m_Squares[cell].m_Level : ePANEL_LEVEL::NONE; }
    bool IsCat(int cell) const { return InBoard(cell) && m_Squares[cell].m_IsCat; }
    bool IsEmpty(int cell) const { return Level(cell) == ePANEL_LEVEL::NONE; }
    bool HasEmptyCell() const;
    // The levels by cell as plain numbers.
    std::vector<int> Levels() const;
    // A fresh panel on a cell (it shows the cat only when isCat).
    void Place(int cell, ePANEL_LEVEL level, bool isCat);
    void Remove(int cell);
    // Empties every cell; the cat's progress and the score stay.
    void RemoveAll();

    // ---- moves ----
    // Whether the panel on `cell` could take one step toward `dir`: the next cell is empty or holds
    // the same level.
    bool CanStep(int cell, eDIR_LIST dir) const;
    // Whether any move would change the board.
    bool IsPossibleMove() const;
    // One move. Cells nearer the target wall are settled first (ascending indices for Up and Left,
    // descending for Down, Right and None); each panel walks toward the wall, stepping into empty
    // cells and merging into an equal panel that has not merged in this move. A move that changes
    // nothing leaves the board as it was and reports no travel.
    MoveResult Move(eDIR_LIST dir, const BoardRules& rules);

    // ---- align ----
    // The cells in the order the align fills them: each row from the right column to the left,
    // rows from the top.
    static std::array<int, kSquareCount> AlignOrder();
    // The levels the align gives each cell (by cell): all levels sorted from the highest, laid out
    // in AlignOrder(); cells beyond the last panel stay empty.
    std::array<ePANEL_LEVEL, kSquareCount> AlignLayout() const;

    // ---- the panel added after a move ----
    // `random(max)` answers like RandomRange(0, max): a number in 0 ... max - 1.
    template <class RandomRange>
    static ePANEL_LEVEL DrawSpawnLevel(const BoardRules& rules, RandomRange&& random) {
        if (rules.m_SpawnDraw <= 0) return ePANEL_LEVEL::RANK1;
        return random(rules.m_SpawnDraw) < rules.m_SpawnRank1Below ? ePANEL_LEVEL::RANK1 : ePANEL_LEVEL::RANK2;
    }
    // An empty cell drawn as (column, row) pairs, column first, until one is empty; -1 (and no
    // draw) on a full board.
    template <class RandomRange>
    int DrawEmptyCell(RandomRange&& random) const {
        if (!HasEmptyCell()) return -1;
        for (;;) {
            const int column = random(kFieldWidth);
            const int row = random(kFieldVertical);
            const int cell = Index(column, row);
            if (InBoard(cell) && IsEmpty(cell)) return cell;
        }
    }

    // ---- the cat ----
    // Right after a move: collects the cells above m_MaxObjType. True when there are any, so the
    // cat leaves its panel to land on one of them once it is made.
    bool ResettingCat();
    // Where the cat lands: the cell of m_OverMaxObjListNum nearest m_CatVec (squared distance over
    // column and row), the earlier one on a tie; -1 when the list is empty.
    int GetOnTheCatNum() const;
    // A panel of `level` made on `cell` outgrows the cat's height.
    bool IsNewHighest(ePANEL_LEVEL level) const { return ToInt(level) > ToInt(m_MaxObjType); }
    // The cat lands on the panel made on `cell`: it reaches that level, remembers the cell, and every
    // other panel stops showing it (this one shows it when isShown).
    void LandCat(int cell, ePANEL_LEVEL level, bool isShown);
    // Every panel but the one on `keep` stops showing the cat.
    void HideCatExcept(int keep);

    // ---- score ----
    // What a merge into `level` scores: 2 to the power of the level.
    static int PanelScore(ePANEL_LEVEL level);
    void SetScore(int score) { m_Score = std::clamp(score, 0, kScoreMax); }
    void AddScore(int points);
};
