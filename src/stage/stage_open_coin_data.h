// scr_02_00_StageOpenCoinData: what opening a substage early costs in coins, by stage and substage.
// Stage select offers it for a substage whose predecessor has not been cleared yet.
#pragma once

#include <array>
#include <cstddef>

class scr_02_00_StageOpenCoinData {
public:
    static constexpr std::array<std::array<int, 5>, 5> m_StageOpenCoinData{{
        {0, 0, 0, 0, 0},
        {0, 30, 100, 300, 700},
        {0, 100, 250, 650, 1600},
        {0, 200, 600, 1500, 3550},
        {0, 400, 1350, 3400, 12600},
    }};

    // The price of (stageId, subStageId); 0 outside the table (the event stage has none).
    static int GetOpenCoinData(int stageId, int subStageId) {
        if (stageId < 0 || stageId >= 5 || subStageId < 0 || subStageId >= 5) return 0;
        return m_StageOpenCoinData[static_cast<std::size_t>(stageId)][static_cast<std::size_t>(subStageId)];
    }
};
