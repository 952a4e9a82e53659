/*
 * Keeps a keyboard focus on one of the controls that a tap could reach now, and draws a ring
 * around it. A control counts as reachable when it offers a tap spot, or when a raycast at its own
 * point hits it or something inside it, so what a window covers or a scroll view clips drops out.
 * The target list is rebuilt from the world for each move, and the focus itself is just a pair of
 * handles, object and handler. Each step first hides or repairs the focus, then works through the
 * pressed keys in order, consuming those it used. The ring asks for the focused target again while
 * drawing, so it holds no position of its own.
 */
#include "runtime/ui/focus.h"

#include <algorithm>
#include <cmath>

#include "runtime/input.h"
#include "runtime/object.h"
#include "runtime/ui/dropdown.h"
#include "runtime/ui/event_system.h"
#include "runtime/ui/input_field.h"
#include "runtime/ui/scroll_view.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/slider.h"
#include "runtime/ui/touch_blocker.h"
#include "runtime/world.h"

namespace rt {

namespace {

// How many controls left behind by a window the focus remembers.
constexpr std::size_t kCoveredMemory = 8;

// The component of obj that takes a press: a selectable that can be used now, or any other
// pointer handler (tap areas, "touch to go on" areas).
Component* press_handler(const Object& obj) {
    // The first component that fits wins, in component order.
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        Component* c = obj.component(i);
        if (c->destroying() || !c->enabled()) continue;
        if (const auto* s = dynamic_cast<const Selectable*>(c)) {
            if (s->interactable()) return c;
            // An unusable selectable must not fall through to the PointerHandler test below, which
            // does not look at interactable(). The search goes on, so a later component of the
            // same object can still take the press.
            continue;
        }
        // A blocker only swallows touches, unless a tap on it does something (closes its window).
        if (const auto* b = dynamic_cast<const TouchBlocker*>(c)) {
            if (!b->on_click.empty()) return c;
            continue;
        }
        if (dynamic_cast<const PointerHandler*>(c)) return c;
    }
    return nullptr;
}

// The target itself counts as inside. A hit on a button's text child therefore counts as the
// button, and a null hit gives false.
bool within(const Object* hit, const Object& target) {
    for (const Object* o = hit; o; o = o->parent()) {
        if (o == &target) return true;
    }
    return false;
}

// Swaps between y down and y up, and applying it twice gives the point back. On a screen 720 high,
// y 100 becomes 620.
Vec2 flipped(Vec2 p, IntSize screen) {
    return {p.x, static_cast<float>(screen.h) - p.y};
}

// The outline of a UI control on the screen (y up): its graphic as drawn, else its rectangle, else
// a small square around its point.
void ui_outline(const Object& obj, IntSize screen, Vec2 point, Vec2 (&out)[4]) {
    Vec2 q[4];
    const UiGraphic* g = obj.get<UiGraphic>();
    const UiRect* r = obj.get<UiRect>();
    if ((g && g->screen_quad(screen, q)) || (r && r->screen_quad(screen, q))) {
        for (int i = 0; i < 4; ++i)
            out[i] = flipped(q[i], screen);
        return;
    }
    // The corners run around the square, top left first, because offset_outline joins each corner
    // to the next one. The square is 24 pixels wide.
    const float h = 12.0f;
    out[0] = {point.x - h, point.y + h};
    out[1] = {point.x + h, point.y + h};
    out[2] = {point.x + h, point.y - h};
    out[3] = {point.x - h, point.y - h};
}

// The controls of one object that a tap reaches now (a tap area and a pointer handler at most).
void targets_of(World& world, Object& obj, std::vector<TapTarget>& out) {
    for (std::size_t i = 0; i < obj.component_count(); ++i) {
        Component* c = obj.component(i);
        if (c->destroying() || !c->enabled()) continue;
        auto* area = dynamic_cast<TapArea*>(c);
        if (!area) continue;
        TapTarget t;
        // An area without a spot to tap at the moment is passed over, and the next area on the
        // object gets its chance. The first one that has a spot ends the loop.
        if (!area->tap_spot(t.point, t.outline)) continue;
        t.object = &obj;
        t.handler = c;
        t.kind = area->tap_kind();
        out.push_back(std::move(t));
        break;
    }
    // The press handler is added after the tap area. move_in_list relies on this order when it
    // takes the last entry.
    if (Component* handler = press_handler(obj)) {
        const Vec2 p = screen_point_of(world, obj);
        const IntSize screen = world.screen_size();
        // The upper bounds are exclusive: on a screen 1280 wide, x 1279 is on it and x 1280 is
        // not. A control whose point is off the screen is no target, even if part of it shows.
        const bool on_screen =
            p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.w) && p.y < static_cast<float>(screen.h);
        const auto hit = on_screen ? ui_raycast(world, p) : std::nullopt;
        // This test drops covered controls: when a window lies over the point, the hit belongs to
        // the window and not to obj.
        if (hit && within(hit->object, obj)) {
            TapTarget t;
            t.object = &obj;
            t.handler = handler;
            t.kind = handler->type_name();
            t.point = p;
            ui_outline(obj, screen, p, t.outline);
            out.push_back(std::move(t));
        }
    }
}

