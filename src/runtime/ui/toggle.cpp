/*
 * Keeps a toggle, its checkmark and its group in step. Clicks and code both change the state
 * through set_is_on, which tells the group when a toggle turns on; the group then switches the
 * others off through the same method.
 */
#include "runtime/ui/toggle.h"

#include <algorithm>

namespace rt {

Toggle* ToggleGroup::active_toggle() const {
    for (const auto& h : toggles_) {
        if (Toggle* t = h.get(); t && t->is_on()) return t;
    }
    return nullptr;
}

void ToggleGroup::set_all_off(bool notify) {
    // Works on a copy because listeners called by set_is_on may join or leave the group during the
    // loop.
    const auto copy = toggles_;
    for (const auto& h : copy) {
        if (Toggle* t = h.get()) t->set_is_on(false, notify);
    }
}

void ToggleGroup::join(Toggle* t) {
    for (const auto& h : toggles_) {
        if (h.get() == t) return;
    }
    toggles_.emplace_back(t);
}

void ToggleGroup::leave(Toggle* t) {
    // Handles whose toggle is gone are dropped here as well.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [t](const Handle<Toggle>& h) { return !h || h.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::turned_on(Toggle* on, bool notify) {
    const auto copy = toggles_;
    for (const auto& h : copy) {
        Toggle* t = h.get();
        // Switching off does not call turned_on again, so this cannot recurse by itself.
        if (t && t != on && t->is_on()) t->set_is_on(false, notify);
    }
}

void Toggle::set_group(ToggleGroup* g) {
    // Leaves the old group first, so the toggle is not listed in two groups.
    if (ToggleGroup* old = group_.get()) old->leave(this);
    group_ = Handle<ToggleGroup>(g);
    if (!g) return;
    g->join(this);
    // Joining while on switches the others off.
    if (is_on_) g->turned_on(this, false);
}

void Toggle::set_is_on(bool on, bool notify) {
    if (on == is_on_) return;
    is_on_ = on;
    // The checkmark and the rest of the group are updated before listeners run, so they see the
    // final state.
    apply_checkmark();
    if (on) {
        if (ToggleGroup* g = group_.get()) g->turned_on(this, notify);
    }
    if (notify) on_value_changed.invoke(on);
}

void Toggle::on_pointer_click(const PointerEvent& /*e*/) {
    if (!active_and_enabled() || !interactable()) return;
    ToggleGroup* g = group_.get();
    if (is_on_ && g && !g->allow_switch_off) return;
    set_is_on(!is_on_);
}

void Toggle::on_start() { apply_checkmark(); }

void Toggle::on_destroy() {
    if (ToggleGroup* g = group_.get()) g->leave(this);
}

void Toggle::apply_checkmark() {
    if (UiGraphic* c = checkmark.get()) c->set_enabled(is_on_);
}

void Toggle::expose(Exposed& out) const {
    Selectable::expose(out);
    out.add("is_on", is_on_);
}

}  // namespace rt
