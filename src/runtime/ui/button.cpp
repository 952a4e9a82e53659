/*
 * Routes pointer and direct clicks through one check before calling the on_click listeners.
 */
#include "runtime/ui/button.h"

namespace rt {

void Button::click() {
    if (!active_and_enabled() || !interactable()) return;
    on_click.invoke();
}

void Button::on_pointer_click(const PointerEvent& /*e*/) { click(); }

}  // namespace rt
