// Where the application hands over to the game: registers scenes, templates and
// managers, and the game's own automation commands.
#pragma once

#include <string>

#include "app/options.h"
#include "app/save_notices.h"

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

struct GameSetup {
    const Options& options;
    const StoreStatus& store;
};

void setup_game(rt::World& world, const GameSetup& setup);
void add_game_commands(rt::World& world, AutomationDriver& driver);

}  // namespace app