void collect(World& world, Object& obj, std::vector<TapTarget>& out) {
    // An inactive or dying object takes its whole subtree out. Parents are listed before their
    // children, and the stable sorts keep that order for controls at the same point.
    if (obj.destroying() || !obj.active_in_hierarchy()) return;
    targets_of(world, obj, out);
    for (Object* c : obj.children())
        collect(world, *c, out);
}

Rect outline_bounds(const Vec2 (&q)[4]) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const Vec2& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A control as wide and as tall as (nearly) the whole screen: a backdrop.
bool covers_screen(const TapTarget& t, IntSize screen) {
    // Both sides must reach nine tenths: on a 1280 by 720 screen that is at least 1152 wide and
    // 648 high. A wide but low bar is therefore no backdrop.
    const Rect b = outline_bounds(t.outline);
    return b.w >= 0.9f * static_cast<float>(screen.w) && b.h >= 0.9f * static_cast<float>(screen.h);
}

// Points closer in height than this share a row.
float row_tolerance(IntSize screen) {
    return std::max(2.0f, 12.0f * fit_scale(screen));
}

// The row of each target of a list in reading order; backdrops take a row of their own each.
std::vector<int> reading_rows(const std::vector<TapTarget>& targets, IntSize screen) {
    std::vector<int> rows(targets.size(), 0);
    int row = -1;
    float row_y = 0.0f;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Heights are compared with the first target of the row, not with the previous one, so
        // small differences cannot add up along a row. With a tolerance of 12, heights 500, 492
        // and 485 give rows 0, 0 and 1, as 500 - 485 is 15.
        if (row < 0 || covers_screen(targets[i], screen) || row_y - targets[i].point.y > row_tolerance(screen)) {
            ++row;
            row_y = targets[i].point.y;
        }
        rows[i] = row;
    }
    return rows;
}

// One object can give two targets, a tap area and a press handler, so both pointers must match.
// Returns -1 when the pair is not listed, which includes an empty focus.
std::ptrdiff_t index_of(const std::vector<TapTarget>& targets, const Object* obj, const Component* handler) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].object == obj && targets[i].handler == handler) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

std::vector<TapTarget> sorted_targets(World& world) {
    std::vector<TapTarget> t = tap_targets(world);
    sort_reading_order(t, world.screen_size());
    return t;
}

// The text field being typed in, or none.
InputField* editing_field(World& world) {
    EventSystem* es = EventSystem::of(world);
    auto* f = es ? dynamic_cast<InputField*>(es->selected()) : nullptr;
    // Being selected is not enough: the field must also report that it is focused.
    return f && f->focused() ? f : nullptr;
}

// The scroll view whose content holds obj, and that content.
ScrollView* enclosing_list(const Object& obj, Object*& content) {
    // The walk starts at the parent, so a scroll view is not treated as an entry of itself. An
    // object under a view but outside its content, such as a scroll bar, goes on to the views
    // further out. content is written only when a view is returned.
    for (const Object* p = obj.parent(); p; p = p->parent()) {
        auto* view = p->get<ScrollView>();
        Object* c = view ? view->content.get() : nullptr;
        if (c && within(&obj, *c)) {
            content = c;
            return view;
        }
    }
    return nullptr;
}

struct ListEntry {
    Object* object;
    Vec2 at;  // in the content's space
};

