/*
 * Looks up the level that clears a stage, from a table filled at construction or, for the daily
 * and tutorial stages, from their own values.
 */
#include "board/field_clear_data.h"

scr_02_00_FieldClearData::scr_02_00_FieldClearData() {
    for (int s = 0; s < 5; ++s) {
        // Entry [2][3] is five steps above RANK5 and [4][4] eight, so the enum's values must be
        // consecutive that far.
        for (int u = 0; u < 5; ++u)
            m_ClearPanel[s][u] = static_cast<ePANEL_LEVEL>(ToInt(ePANEL_LEVEL::RANK5) + s + u);
    }
}

scr_02_00_FieldClearData::~scr_02_00_FieldClearData() = default;

ePANEL_LEVEL scr_02_00_FieldClearData::GetClearPanel(int stageId, int subStageId) const {
    if (stageId < 0 || stageId >= 5 || subStageId < 0 || subStageId >= 5) return ePANEL_LEVEL::NONE;
    return m_ClearPanel[stageId][subStageId];
}

ePANEL_LEVEL scr_02_00_FieldClearData::GetClearTutoPanel(eSTAGE_TYPE type) const {
    switch (type) {
        case eSTAGE_TYPE::DAILY:
            return m_DailyQuest ? m_DailyQuest->GetClearPanel() : m_ClearDailyPanel;
        case eSTAGE_TYPE::TUTO:
            return m_ClearTutoPanel;
        default:
            return ePANEL_LEVEL::NONE;
    }
}
