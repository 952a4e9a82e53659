// scr_02_00_StageOpenCoinData: the coin price of opening a substage before its predecessor has been
// cleared. Stage select offers a closed substage for coins right after an opened one (stages 2 to 5
// on Normal); the first stage and every first substage cost nothing because they are never sold.
#pragma once

#include <array>
#include <cstddef>

class scr_02_00_StageOpenCoinData {
public:
    // [stage][substage]
    static constexpr std::array<std::array<int, 5>, 5> m_StageOpenCoinData{{
        {0, 0, 0, 0, 0},
        {0, 30, 100, 300, 700},
        {0, 100, 250, 650, 1600},
        {0, 200, 600, 1500, 3550},
        {0, 400, 1350, 3400, 12600},
    }};
    // What a window charges when it has no price table of its own.
    static constexpr int kPriceWithoutTable = 500;

    // The table entry; 0 outside the table.
    static int GetOpenCoinData(int stageId, int subStageId) {
        if (stageId < 0 || stageId >= 5 || subStageId < 0 || subStageId >= 5) return 0;
        return m_StageOpenCoinData[static_cast<std::size_t>(stageId)][static_cast<std::size_t>(subStageId)];
    }
};