void list_entries(Object& content, Object& obj, std::vector<ListEntry>& out) {
    if (obj.destroying() || !obj.active_in_hierarchy()) return;
    // No raycast here, unlike in targets_of: rows scrolled out of sight must be listed too, or the
    // focus could not step on to them.
    if (&obj != &content && press_handler(obj)) {
        // Measured relative to the content, so the positions stay the same however far the content
        // is scrolled.
        out.push_back({&obj, (content.world_matrix().inverse() * obj.world_matrix()).apply({0, 0})});
    }
    for (Object* c : obj.children())
        list_entries(content, *c, out);
}

Vec2 normal_of(Vec2 from, Vec2 to) {
    const Vec2 d = to - from;
    const float len = d.length();
    // The unit normal to the right of the direction of travel. An edge without length gets a zero
    // normal instead of a division by zero.
    return len > 0.0f ? Vec2{d.y / len, -d.x / len} : Vec2{0, 0};
}

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

Vec2 screen_point_of(const World& world, const Object& obj) {
    const IntSize screen = world.screen_size();
    for (const Object* p = &obj; p; p = p->parent()) {
        // The nearest canvas decides, starting with obj itself. Its own world matrix is taken out
        // first, since to_screen_matrix is applied to points in the canvas's space. Without a
        // canvas the main camera projects the point, and without a camera the world position is
        // used as it is.
        if (const auto* canvas = p->get<Canvas>()) {
            const Affine in_canvas = p->world_matrix().inverse() * obj.world_matrix();
            return (canvas->to_screen_matrix(screen) * in_canvas).apply({0, 0});
        }
    }
    if (const Camera* cam = world.main_camera()) return cam->world_to_screen(obj.world_position().xy(), screen);
    return obj.world_position().xy();
}

std::vector<TapTarget> tap_targets(World& world) {
    std::vector<TapTarget> out;
    for (Object* root : world.roots())
        collect(world, *root, out);
    return out;
}

void sort_reading_order(std::vector<TapTarget>& targets, IntSize screen) {
    // Backdrops last, the others from the top down, then row by row from the left.
    const auto backdrops = std::stable_partition(targets.begin(), targets.end(),
                                                 [screen](const TapTarget& t) { return !covers_screen(t, screen); });
    // Sorting by exact height gives reading_rows the falling order it needs. Small differences in
    // height are evened out afterwards, when each row is sorted by x.
    std::stable_sort(targets.begin(), backdrops,
                     [](const TapTarget& a, const TapTarget& b) { return a.point.y > b.point.y; });
    const std::vector<int> rows = reading_rows(targets, screen);
    std::size_t begin = 0;
    // The index runs one past the last target so that the last row is sorted as well. Rows 0, 0, 1
    // give the ranges 0 to 2 and 2 to 3, ends excluded, and an empty list skips the loop.
    for (std::size_t i = 1; i <= targets.size(); ++i) {
        if (i < targets.size() && rows[i] == rows[begin]) continue;
        std::stable_sort(targets.begin() + static_cast<std::ptrdiff_t>(begin),
                         targets.begin() + static_cast<std::ptrdiff_t>(i),
                         [](const TapTarget& a, const TapTarget& b) { return a.point.x < b.point.x; });
        begin = i;
    }
}

// Pushes each edge outward by the given distance and puts the new corners where neighbouring edges
// meet, which keeps the gap even along the sides. The corners must come in order around the shape,
// in either direction.
void offset_outline(const Vec2 (&in)[4], float by, Vec2 (&out)[4]) {
    Vec2 centre{0, 0};
    for (const Vec2& p : in)
        centre = centre + p * 0.25f;
    Vec2 n[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = in[i];
        const Vec2 b = in[(i + 1) % 4];
        n[i] = normal_of(a, b);
        const Vec2 mid = (a + b) * 0.5f;
        // A normal that points towards the centre is turned around, so clockwise and
        // counterclockwise outlines both grow outward.
        if (n[i].x * (mid.x - centre.x) + n[i].y * (mid.y - centre.y) < 0.0f) n[i] = n[i] * -1.0f;
    }
    for (int i = 0; i < 4; ++i) {
        // Corner i lies where the pushed edges before and after it meet.
        const int before = (i + 3) % 4;
        const Vec2 p = in[i] + n[before] * by;
        const Vec2 u = in[i] - in[before];
        const Vec2 q = in[i] + n[i] * by;
        const Vec2 v = in[(i + 1) % 4] - in[i];
        const float den = cross(u, v);
        // Neighbouring edges that are parallel or have no length do not meet in one point. The
        // corner then moves straight away from the centre, or stays put if it lies on the centre.
        if (std::fabs(den) < 1e-6f) {
            const Vec2 away = in[i] - centre;
            const float len = away.length();
            out[i] = len > 0.0f ? in[i] + away * (by / len) : in[i];
            continue;
        }
        // For the square (0,0), (10,0), (10,10), (0,10) pushed by 2, corner 0 has p (-2,0), u
        // (0,-10) and den 100. The factor is 20 / 100, and the corner lands on (-2,-2).
        out[i] = p + u * (cross(q - p, v) / den);
    }
}

