// A drop-down list: shows the chosen option in its caption; a click opens a
// list of option rows on a canvas above everything else (sorting order
// list_sorting_order), behind which a transparent blocker covers the screen.
// Clicking a row chooses it and closes the list; clicking anywhere else closes
// it without a change. The list lies below the drop-down, or above it when
// there is no room below. A list taller than the room on either side takes the
// larger side and scrolls (drag it), opening with the chosen row in view.
//
// The list is a scene root named "<drop-down name> List" holding "Blocker" and
// "Items/Item<i>" (each a Button with a UiImage and a "Label" UiText); in a
// list that scrolls, "Items" is the ScrollView and the rows are in
// "Items/Content/Item<i>".
#pragma once

#include <string>
#include <vector>

#include "runtime/ui/event.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/text.h"

namespace rt {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    UiEvent<int> on_value_changed;
    // Shows the chosen option; when unset, the first UiText in the children.
    Handle<UiText> caption;

    // Look of the list.
    float row_height = 0.0f;  // 0: the drop-down's own height
    float font_px = 0.0f;     // 0: the caption's size (32 without a caption)
    Color list_color{1, 1, 1, 1};
    Color row_color{1, 1, 1, 1};
    Color chosen_row_color{0.85f, 0.9f, 1.0f, 1};
    Color text_color{0.1f, 0.1f, 0.1f, 1};
    // Long options wrap onto more lines within their row.
    bool wrap_labels = false;
    int list_sorting_order = 30000;

    int value() const { return value_; }
    // Clamped to the options; -1 when there are none.
    void set_value(int index, bool notify = true);
    const std::string& selected_text() const;
    void set_options(std::vector<std::string> opts);
    // Shows the chosen option again after the options were edited in place.
    void refresh_caption();

    bool is_open() const { return static_cast<bool>(list_); }
    Object* list_object() const { return list_.get(); }
    void open();
    void close();

    void on_start() override;
    void on_disable() override;
    void on_destroy() override;
    void on_pointer_click(const PointerEvent& e) override;
    void expose(Exposed& out) const override;

private:
    void choose(int index);
    UiText* caption_text() const;
    int value_ = 0;
    Handle<Object> list_;
};

}  // namespace rt
