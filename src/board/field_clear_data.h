// scr_02_00_FieldClearData: the level a merge must reach to clear a stage.
#pragma once

#include <array>
#include <memory>

#include "board/field_stage_type.h"
#include "data/game_types.h"

// What a clear-level table asks of the day's daily quest: the level the daily stage must reach.
// The daily rules answer it (DailyQuest, daily/daily_quest.h); the board knows them only by this.
class DailyClearLevel {
public:
    virtual ~DailyClearLevel() = default;
    virtual ePANEL_LEVEL GetClearPanel() const = 0;
};

class scr_02_00_FieldClearData {
public:
    scr_02_00_FieldClearData();
    ~scr_02_00_FieldClearData();
    scr_02_00_FieldClearData(const scr_02_00_FieldClearData&) = delete;
    scr_02_00_FieldClearData& operator=(const scr_02_00_FieldClearData&) = delete;

    // [stage][substage]: RANK5 + stage + substage.
    std::array<std::array<ePANEL_LEVEL, 5>, 5> m_ClearPanel{};
    ePANEL_LEVEL m_ClearTutoPanel = ePANEL_LEVEL::RANK4;
    ePANEL_LEVEL m_ClearDailyPanel = ePANEL_LEVEL::RANK8;
    // Today's quest; it knows the daily stage's target level. Whoever sets up a daily board
    // gives each of its tables a quest of its own (std::make_unique<DailyQuest>()); a table
    // without one answers m_ClearDailyPanel for DAILY.
    std::unique_ptr<DailyClearLevel> m_DailyQuest;

    // The table entry; NONE for the event stage (and any index outside the table).
    ePANEL_LEVEL GetClearPanel(int stageId, int subStageId) const;
    // DAILY: the current quest's target level; TUTO: m_ClearTutoPanel; otherwise NONE.
    ePANEL_LEVEL GetClearTutoPanel(eSTAGE_TYPE type) const;
};
