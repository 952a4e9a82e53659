// Pointer events for UI elements.
//
// The EventSystem (one per world) reads touch 0, or the mouse pointer when no
// touch exists, finds the topmost raycast target under it and sends pointer
// events to the PointerHandler components of the hit object and its ancestors.
// A handler is found by walking up from the hit object to the first object that
// carries an active, enabled component implementing the hook (so a button with a
// text child receives the click when its text is touched).
//
// Pointers are routed only in frames where the pointer changed: a finger came, moved or went, the
// mouse moved, the screen changed size, or what the pointer was over went away.
//
// Per press: down goes to the press handler; when the pointer moves more than
// drag_threshold pixels the nearest drag handler gets drag begin / drag / drag
// end, and if it is not the press handler the press ends there (up, no click).
// Releasing over the same press handler clicks it. Enter and exit follow the
// pointer over every handler on the hit object's ancestor chain.
//
// The keyboard focus (focus.h) runs at the start of the event system's step, before the pointer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/draw.h"
#include "runtime/handle.h"
#include "runtime/ui/focus.h"

namespace rt {

class UiGraphic;
class Selectable;

struct PointerEvent {
    Vec2 position{};        // screen pixels, origin bottom-left, y up
    Vec2 press_position{};  // where the current press began
    Vec2 delta{};           // movement since the last frame
    int touch_id = 0;
    Object* target = nullptr;  // the raycast hit under the pointer (may be null)
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void on_pointer_down(const PointerEvent& /*e*/) {}
    virtual void on_pointer_up(const PointerEvent& /*e*/) {}
    virtual void on_pointer_click(const PointerEvent& /*e*/) {}
    virtual void on_pointer_enter(const PointerEvent& /*e*/) {}
    virtual void on_pointer_exit(const PointerEvent& /*e*/) {}
    // Drags go to the nearest handler that wants them.
    virtual bool wants_drag() const { return false; }
    virtual void on_drag_begin(const PointerEvent& /*e*/) {}
    virtual void on_drag(const PointerEvent& /*e*/) {}
    virtual void on_drag_end(const PointerEvent& /*e*/) {}
};

// What the pointer touches at a point.
struct UiHit {
    UiGraphic* graphic = nullptr;
    Object* object = nullptr;
    int sorting_order = 0;
};

// The topmost active, enabled raycast target under a y-up screen point: the
// highest canvas sorting order first, then the one drawn last. Clip rectangles
// of scroll views apply, as in drawing.
std::optional<UiHit> ui_raycast(World& world, Vec2 screen_y_up);

class EventSystem : public Component {
public:
    // Movement in screen pixels before a press turns into a drag.
    float drag_threshold = 10.0f;

    // The world's event system, or nullptr; ensure() creates a persistent one.
    static EventSystem* of(const World& world);
    static EventSystem* ensure(World& world);

    int step_group() const override { return -1000; }
    void on_awake() override;
    void on_destroy() override;
    void on_disable() override;
    void on_step(float dt) override;
    void expose(Exposed& out) const override;

    // The element that holds the selection: set by a press on an interactable
    // selectable, cleared by a press anywhere else.
    Selectable* selected() const;
    Object* selected_object() const;
    void set_selected(Selectable* s);
    void clear_selection() { set_selected(nullptr); }

    // Whether the pointer is over a UI raycast target this frame.
    bool pointer_over_ui() const { return over_ui_; }
    // Whether the current (or just-ended) press began over a UI raycast target.
    bool touch_began_over_ui() const { return press_active_ && began_over_ui_; }
    // Whether a press is being tracked (until the frame after it ends).
    bool pressing() const { return press_active_; }
    // The raycast target under the pointer this frame (none once a finger lifts).
    Object* hovered_object() const { return hover_obj_.get(); }

    // The keyboard focus.
    FocusNavigator& focus() { return focus_; }
    const FocusNavigator& focus() const { return focus_; }

private:
    void press_began(const PointerEvent& e);
    void press_moved(PointerEvent& e);
    void press_ended(const PointerEvent& e, bool canceled);
    void update_hover(const PointerEvent& e, Object* hit);
    void release_all();
    // Whether what the pointer was over (and the handlers it hovered) is still there to be over.
    bool hover_still_there() const;

    FocusNavigator focus_;
    Handle<Component> selected_;
    Handle<Component> press_;
    Handle<Component> drag_;
    Handle<Object> hover_obj_;
    std::vector<Handle<Component>> hovered_;
    bool press_active_ = false;
    bool press_release_pending_ = false;
    bool dragging_ = false;
    bool began_over_ui_ = false;
    bool over_ui_ = false;
    int press_touch_id_ = 0;
    Vec2 press_pos_{};
    Vec2 last_pos_{};
    bool registered_ = false;
    // The pointer as it was last routed.
    bool routed_ = false;
    bool routed_touch_ = false;
    int routed_touch_id_ = 0;
    IntSize routed_screen_{};
    bool hover_had_obj_ = false;
};

}  // namespace rt
