// The application: sets up the platform, the world and the game, then runs the
// desktop or the headless frame loop.
#pragma once

#include "app/options.h"

namespace app {

// Runs the game with the given options; the process exit code.
int run(const Options& options);

}  // namespace app
