// The base of the interactive elements (buttons, toggles, sliders, drop-downs,
// input fields): the interactable flag, the colour block that tints a target
// graphic by state, and the pointer tracking behind the states.
//
// `enabled` (the component) and `interactable` are separate: a disabled
// selectable gets no events and keeps the look it had; a non-interactable one
// still catches the pointer (through its graphic) but ignores it and shows the
// disabled colour.
#pragma once

#include "runtime/ui/event_system.h"
#include "runtime/ui/graphic.h"

namespace rt {

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color selected{0.96f, 0.96f, 0.96f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float color_multiplier = 1.0f;
    float fade_duration = 0.1f;  // seconds for the tint to reach a new state's colour
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* to_string(SelectionState s);

class Selectable : public Component, public PointerHandler {
public:
    ColorBlock colors;
    // The graphic the colour block tints; when unset, the UiGraphic on the same object.
    Handle<UiGraphic> target_graphic;

    bool interactable() const { return interactable_; }
    void set_interactable(bool on);
    UiRect* rect() const { return rect_.get(); }
    UiGraphic* graphic() const;

    SelectionState state() const;
    bool is_pressed() const { return pointer_down_ && pointer_inside_; }
    bool is_selected() const;
    // Jumps the tint to the current state's colour (no fade).
    void snap_tint();

    void on_awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_step(float dt) override;
    void expose(Exposed& out) const override;

    void on_pointer_down(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;
    void on_pointer_enter(const PointerEvent& e) override;
    void on_pointer_exit(const PointerEvent& e) override;

protected:
    Color state_color(SelectionState s) const;
    void update_tint(float dt);

private:
    Handle<UiRect> rect_;
    bool interactable_ = true;
    bool pointer_down_ = false;
    bool pointer_inside_ = false;
    Color tint_{1, 1, 1, 1};
    Color fade_from_{1, 1, 1, 1};
    Color fade_to_{1, 1, 1, 1};
    float fade_left_ = 0.0f;
    bool tint_valid_ = false;
};

}  // namespace rt
