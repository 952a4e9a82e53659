// The start of the process: the first scene, whose one component asks for the system scene, and
// the system scene, which brings every manager the whole run needs (all persistent) and the
// system root that runs the boot.
//
//   scn_00_00_SystemBoot          scr_00_00_SystemBoot: fixes the number format and asks for
//                                 the system scene
//   scn_00_00_SystemBaseControl   the managers (EnsureSystemManagers) and the title behind the
//                                 boot's windows
#pragma once

#include "base/scene_singleton.h"

namespace rt {
class World;
}

class scr_00_00_SystemBaseControl;

class scr_00_00_SystemBoot : public rt::Component {
public:
    void on_start() override;
    void on_step(float dt) override;

private:
    void RequestSystemScene();
    bool m_Requested = false;
};

// Holds the templates of every message window and of the advertisement overlay.
class scr_SystemResourceData : public SceneSingleton<scr_SystemResourceData> {
protected:
    void OnSingletonAwake() override;
};

// Creates whatever is missing of the persistent managers: the text and sound managers, the scene
// loader, the fade overlay, the window resources, the game data hub (not loaded: the boot loads
// it), the utilities, the ads manager, the window backdrop, the pointer event system, the back
// key and the system root. Returns the system root.
scr_00_00_SystemBaseControl* EnsureSystemManagers(rt::World& world);

void BuildSystemBootScene(rt::World& world);
void BuildSystemScene(rt::World& world);
