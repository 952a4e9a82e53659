/*
 * Holds the data behind the visitors' items: weight tables, the weighted draw, lookups by item
 * kind, and the countdown that decides when a visitor arrives. A table comes from NormalTable or
 * RareTable, DrawItem turns it into one item through ItemAt, and that item then keys its skill,
 * amount and bubble picture. Randomness is passed in by the caller, and the only state that
 * changes is the counter inside VisitorChance.
 */
#include "stage/field_item_data.h"

namespace {

// Indexed by the eITEM_TYPE value, so the order must follow the enum: three coin amounts, then one
// use for each skill item.
constexpr std::array<int, 7> kAmounts{100, 300, 500, 1, 1, 1, 1};

// A weight's position decides its item, so callers list the weights in enum order.
ItemPresentTable Table(const std::array<int, 7>& weights) {
    ItemPresentTable t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = {static_cast<eITEM_TYPE>(i), weights[i], kAmounts[i]};
    return t;
}

}  // namespace

const char* ItemTypeName(eITEM_TYPE type) {
    static constexpr const char* kNames[] = {"CoinFew", "Coin", "CoinMany", "LvUp", "Change", "Back", "Clean"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(eITEM_TYPE::nMax) ? kNames[i] : "None";
}

const char* ItemValueName(eITEM_VALUE value) {
    switch (value) {
        case eITEM_VALUE::Normal:
            return "Normal";
        case eITEM_VALUE::Rare:
            return "Rare";
        default:
            return "None";
    }
}

namespace field_items {

ItemPresentTable NormalTable() {
    return Table({15, 30, 20, 5, 7, 10, 13});
}

ItemPresentTable RareTable() {
    return Table({0, 0, 0, 40, 60, 0, 0});
}

// With the normal table, 50 goes to 35, 5, then -15, which gives CoinMany; 100 is never brought
// below 0 and gives None.
eITEM_TYPE ItemAt(const ItemPresentTable& table, int value) {
    if (value < 0) return eITEM_TYPE::None;
    for (const GetItemPresent& entry : table) {
        value -= entry.m_AppearanceProbability;
        if (value < 0) return entry.m_ItemType;
    }
    return eITEM_TYPE::None;
}

eITEM_TYPE DrawItem(const ItemPresentTable& table, const ItemRandom& random) {
    int sum = 0;
    for (const GetItemPresent& entry : table)
        sum += entry.m_AppearanceProbability > 0 ? entry.m_AppearanceProbability : 0;
    // Tested before the draw, so random is never called with an empty range or while it holds no
    // function.
    if (sum <= 0 || !random) return eITEM_TYPE::None;
    return ItemAt(table, random(0, sum));
}

bool IsCoin(eITEM_TYPE type) {
    return type == eITEM_TYPE::CoinFew || type == eITEM_TYPE::Coin || type == eITEM_TYPE::CoinMany;
}

eSKILL_TYPE SkillOf(eITEM_TYPE type) {
    switch (type) {
        case eITEM_TYPE::LvUp:
            return eSKILL_TYPE::LvUp;
        case eITEM_TYPE::Change:
            return eSKILL_TYPE::Change;
        case eITEM_TYPE::Back:
            return eSKILL_TYPE::Back;
        case eITEM_TYPE::Clean:
            return eSKILL_TYPE::Clean;
        default:
            return eSKILL_TYPE::None;
    }
}

int AmountOf(eITEM_TYPE type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(eITEM_TYPE::nMax) ? kAmounts[static_cast<std::size_t>(i)] : 0;
}

std::string BubbleArt(eITEM_TYPE type) {
    switch (type) {
        case eITEM_TYPE::CoinFew:
            return "visitors/bubble_coin_few";
        case eITEM_TYPE::Coin:
            return "visitors/bubble_coin";
        case eITEM_TYPE::CoinMany:
            return "visitors/bubble_coin_many";
        case eITEM_TYPE::LvUp:
            return "visitors/bubble_lvup";
        case eITEM_TYPE::Change:
            return "visitors/bubble_change";
        case eITEM_TYPE::Back:
            return "visitors/bubble_back";
        case eITEM_TYPE::Clean:
            return "visitors/bubble_clean";
        default:
            return "visitors/bubble";
    }
}

VisitorChance::eArrival VisitorChance::Count(bool catPresent, bool ufoPresent, const ItemRandom& random) {
    --m_CatUfoCnt;
    if (m_CatUfoCnt > 0) return eArrival::None;
    // Restarted before the rolls, so a failed or blocked chance also costs a full new count.
    m_CatUfoCnt = m_CatUfoCountBase;
    if (!random || random(0, 100) >= m_PassRate) return eArrival::None;
    // The second roll is made only after the first passes. With the defaults, a chance brings the
    // cat in 24 of 100 cases and the UFO in 16; a blocked kind is not replaced by the other.
    if (random(0, 100) < m_GreCatPassRate) return catPresent ? eArrival::None : eArrival::GreCat;
    return ufoPresent ? eArrival::None : eArrival::Ufo;
}

}  // namespace field_items