// ---- the navigator ----

Object* FocusNavigator::focused_object() const {
    return object_.get();
}

Component* FocusNavigator::focused_handler() const {
    return handler_.get();
}

std::optional<TapTarget> FocusNavigator::focused(World& world) const {
    Object* o = object_.get();
    Component* h = handler_.get();
    // targets_of does not look at the active state of the object's ancestors, so that is checked
    // here before it is called.
    if (!o || !h || o->destroying() || h->destroying() || !o->active_in_hierarchy()) return std::nullopt;
    std::vector<TapTarget> ts;
    // Only this one object is examined, not the whole world. The focus is gone when the object no
    // longer offers the same handler, for example because it was disabled or covered.
    targets_of(world, *o, ts);
    for (TapTarget& t : ts) {
        if (t.handler == h) return t;
    }
    return std::nullopt;
}

void FocusNavigator::hide() {
    shown_ = false;
    clear_focus();
    // Nothing is remembered over a hide, so the next Tab starts from the ends of the list and not
    // from an old control.
    covered_.clear();
    list_owner_.reset();
}

void FocusNavigator::clear_focus() {
    object_.reset();
    handler_.reset();
}

void FocusNavigator::set_focus(World& world, const TapTarget& t) {
    // Leaving a text field ends its typing.
    if (InputField* f = editing_field(world); f && f != t.handler) {
        if (EventSystem* es = EventSystem::of(world)) es->clear_selection();
    }
    object_ = Handle<Object>(t.object);
    handler_ = Handle<Component>(t.handler);
}

// Finds a new place for a focus that can no longer be reached. If a window covers control A, A is
// remembered and the focus goes to the window's first control. Once the window is gone, A is in
// the target list again and gets the focus back.
void FocusNavigator::keep_valid(World& world) {
    Object* o = object_.get();
    Component* h = handler_.get();
    if (o && h && focused(world)) return;
    if (o && h && !o->destroying() && !h->destroying() && o->active_in_hierarchy()) {
        // Still there, only out of reach: covered by a window or a list, or not usable for now.
        covered_.emplace_back(object_, handler_);
        // The oldest entry goes first, as the newest ones are the likeliest to come back into
        // reach.
        if (covered_.size() > kCoveredMemory) covered_.erase(covered_.begin());
    }
    clear_focus();
    covered_.erase(std::remove_if(covered_.begin(), covered_.end(),
                                  [](const auto& c) { return !c.first.live() || !c.second.live(); }),
                   covered_.end());
    const std::vector<TapTarget> targets = sorted_targets(world);
    // The remembered controls are kept when nothing can be focused, so a later step can still
    // return to them.
    if (targets.empty()) return;
    // Newest first, so that closing stacked windows leads back through them one at a time.
    for (std::size_t i = covered_.size(); i-- > 0;) {
        const std::ptrdiff_t at = index_of(targets, covered_[i].first.get(), covered_[i].second.get());
        if (at < 0) continue;
        covered_.erase(covered_.begin() + static_cast<std::ptrdiff_t>(i));
        set_focus(world, targets[static_cast<std::size_t>(at)]);
        return;
    }
    set_focus(world, targets.front());
}

void FocusNavigator::move_by(World& world, int step) {
    const std::vector<TapTarget> targets = sorted_targets(world);
    if (targets.empty()) {
        clear_focus();
        return;
    }
    const auto n = static_cast<std::ptrdiff_t>(targets.size());
    std::ptrdiff_t i = index_of(targets, object_.get(), handler_.get());
    // Without a focus, a forward step takes the first target and a backward step the last.
    // Otherwise the index wraps: with 5 targets, index 0 and step -1 give (-1 + 5) % 5 = 4. The
    // added n is needed because % keeps the minus sign.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : ((i + step) % n + n) % n;
    set_focus(world, targets[static_cast<std::size_t>(i)]);
}

