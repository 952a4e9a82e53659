// The runtime showcase: a scene that shows every element of the runtime at work
// (sprites, animation, the UI widgets, texts in six languages).
#pragma once

namespace rt {
class World;
}

namespace app {

inline constexpr const char* kShowcaseScene = "scn_runtime_showcase";
void build_showcase(rt::World& world);

}  // namespace app
