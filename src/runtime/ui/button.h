// A button: a click is a press and a release on the same button while it is
// interactable and enabled. Listeners run from the event system's step; they
// may destroy the button's object or open other windows.
#pragma once

#include "runtime/ui/event.h"
#include "runtime/ui/selectable.h"

namespace rt {

class Button : public Selectable {
public:
    UiEvent<> on_click;

    // Clicks the button as a finger would (nothing when not interactable or disabled).
    void click();
    void on_pointer_click(const PointerEvent& e) override;
};

}  // namespace rt