void FocusNavigator::move_row(World& world, int rows) {
    const std::vector<TapTarget> targets = sorted_targets(world);
    const std::ptrdiff_t i = index_of(targets, object_.get(), handler_.get());
    if (i < 0) {
        if (!targets.empty()) set_focus(world, rows > 0 ? targets.front() : targets.back());
        return;
    }
    const std::vector<int> row_of = reading_rows(targets, world.screen_size());
    const int want = row_of[static_cast<std::size_t>(i)] + rows;
    const float x = targets[static_cast<std::size_t>(i)].point.x;
    const TapTarget* best = nullptr;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        // Rows do not wrap. Above the first or below the last row nothing matches, best stays null
        // and the focus stays where it is.
        if (row_of[k] != want) continue;
        // On a tie the earlier target wins, because only a strictly smaller distance replaces it.
        if (!best || std::fabs(targets[k].point.x - x) < std::fabs(best->point.x - x)) best = &targets[k];
    }
    if (best) set_focus(world, *best);
}

bool FocusNavigator::move_in_list(World& world, int rows) {
    Object* o = object_.get();
    if (!o) return false;
    if (auto* view = dynamic_cast<ScrollView*>(handler_.get())) {
        // The list itself: Up and Down scroll it a quarter of its height, and leave it at its ends.
        const float before = view->scroll_offset();
        view->set_scroll_offset(before + static_cast<float>(rows) * view->rect()->rect_size().y * 0.25f);
        // False means the view did not move, and the caller then tries move_row. A view 400 high
        // moves by 100 per key.
        return view->scroll_offset() != before;
    }
    Object* content = nullptr;
    if (!enclosing_list(*o, content)) return false;
    std::vector<ListEntry> entries;
    list_entries(*content, *content, entries);
    std::stable_sort(entries.begin(), entries.end(), [](const ListEntry& a, const ListEntry& b) {
        return a.at.y > b.at.y + 0.5f || (std::fabs(a.at.y - b.at.y) <= 0.5f && a.at.x < b.at.x);
    });
    const auto it = std::find_if(entries.begin(), entries.end(), [o](const ListEntry& e) { return e.object == o; });
    if (it == entries.end()) return false;
    const std::ptrdiff_t next = (it - entries.begin()) + rows;
    // At either end of the list the result is false, which lets move_row carry the focus out of
    // it.
    if (next < 0 || next >= static_cast<std::ptrdiff_t>(entries.size())) return false;
    Object* to = entries[static_cast<std::size_t>(next)].object;
    // Scrolling has to come first: a row that is still clipped fails the raycast in targets_of and
    // would give no target.
    scroll_into_view(*to);
    std::vector<TapTarget> ts;
    targets_of(world, *to, ts);
    if (ts.empty()) return false;
    set_focus(world, ts.back());
    return true;
}

// The result says whether the key is used up. On false the step leaves the key unconsumed.
bool FocusNavigator::press(World& world) {
    if (editing_field(world)) return false;  // Enter ends the typing, Space is typed
    const std::optional<TapTarget> t = focused(world);
    if (!t) return false;
    Component* h = t->handler;
    if (auto* area = dynamic_cast<TapArea*>(h)) {
        area->tap();
        return true;
    }
    // A slider moves with Left and Right.
    if (dynamic_cast<Slider*>(h)) return true;
    auto* handler = dynamic_cast<PointerHandler*>(h);
    if (!handler) return false;
    if (dynamic_cast<InputField*>(h)) world.input().consume_text();  // the Space that started it is not typed
    // Any of the calls below may destroy the handler. The handle must be asked before h is touched
    // again, which is why live() stands first in each condition.
    const Handle<Component> keep(h);
    PointerEvent e;
    e.position = e.press_position = t->point;
    e.target = t->object;
    // Down, up and click, as a tap that lifts where it went down; the handler may go on the way.
    handler->on_pointer_down(e);
    if (keep.live() && h->active_and_enabled()) handler->on_pointer_up(e);
    if (keep.live() && h->active_and_enabled()) handler->on_pointer_click(e);
    if (auto* d = keep.live() ? dynamic_cast<Dropdown*>(h) : nullptr; d && d->is_open()) {
        // The list opens with the focus on the chosen row; it comes back to the drop-down after.
        Object* list = d->list_object();
        // Rows are looked up by name: value 3 gives "Item3", and a negative value, with nothing
        // chosen, gives "Item0".
        Object* row = list ? list->find_deep("Item" + std::to_string(std::max(d->value(), 0))) : nullptr;
        Component* button = row ? press_handler(*row) : nullptr;
        if (button) {
            list_owner_ = Handle<Component>(d);
            // The drop-down is stored before object_ and handler_ are overwritten. Once the row is
            // gone, keep_valid finds this entry and returns to it.
            covered_.emplace_back(object_, handler_);
            object_ = Handle<Object>(row);
            handler_ = Handle<Component>(button);
        }
    }
    return true;
}

