// The game's step groups: the order in which the game's components run within one frame.
//
//   swipe recogniser -> stage controller -> board manager -> panel pieces -> displays
//
// and after all of them the animators (rt::Animator::kStepGroup). The late step keeps the same
// order; the kitten's shared animation phase is read there.
#pragma once

#include "runtime/anim/animator.h"

inline constexpr int kStepFlick = 100;
inline constexpr int kStepController = 200;
inline constexpr int kStepBoard = 300;
inline constexpr int kStepPieces = 400;
inline constexpr int kStepDisplay = 500;
inline constexpr int kStepAnimators = rt::Animator::kStepGroup;

static_assert(kStepFlick < kStepController && kStepController < kStepBoard && kStepBoard < kStepPieces &&
              kStepPieces < kStepDisplay && kStepDisplay < kStepAnimators);
