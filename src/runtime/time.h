// Frame time as the game sees it.
#pragma once

#include <cstdint>

namespace rt {

struct Time {
    float delta = 0.0f;       // seconds of game time in this frame
    double game_time = 0.0;   // sum of all deltas
    double real_time = 0.0;   // seconds of real time since start (headless: equals game_time)
    std::uint64_t frame = 0;  // frames stepped so far
};

constexpr int kFramesPerSecond = 30;
constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;

}  // namespace rt
