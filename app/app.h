// The application: sets up the platform, the world and the game, then runs the
// desktop or the headless frame loop.
#pragma once

#include "app/options.h"
#include "runtime/input.h"

namespace app {

// Runs the game with the given options; the process exit code.
int run(const Options& options);

// The keys that stand for swipes: each arrow toward the wall 45 degrees counter-clockwise of it,
// the corner letters straight at the wall in their corner.
void MapSwipeKeys(rt::Input& input);

}  // namespace app
