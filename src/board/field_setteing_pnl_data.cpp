/*
 * Builds start layouts from short lists of cell, level and cat. The tutorial layouts and cell
 * lists are fixed. The two boosted layouts step down from the stage's target level and then search
 * for a level the stage has unlocked, asking the game data singleton. While that singleton does
 * not exist, both boosts use RANK2 instead.
 */
#include "board/field_setteing_pnl_data.h"

#include <initializer_list>
#include <utility>

#include "data/game_data_control.h"

namespace {

using PanelData = scr_02_00_FieldSetteingPnlData::PanelData;
using Layout = scr_02_00_FieldSetteingPnlData::Layout;

ePANEL_LEVEL Level(int level) {
    return static_cast<ePANEL_LEVEL>(level);
}

struct Entry {
    int cell;
    int level;
    bool cat = false;
};

// Cells without an entry keep the default PanelData and stay empty. A cell listed twice takes its
// later entry. The cell number indexes the array directly, so it must lie in 0 to 15.
Layout MakeLayout(std::initializer_list<Entry> entries) {
    Layout layout{};
    for (const Entry& e : entries)
        layout[e.cell] = PanelData(Level(e.level), e.cat);
    return layout;
}

}  // namespace

int scr_02_00_FieldSetteingPnlData::HighestUnlocked(int stageId, int from) {
    const scr_GameDataControl* hub = scr_GameDataControl::Instance();
    if (!hub) return 0;
    for (int level = from; level >= ToInt(ePANEL_LEVEL::RANK1); --level) {
        if (hub->GetUnLockPanel(stageId, level)) return level;
    }
    return 0;
}

Layout scr_02_00_FieldSetteingPnlData::GetMaxPanelData(int stageId, int subStageId) const {
    int level = ToInt(ePANEL_LEVEL::RANK2);
    if (scr_GameDataControl::Instance()) {
        // With a target of 6 the search starts at 5. If 3 is the highest unlocked level up to
        // there, cell 12 gets 3; if none is unlocked, it gets 5.
        const int below = ToInt(m_FieldClearData.GetClearPanel(stageId, subStageId)) - 1;
        const int unlocked = HighestUnlocked(stageId, below);
        level = unlocked > 0 ? unlocked : below;
    }
    return MakeLayout({{12, level, true}, {9, ToInt(ePANEL_LEVEL::RANK1)}});
}

int scr_02_00_FieldSetteingPnlData::GetFourPanelMaxLv(int stageId, int subStageId) const {
    // A target of 9 gives n = 5, so the search covers 5 and below. A target of 4 gives 0, which is
    // returned before any search.
    const int n = ToInt(m_FieldClearData.GetClearPanel(stageId, subStageId)) - 4;
    if (n <= 0) return n;
    const int unlocked = HighestUnlocked(stageId, n);
    return unlocked > 0 ? unlocked : n;
}

Layout scr_02_00_FieldSetteingPnlData::GetFourPanelData(int stageId, int subStageId) const {
    const int level =
        scr_GameDataControl::Instance() ? GetFourPanelMaxLv(stageId, subStageId) : ToInt(ePANEL_LEVEL::RANK2);
    return MakeLayout({{8, level}, {9, level}, {12, level, true}, {13, level}});
}

Layout scr_02_00_FieldSetteingPnlData::GetTutoData() {
    return MakeLayout({{3, 1}, {12, 1, true}});
}

Layout scr_02_00_FieldSetteingPnlData::GetBackTutoData() {
    return MakeLayout({{8, 3}, {9, 3}, {12, 4, true}});
}

Layout scr_02_00_FieldSetteingPnlData::GetChangeTutoData() {
    return MakeLayout({{8, 1}, {9, 2}, {12, 2, true}, {13, 1}});
}

Layout scr_02_00_FieldSetteingPnlData::GetLvUpTutoData() {
    return MakeLayout({{3, 3}, {9, 4}, {12, 6, true}, {15, 3}});
}

Layout scr_02_00_FieldSetteingPnlData::GetCleanTutoData() {
    // Listed column by column: the last four entries are the right column, whose first, level 4 in
    // cell 12, carries the cat.
    static constexpr int kLevels[kSquareCount] = {2, 3, 2, 1, 1, 2, 1, 2, 2, 3, 2, 1, 4, 2, 1, 2};
    Layout layout{};
    for (int cell = 0; cell < kSquareCount; ++cell)
        layout[cell] = PanelData(Level(kLevels[cell]), cell == 12);
    return layout;
}

std::vector<int> scr_02_00_FieldSetteingPnlData::GetChangeSetEnabelData() {
    return {9, 13};
}

std::vector<int> scr_02_00_FieldSetteingPnlData::GetLvUpSetEnabelData() {
    return {13};
}
