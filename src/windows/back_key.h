// The back key: Escape on the desktop, the phone's back button.
//
// Each press closes the top message window as its own close or back button would (the button
// a window names in BackKeyButtons). A window that offers neither must be answered and keeps
// the key: nothing happens. With no window open the press goes to the screen: every screen
// puts a ScreenBack on one of its objects with what its back button does (the stage opens its
// menu), and the one found last in the tree answers. While a scene loads the key does nothing.
#pragma once

#include <functional>

#include "base/scene_singleton.h"

class scr_10_00_MsgWindowBaseControl;

// What the back key does on a screen while no window is open; it goes with its object.
class ScreenBack : public rt::Component {
public:
    std::function<void()> m_OnBack;

    // The screen that answers the back key now, or none.
    static ScreenBack* Current(const rt::World& world);

    void on_awake() override;
};

class BackKeyControl : public SceneSingleton<BackKeyControl> {
public:
    // Step group: after the event system, before the game's own components, so that a window
    // the key closes or a menu it opens is seen by everything else in the same frame.
    static constexpr int kStepGroup = -500;

    // The world's back key, created (persistent) when there is none.
    static BackKeyControl* Ensure(rt::World& world);

    // One press of the back key, as if it had just been pressed.
    void Press();

    int step_group() const override { return kStepGroup; }
    void on_step(float dt) override;
};

// The message window on top: the open window with the highest sorting order, the newest one
// among equals; none when no window is open.
scr_10_00_MsgWindowBaseControl* TopMsgWindow(const rt::World& world);
