// scr_02_00_FieldSetteingPnlData: the start layouts of the boosted starts and the skill tutorials.
// A layout is 16 entries indexed by cell (index = column * 4 + row; cell 12 is the top-right corner).
#pragma once

#include <array>
#include <vector>

#include "board/field_clear_data.h"
#include "data/game_types.h"

class scr_02_00_FieldSetteingPnlData {
public:
    struct PanelData {
        ePANEL_LEVEL m_Pnl = ePANEL_LEVEL::NONE;  // NONE: the cell stays empty
        bool m_IsCat = false;
        int m_PanelNo = 0;

        PanelData() = default;
        PanelData(ePANEL_LEVEL pnl, bool isCat) : m_Pnl(pnl), m_IsCat(isCat) {}
        PanelData(ePANEL_LEVEL pnl, bool isCat, int panelNo) : m_Pnl(pnl), m_IsCat(isCat), m_PanelNo(panelNo) {}
        ePANEL_LEVEL GetPnl() const { return m_Pnl; }
        bool GetIsCat() const { return m_IsCat; }
    };
    using Layout = std::array<PanelData, kSquareCount>;

    scr_02_00_FieldClearData m_FieldClearData;

    // Boost MaxPanel: the highest unlocked level below the target in cell 12 with the cat, RANK1 in cell 9.
    Layout GetMaxPanelData(int stageId, int subStageId) const;
    // Boost PrevPanel: four panels of GetFourPanelMaxLv in the top-right 2 x 2 block, the cat in cell 12.
    Layout GetFourPanelData(int stageId, int subStageId) const;
    // The level of the PrevPanel panels: the highest unlocked level at most (target - 4), or
    // (target - 4) itself when none is unlocked or it is not above 0.
    int GetFourPanelMaxLv(int stageId, int subStageId) const;

    static Layout GetTutoData();
    static Layout GetCleanTutoData();
    static Layout GetBackTutoData();
    static Layout GetChangeTutoData();
    static std::vector<int> GetChangeSetEnabelData();
    static Layout GetLvUpTutoData();
    static std::vector<int> GetLvUpSetEnabelData();

private:
    // The highest level from `from` down to RANK1 that the stage has unlocked; 0 when none.
    static int HighestUnlocked(int stageId, int from);
};
