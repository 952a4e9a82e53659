/*
 * Turns pointer events and the event system's selection into one state, and eases a graphic's tint
 * toward that state's colour. The pointer callbacks only set flags; each step works the state out
 * afresh from them, so no setter has to announce a change. A tint that is not valid yet is snapped
 * instead of faded.
 */
#include "runtime/ui/selectable.h"

#include <algorithm>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

const char* to_string(SelectionState s) {
    switch (s) {
        case SelectionState::Normal: return "normal";
        case SelectionState::Highlighted: return "highlighted";
        case SelectionState::Pressed: return "pressed";
        case SelectionState::Selected: return "selected";
        case SelectionState::Disabled: return "disabled";
    }
    return "?";
}

void Selectable::on_awake() { rect_ = UiRect::ensure(*object()); }

// Makes the next step snap to the current colour, so the element does not fade in from a tint left
// over from before it was disabled.
void Selectable::on_enable() { tint_valid_ = false; }

void Selectable::on_disable() {
    // Forget the pointer; the tint stays as it was.
    pointer_down_ = false;
    pointer_inside_ = false;
}

// Switching off drops a press in progress and gives up the selection. pointer_inside_ is kept, so
// an element switched on again under the pointer is highlighted straight away.
void Selectable::set_interactable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) {
        pointer_down_ = false;
        if (EventSystem* es = world() ? EventSystem::of(*world()) : nullptr; es && es->selected() == this) {
            es->clear_selection();
        }
    }
}

UiGraphic* Selectable::graphic() const {
    if (UiGraphic* g = target_graphic.get()) return g;
    return object() ? object()->get<UiGraphic>() : nullptr;
}

bool Selectable::is_selected() const {
    const EventSystem* es = world() ? EventSystem::of(*world()) : nullptr;
    return es && es->selected() == this;
}

SelectionState Selectable::state() const {
    // The order is the priority: an element both pressed and selected reports Pressed, and a
    // non-interactable one reports Disabled whatever the pointer does.
    if (!interactable_) return SelectionState::Disabled;
    if (is_pressed()) return SelectionState::Pressed;
    if (is_selected()) return SelectionState::Selected;
    if (pointer_inside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::state_color(SelectionState s) const {
    Color c = colors.normal;
    switch (s) {
        case SelectionState::Normal: c = colors.normal; break;
        case SelectionState::Highlighted: c = colors.highlighted; break;
        case SelectionState::Pressed: c = colors.pressed; break;
        case SelectionState::Selected: c = colors.selected; break;
        case SelectionState::Disabled: c = colors.disabled; break;
    }
    const float m = colors.color_multiplier;
    // Channels are capped at 1: 0.78 with a multiplier of 1.5 gives 1.17, which becomes 1.
    return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m), std::min(1.0f, c.a * m)};
}

void Selectable::snap_tint() {
    // Setting fade_to_ as well keeps the next update_tint from taking this colour for a new
    // target.
    tint_ = fade_to_ = state_color(state());
    fade_left_ = 0.0f;
    tint_valid_ = true;
    if (UiGraphic* g = graphic()) g->set_state_tint(tint_);
}

void Selectable::update_tint(float dt) {
    const Color target = state_color(state());
    if (!tint_valid_ || colors.fade_duration <= 0.0f) {
        snap_tint();
        return;
    }
    if (!(target == fade_to_)) {
        // The fade starts from the tint on show, so a state change in the middle of a fade does
        // not jump.
        fade_from_ = tint_;
        fade_to_ = target;
        fade_left_ = colors.fade_duration;
    }
    if (fade_left_ > 0.0f) {
        fade_left_ = std::max(0.0f, fade_left_ - dt);
        tint_ = lerp(fade_from_, fade_to_, 1.0f - fade_left_ / colors.fade_duration);
    } else {
        tint_ = fade_to_;
    }
    if (UiGraphic* g = graphic()) g->set_state_tint(tint_);
}

void Selectable::on_step(float dt) { update_tint(dt); }

void Selectable::on_pointer_down(const PointerEvent& /*e*/) {
    if (interactable_) pointer_down_ = true;
}

void Selectable::on_pointer_up(const PointerEvent& /*e*/) { pointer_down_ = false; }

void Selectable::on_pointer_enter(const PointerEvent& /*e*/) { pointer_inside_ = true; }

void Selectable::on_pointer_exit(const PointerEvent& /*e*/) { pointer_inside_ = false; }

void Selectable::expose(Exposed& out) const {
    out.add("interactable", interactable_);
    out.add("state", to_string(state()));
}

}  // namespace rt