bool FocusNavigator::step_slider(World& world, int dir) {
    if (editing_field(world)) return false;
    auto* slider = dynamic_cast<Slider*>(handler_.get());
    if (!slider || !focused(world)) return false;
    float step = (slider->max_value - slider->min_value) * 0.1f;
    // Whole-number sliders move by at least 1. A range of 0 to 24 gives 2.4, rounded to 2, and a
    // range of 0 to 3 gives 0.3, rounded to 0 and raised to 1. The sign is put back for ranges
    // that run downward.
    if (slider->whole_numbers) step = std::copysign(std::max(1.0f, std::round(std::fabs(step))), step);
    slider->set_value(slider->value() + static_cast<float>(dir) * step);
    return true;
}

bool FocusNavigator::close_list() {
    auto* d = dynamic_cast<Dropdown*>(list_owner_.get());
    Object* list = d && d->is_open() ? d->list_object() : nullptr;
    // Escape is used up only while the focus is inside the open list. This function does not move
    // the focus; keep_valid does that in a later step.
    if (!list || !object_.get() || !within(object_.get(), *list)) return false;
    d->close();
    return true;
}

void FocusNavigator::ensure_ring(World& world) {
    // Created when first needed, and again if the object was destroyed. Hiding the focus does not
    // remove it, as FocusRing draws nothing while the focus is hidden.
    if (ring_.get() || !shown_) return;
    Object* root = world.create("FocusRing");
    root->set_persistent(true);
    root->add<Canvas>()->sorting_order = kRingSortingOrder;
    root->add<FocusRing>();
    ring_ = Handle<Object>(root);
}

void FocusNavigator::step(World& world) {
    Input& in = world.input();
    bool pressed = in.primary_pressed_this_frame();
    for (const Touch& t : in.touches())
        pressed = pressed || t.phase == TouchPhase::Began;
    // A touch or a click: the pointer takes over, and the focus goes away until the next Tab.
    if (pressed && shown_) hide();
    // So does a new screen: its Enter and Space belong to the screen until the player tabs again.
    if (world.scenes().builds() != scene_builds_) {
        // The count is stored even while the focus is hidden, or an old screen change would hide
        // the focus after a later Tab.
        scene_builds_ = world.scenes().builds();
        if (shown_) hide();
    }
    const bool tab = in.key_pressed(Key::Tab) || in.key_pressed(Key::BackTab);
    // Without a shown focus, every key but Tab stays untouched for others.
    if (!shown_ && !tab) return;
    const bool fresh = !shown_;
    shown_ = true;
    // Repairing comes before the keys, so that they act on a control that can still be reached. A
    // fresh focus has nothing to repair.
    if (!fresh) keep_valid(world);
    const FocusHooks* hooks = world.services().find<FocusHooks>();
    // Asked again for each key, because an earlier key in the same frame may have started or ended
    // typing.
    const auto arrows_free = [&] {
        return !editing_field(world) && !(hooks && hooks->arrows_taken && hooks->arrows_taken());
    };
    bool first = fresh;
    // The loop runs over its own copy, so consuming keys on the way cannot disturb it.
    const std::vector<Key> keys = in.keys_pressed();
    for (Key k : keys) {
        switch (k) {
            case Key::Tab:
            case Key::BackTab: {
                const int step = k == Key::Tab ? 1 : -1;
                if (first) {
                    // The first Tab shows the focus on the first control (Shift+Tab: the last).
                    clear_focus();
                    first = false;
                }
                move_by(world, step);
                in.consume_key(k);
                break;
            }
            case Key::Enter:
            case Key::Space:
                if (press(world)) in.consume_key(k);
                break;
            case Key::Escape:
                if (close_list()) in.consume_key(k);
                break;
            case Key::Left:
            case Key::Right: {
                const int dir = k == Key::Right ? 1 : -1;
                // A focused slider comes first, even when the hook claims the arrows. At its end
                // it still uses the key, so the focus does not jump away.
                if (step_slider(world, dir)) {
                    in.consume_key(k);
                } else if (arrows_free()) {
                    move_by(world, dir);
                    in.consume_key(k);
                }
                break;
            }
            case Key::Up:
            case Key::Down:
                if (arrows_free()) {
                    const int rows = k == Key::Down ? 1 : -1;
                    // Row numbers grow downward, so Down is +1. The list is tried first, and the
                    // rows of the screen only when it refuses.
                    if (!move_in_list(world, rows)) move_row(world, rows);
                    in.consume_key(k);
                }
                break;
            default:
                break;
        }
    }
    ensure_ring(world);
}

