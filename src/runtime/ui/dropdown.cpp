/*
 * Keeps a chosen index into a list of strings and, on a click, builds a temporary list of rows on
 * a canvas of its own. A row's listener goes through choose(), which closes the list and then sets
 * the value, while the blocker's listener only closes it. The list is not a child of the
 * drop-down, so list_ is the link to it, and disabling or destroying the drop-down has to close
 * it.
 */
#include "runtime/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "runtime/object.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/scroll_view.h"
#include "runtime/ui/touch_blocker.h"
#include "runtime/world.h"

namespace rt {

namespace {
// The empty case comes first because std::clamp needs a lower bound that is not above the upper
// one. With 3 options, 7 becomes 2 and -4 becomes 0.
int clamp_index(int index, std::size_t count) {
    if (count == 0) return -1;
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}
}  // namespace

UiText* Dropdown::caption_text() const {
    if (UiText* t = caption.get()) return t;
    return object() ? object()->get_in_children<UiText>(true) : nullptr;
}

// The index is checked again because options is public and may have shrunk since value_ was last
// clamped. A reference into options is good only until that vector changes.
const std::string& Dropdown::selected_text() const {
    static const std::string none;
    return value_ >= 0 && static_cast<std::size_t>(value_) < options.size() ? options[static_cast<std::size_t>(value_)]
                                                                           : none;
}

void Dropdown::refresh_caption() {
    // A value left out of range by an edit, such as 4 with 3 options left, moves to 2 without
    // calling on_value_changed.
    value_ = clamp_index(value_, options.size());
    if (UiText* t = caption_text()) t->set_text(selected_text());
}

void Dropdown::set_value(int index, bool notify) {
    index = clamp_index(index, options.size());
    // Compared after clamping, so asking for 9 when the last of 3 options is already chosen sends
    // no event.
    if (index == value_) {
        refresh_caption();
        return;
    }
    value_ = index;
    refresh_caption();
    if (notify) on_value_changed.invoke(value_);
}

void Dropdown::set_options(std::vector<std::string> opts) {
    options = std::move(opts);
    // An open list still shows rows built from the old options, with their old indices.
    close();
    refresh_caption();
}

void Dropdown::on_start() { refresh_caption(); }

void Dropdown::on_disable() {
    Selectable::on_disable();
    close();
}

void Dropdown::on_destroy() { close(); }

void Dropdown::on_pointer_click(const PointerEvent& /*e*/) {
    if (!active_and_enabled() || !interactable()) return;
    if (is_open()) {
        close();
    } else {
        open();
    }
}

void Dropdown::close() {
    if (Object* l = list_.get()) l->destroy();
    // Cleared here so that is_open() is false as soon as close() returns; calling close() with no
    // list open changes nothing.
    list_.reset();
}

void Dropdown::choose(int index) {
    // Close first: a listener may destroy this drop-down or open something else.
    close();
    set_value(index);
}

void Dropdown::open() {
    if (is_open() || options.empty() || !world() || !rect()) return;
    const Object* canvas_obj = nullptr;
    const Canvas* canvas = ui_canvas_of(*object(), &canvas_obj);
    if (!canvas) return;
    World& w = *world();

    // The drop-down's rectangle in canvas space; the list canvas maps to the
    // screen exactly like the drop-down's own canvas.
    const Affine to_canvas = canvas_obj->world_matrix().inverse() * object()->world_matrix();
    Vec2 corners[4];
    rect()->local_corners(corners);
    for (Vec2& c : corners) c = to_canvas.apply(c);
    const Rect box = ui_quad_bounds(corners);
    const float row_h = row_height > 0.0f ? row_height : box.h;
    const float list_h = row_h * static_cast<float>(options.size());
    const Rect visible = ui_canvas_rect(*canvas, w.screen_size());
    // Below the drop-down when the list fits there, else above when it fits there; a list that
    // fits neither way takes the larger side, as many whole rows as fit, and scrolls.
    const float room_below = box.y - visible.y;
    const float room_above = visible.y + visible.h - (box.y + box.h);
    float shown_h = list_h;
    bool below = true;
    if (list_h > room_below) {
        if (list_h <= room_above) {
            below = false;
        } else {
            below = room_below >= room_above;
            const float room = std::max(room_below, room_above);
            // Whole rows only, and at least one: with rows of 50, a room of 230 shows 200 and a
            // room of 30 still shows 50.
            shown_h = std::max(row_h, std::floor(room / row_h) * row_h);
        }
    }
    const bool scrolls = shown_h < list_h;
    // y grows upwards, so box.y is the bottom edge; a list above the drop-down has its top shown_h
    // over the drop-down's top edge.
    const float list_top = below ? box.y : box.y + box.h + shown_h;

    Object* root = w.create(object()->name() + " List");
    list_ = Handle<Object>(root);
    auto* list_canvas = root->add<Canvas>();
    list_canvas->sorting_order = list_sorting_order;
    list_canvas->reference = canvas->reference;

    // The listeners hold a handle instead of this, so one that runs after the drop-down is gone
    // does nothing.
    const Handle<Dropdown> self(this);
    // Created before Items, so the rows come later in the raycast walk and win over the blocker at
    // the same sorting order.
    auto* blocker = root->create_child("Blocker")->add<TouchBlocker>();
    blocker->on_click.add([self] {
        if (Dropdown* d = self.get()) d->close();
    });

    Object* items = root->create_child("Items");
    items->set_local_position({box.x + box.w * 0.5f, list_top - shown_h * 0.5f, 0});
    Object* rows = items;
    ScrollView* scroll = nullptr;
    if (scrolls) {
        scroll = items->add<ScrollView>();
        scroll->color = list_color;
        scroll->rect()->size = {box.w, shown_h};
        rows = items->create_child("Content");
        rows->add<UiRect>(Vec2{box.w, list_h});
        scroll->content = rows;
    } else {
        auto* panel = items->add<UiImage>();
        panel->color = list_color;
        panel->rect()->size = {box.w, list_h};
    }

    const UiText* cap = caption_text();
    const float px = font_px > 0.0f ? font_px : (cap ? cap->font_px : 32.0f);
    for (std::size_t i = 0; i < options.size(); ++i) {
        Object* row = rows->create_child("Item" + std::to_string(i));
        // Rows run down from the top of a parent centred on 0: 4 rows of 50 sit at 75, 25, -25 and
        // -75.
        row->set_local_position({0, list_h * 0.5f - row_h * (static_cast<float>(i) + 0.5f), 0});
        auto* bg = row->add<UiImage>();
        bg->color = static_cast<int>(i) == value_ ? chosen_row_color : row_color;
        bg->rect()->size = {box.w, row_h};
        auto* button = row->add<Button>();
        const int index = static_cast<int>(i);
        button->on_click.add([self, index] {
            if (Dropdown* d = self.get()) d->choose(index);
        });
        auto* label = row->create_child("Label")->add<UiText>(options[i], px);
        label->color = text_color;
        label->raycast_target = false;
        label->wrap = wrap_labels;
        label->rect()->set_stretch({12.0f, 12.0f, 0.0f, 0.0f});
        if (cap) {
            label->face = cap->face;
            label->halign = cap->halign;
        }
    }
    // A scrolling list opens with the chosen row in the middle of the view.
    if (scroll) scroll->set_scroll_offset(row_h * static_cast<float>(std::max(value_, 0)) - (shown_h - row_h) * 0.5f);
}

void Dropdown::expose(Exposed& out) const {
    Selectable::expose(out);
    out.add("value", value_);
    out.add("option", selected_text());
    out.add("open", is_open());
}

}  // namespace rt
