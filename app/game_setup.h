// Where the application hands over to the game: registers scenes, templates and
// managers, and the game's own automation commands.
#pragma once

#include <string>

#include "app/options.h"

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

struct StoreStatus {
    std::string path;
    bool usable = true;   // false: running on an in-memory store
    std::string notice;   // what the player must be told, if anything
};

struct GameSetup {
    const Options& options;
    const StoreStatus& store;
};

void setup_game(rt::World& world, const GameSetup& setup);
void add_game_commands(rt::World& world, AutomationDriver& driver);

}  // namespace app
