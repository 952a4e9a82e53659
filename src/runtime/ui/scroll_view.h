// A vertical scroll view: the object's rectangle is the viewport, which clips
// its subtree and catches drags; `content` (a child with a UiRect as tall as
// what it holds) moves up and down inside it. At scroll offset 0 the content's
// top edge is at the viewport's top edge; the offset runs up to
// content height - viewport height (0 when the content fits).
//
// The viewport is itself a raycast target (transparent unless `color` is set),
// so drags between the content's elements scroll too. A drag that starts on a
// button inside the content scrolls and cancels that button's click.
#pragma once

#include "runtime/ui/event_system.h"
#include "runtime/ui/graphic.h"

namespace rt {

class ScrollView : public UiGraphic, public PointerHandler {
public:
    ScrollView() { color = Color::clear(); }

    Handle<Object> content;

    float scroll_offset() const { return offset_; }
    void set_scroll_offset(float offset);
    float max_offset() const;
    void scroll_to_top() { set_scroll_offset(0.0f); }
    // 1 at the top, 0 at the bottom (1 when the content fits).
    float normalized_position() const;
    void set_normalized_position(float t);

    void on_start() override;
    void on_late_step(float dt) override;
    void collect_draw(DrawCollector& out) const override;
    bool clip_children(const DrawCollector& in, Rect& out) const override;
    bool wants_drag() const override { return true; }
    void on_drag_begin(const PointerEvent& e) override;
    void on_drag(const PointerEvent& e) override;
    void expose(Exposed& out) const override;

private:
    // Places the content for the current offset, clamped to the limits.
    void apply();
    float pixels_per_unit() const;
    float offset_ = 0.0f;
    float drag_start_offset_ = 0.0f;
};

// Scrolls every scroll view whose content holds obj so that obj sits in the middle of its view (as
// far as the content goes), the way a player scrolls a list to an entry further down.
void scroll_into_view(const Object& obj);

}  // namespace rt
