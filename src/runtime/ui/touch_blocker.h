// A full-screen element that swallows every touch that reaches it, drawn in
// `color` (transparent by default; a dim colour for window backdrops). Taps on
// it are reported through on_click.
#pragma once

#include "runtime/ui/event.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/graphic.h"

namespace rt {

class TouchBlocker : public UiGraphic, public PointerHandler {
public:
    TouchBlocker() { color = Color::clear(); }
    explicit TouchBlocker(Color dim) { color = dim; }

    UiEvent<> on_click;

    bool screen_quad(IntSize screen, Vec2 (&out)[4]) const override;
    void collect_draw(DrawCollector& out) const override;
    void on_pointer_click(const PointerEvent& e) override;
    void expose(Exposed& out) const override;
};

}  // namespace rt
