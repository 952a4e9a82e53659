// A toggle (check box or tab) and the group that keeps one toggle of a set on.
#pragma once

#include <vector>

#include "runtime/ui/event.h"
#include "runtime/ui/selectable.h"

namespace rt {

class Toggle;

// Put on any object; toggles join it through Toggle::set_group.
class ToggleGroup : public Component {
public:
    // When false, clicking the toggle that is on leaves it on.
    bool allow_switch_off = false;

    const std::vector<Handle<Toggle>>& toggles() const { return toggles_; }
    Toggle* active_toggle() const;
    void set_all_off(bool notify = true);

private:
    friend class Toggle;
    void join(Toggle* t);
    void leave(Toggle* t);
    void turned_on(Toggle* t, bool notify);
    std::vector<Handle<Toggle>> toggles_;
};

class Toggle : public Selectable {
public:
    UiEvent<bool> on_value_changed;
    // Shown (enabled) while the toggle is on.
    Handle<UiGraphic> checkmark;

    bool is_on() const { return is_on_; }
    void set_is_on(bool on, bool notify = true);
    ToggleGroup* group() const { return group_.get(); }
    void set_group(ToggleGroup* g);

    void on_pointer_click(const PointerEvent& e) override;
    void on_start() override;
    void on_destroy() override;
    void expose(Exposed& out) const override;

private:
    void apply_checkmark();
    bool is_on_ = false;
    Handle<ToggleGroup> group_;
};

}  // namespace rt
