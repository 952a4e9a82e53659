// Every scene of the game by its eSCENE_TYPE name, with its builder, registered in one place.
#pragma once

namespace rt {
class World;
}

namespace app {

// Registers the first scene and the builder of every scene type that has one.
void RegisterGameScenes(rt::World& world);

}  // namespace app