// ---- the ring ----

void FocusRing::collect_draw(DrawCollector& out) const {
    World& world = out.world();
    const EventSystem* es = EventSystem::of(world);
    if (!es || !es->focus().shown()) return;
    // Empty when the control was covered or disabled after the step, and then no ring is drawn.
    const std::optional<TapTarget> t = es->focus().focused(world);
    if (!t) return;
    const IntSize screen = out.screen();
    const float s = fit_scale(screen);
    // The lower limits keep the ring visible on small screens. At scale 1 the reach is 4 + 3 + 5 +
    // 7 = 19 pixels, and it never falls below 8.5.
    const float gap = std::max(2.0f, 4.0f * s);
    const float line = std::max(1.5f, 3.0f * s);
    const float light = std::max(2.0f, 5.0f * s);
    const float dark = std::max(3.0f, 7.0f * s);
    const float reach = gap + line + light + dark;
    Vec2 q[4];
    for (int i = 0; i < 4; ++i) {
        // A control as large as the screen keeps its ring inside the screen.
        q[i].x = std::clamp(t->outline[i].x, reach, std::max(reach, static_cast<float>(screen.w) - reach));
        q[i].y = std::clamp(t->outline[i].y, reach, std::max(reach, static_cast<float>(screen.h) - reach));
    }
    // The bands are worked out in screen pixels, so their width does not depend on the ring
    // object's transform. The corners are converted back to its space just before drawing.
    const Affine to_local = out.object_to_screen(*object()).inverse();
    // Each band begins where the one before ends: 4 to 7, 7 to 12 and 12 to 19 at scale 1. Dark on
    // both sides of white stands out on light and dark backgrounds alike.
    const struct {
        float from, to;
        Color color;
    } bands[] = {
        {gap, gap + line, Color{0.08f, 0.07f, 0.12f, 1.0f}},
        {gap + line, gap + line + light, Color{1.0f, 1.0f, 1.0f, 1.0f}},
        {gap + line + light, reach, Color{0.08f, 0.07f, 0.12f, 1.0f}},
    };
    for (const auto& band : bands) {
        Vec2 inner[4];
        Vec2 outer[4];
        offset_outline(q, band.from, inner);
        offset_outline(q, band.to, outer);
        // One quad per edge. Neighbouring quads share their inner and outer corner, so the band
        // closes without gaps.
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const Vec2 corners[4] = {to_local.apply(outer[i]), to_local.apply(outer[j]), to_local.apply(inner[j]),
                                     to_local.apply(inner[i])};
            DrawItem item;
            item.kind = DrawKind::Solid;
            item.color = band.color;
            out.add(*object(), std::move(item), corners);
        }
    }
}

void FocusRing::expose(Exposed& out) const {
    // The ring may be asked while it belongs to no world; the focused path is then empty, as it is
    // when nothing has the focus.
    const EventSystem* es = world() ? EventSystem::of(*world()) : nullptr;
    const Object* o = es ? es->focus().focused_object() : nullptr;
    out.add("focused", o ? o->path() : std::string());
}

}  // namespace rt
