// What the stage's visitors bring and when they come.
//
// Every m_CatUfoCountBase moves (20) there is a chance of a visitor: m_PassRate percent (40) of
// those chances bring one, m_GreCatPassRate percent (60) of the visitors are the green cat with an
// item of the normal table, the others the UFO with an item of the rare table. A visitor that is
// still present blocks a second one of its kind for that chance. The counter is not saved: a
// resumed play counts from the full count again.
//
// The item tables are weights by item kind; a draw takes a value in 0 .. sum - 1 and walks the
// entries in item order, subtracting each weight, and the first entry that takes the value below 0
// is the item. A weight of 0 is never drawn, and a table whose weights sum to 0 draws nothing.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "data/game_types.h"

// The items a visitor can carry.
enum class eITEM_TYPE : int {
    None = -1,
    CoinFew = 0,
    Coin = 1,
    CoinMany = 2,
    LvUp = 3,
    Change = 4,
    Back = 5,
    Clean = 6,
    nMax = 7
};
// The grade of a visitor's item: None while no visitor of that kind is present.
enum class eITEM_VALUE : int { None = 0, Normal = 1, Rare = 2, nMax = 3 };

const char* ItemTypeName(eITEM_TYPE type);
const char* ItemValueName(eITEM_VALUE value);

// One entry of an item table.
struct GetItemPresent {
    eITEM_TYPE m_ItemType = eITEM_TYPE::None;
    int m_AppearanceProbability = 0;  // a weight
    int m_Amount = 0;                 // coins, or skill uses
};
using ItemPresentTable = std::array<GetItemPresent, static_cast<std::size_t>(eITEM_TYPE::nMax)>;

// An integer in min .. max - 1, as UtilsControl::RandomRange draws it.
using ItemRandom = std::function<int(int min, int max)>;

namespace field_items {

// The green cat's table (weights 15 30 20 5 7 10 13, amounts 100 300 500 coins and one skill use).
ItemPresentTable NormalTable();
// The UFO's table: the same amounts, only LvUp (40) and Change (60).
ItemPresentTable RareTable();

// The weighted draw; None when the weights sum to 0 or less (nothing is drawn then).
eITEM_TYPE DrawItem(const ItemPresentTable& table, const ItemRandom& random);
// The item for a value already drawn in 0 .. sum - 1 (None outside).
eITEM_TYPE ItemAt(const ItemPresentTable& table, int value);

bool IsCoin(eITEM_TYPE type);
// The skill an item adds to the stock; None for coins and None.
eSKILL_TYPE SkillOf(eITEM_TYPE type);
// The amount of an item, read from the normal table (0 for None).
int AmountOf(eITEM_TYPE type);
// The bubble picture a visitor shows its item in.
std::string BubbleArt(eITEM_TYPE type);

// The visitor chance of one completed move.
struct VisitorChance {
    enum class eArrival { None, GreCat, Ufo };

    int m_CatUfoCountBase = 20;
    int m_CatUfoCnt = 20;
    int m_PassRate = 40;
    int m_GreCatPassRate = 60;

    // Counts a move; every m_CatUfoCountBase-th move draws whether a visitor comes and which one.
    // A visitor of the drawn kind that is present already means none comes.
    eArrival Count(bool catPresent, bool ufoPresent, const ItemRandom& random);
};

}  // namespace field_items
