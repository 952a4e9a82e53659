// FlickControl: the one swipe recogniser of the game. It follows touch 0 from press to release and
// offers the gesture's direction for exactly one step, the step in which the finger lifted; a
// consumer that does not read in that frame loses the gesture (gestures are not queued).
//
// Gestures are measured in pixels of the reference screen (828 across the game's width), so that a
// swipe is as long, for the player's eye, in a small window, a large one and on the phone.
//
// It also runs the see-through press of the stage boards: a finger held still (within 40 pixels of
// where it went down) for half a second turns every panel and cat translucent until the finger
// moves away or lifts. A gesture that showed the see-through never moves the board.
//
// Keys: a key the game maps to a swipe angle (rt::Input::map_key_to_swipe) is a swipe of its own,
// read in the frame it arrives. Its direction waits in one slot until a consumer takes it, so a key
// pressed while the panels still travel plays as soon as the board takes the next move; a later key
// replaces a waiting one. A key counts as a swipe across the middle of the screen: while UI covers
// the middle (a window and its backdrop) it is dropped, as are keys during fades and scene changes.
//
// The recogniser lives for the whole run of the game: it sits on a root object of its own that is
// kept across scene loads.
#pragma once

#include <functional>

#include "base/scene_singleton.h"
#include "board/flick_operation.h"
#include "board/step_groups.h"
#include "runtime/math.h"

class scr_02_00_PnlBaseMng;
namespace rt {
class World;
}

class FlickControl : public SceneSingleton<FlickControl> {
public:
    using eDIR_LIST = FlickOperation::eDIR_LIST;
    using eMOVE_TYPE = FlickOperation::eMOVE_TYPE;

    enum class eFLICK_STATE : int {
        Start_Wait = 0,  // no gesture in progress
        End_Wait = 1,    // a finger is down; the start point is recorded
        Operation = 2,   // the gesture has ended; its direction can be read
        Reset = 3,       // the direction has been offered; cleared on the next step
        nMax = 4
    };

    eFLICK_STATE m_State = eFLICK_STATE::Start_Wait;
    // Reference-screen pixels, origin at the screen's bottom-left, y up.
    rt::Vec2 m_FlickStartPoint{};
    rt::Vec2 m_FlickWaitPoint{};
    rt::Vec2 m_FlickEndPoint{};
    FlickOperation m_FlickOperation;
    // Radius of a still press, in reference-screen pixels.
    int m_MinimumMoveNum = 40;
    // How long a still press must last before the panels turn translucent.
    float m_VisibleObjTime = 0.5f;
    float m_VisibleWaitTime = 0.5f;
    bool m_IsInvisible = false;
    // A stage board is on screen: presses that begin on a UI element are ignored.
    bool m_IsField = false;
    // A visitor tap area was held down in the previous stage frame.
    bool m_IsNotInVisible = false;
    // Whether a screen fade is running (set by the system root); gestures are dropped meanwhile.
    std::function<bool()> m_IsFadeQuery;

    // The finished gesture's direction while the state is Operation, None otherwise.
    eDIR_LIST GetFlickDir(eMOVE_TYPE type) const;
    // The waiting key's direction (eMOVE_TYPE::Field sectors), emptying the slot; None when no
    // key waits or UI now covers the middle of the screen.
    eDIR_LIST TakeKeyDir();
    // Forgets a waiting key (the stage left its move cycle).
    void DropKeyDir() { m_KeyDir = eDIR_LIST::None; }
    eDIR_LIST PeekKeyDir() const { return m_KeyDir; }
    void SetFlickEnable(bool isEnable) { m_FlickOperation.m_IsFlickEnable = isEnable; }
    // Back to Start_Wait with all three points at (0, 0).
    void StateReset();
    void SetIsField(bool isField) { m_IsField = isField; }

    // The see-through press; a stage controller calls it once per frame while it waits for a swipe.
    // isNotInvisible: a visitor tap area is being held.
    void PnlInVisible(scr_02_00_PnlBaseMng* mng, bool isNotInvisible);
    // Shows (true: translucent) or restores the panels of a live board manager.
    static void CallPnlVisible(scr_02_00_PnlBaseMng* mng, bool isVisible);
    // Ends an active see-through and the gesture that caused it.
    void ResetPnlInVisible(scr_02_00_PnlBaseMng* mng);

    // Whether the current gesture has shown the see-through (and so will yield no direction).
    bool IsGestureVoid() const { return m_IsGestureVoid; }

    int step_group() const override { return kStepFlick; }
    void on_start() override;
    void on_step(float dt) override;
    void expose(rt::Exposed& out) const override;

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    void ReadKeys(rt::World& w);
    bool UiCoversTheMiddle() const;

    bool m_IsGestureVoid = false;
    eDIR_LIST m_KeyDir = eDIR_LIST::None;
};

const char* ToString(FlickControl::eFLICK_STATE state);
