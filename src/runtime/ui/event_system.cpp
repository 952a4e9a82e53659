/*
 * Finds what lies under the pointer and turns touch and mouse input into enter, exit, down, up,
 * click and drag calls on components. on_step() picks the touch to follow, raycasts, updates the
 * hover set, then starts, moves or ends the press. The press and drag targets are chosen at
 * touch-down and not looked up again during that press; what lies under the finger later decides
 * hover and whether the release counts as a click. Handlers may destroy or disable things, so
 * targets are kept in handles, and calls other than exits go through deliver(), which checks the
 * target again.
 */
#include "runtime/ui/event_system.h"

#include <algorithm>
#include <map>

#include "runtime/object.h"
#include "runtime/ui/graphic.h"
#include "runtime/ui/selectable.h"
#include "runtime/world.h"

namespace rt {

namespace {

// One event system per world; a second one in the same world stays idle.
std::map<const World*, Handle<EventSystem>>& registry() {
    static std::map<const World*, Handle<EventSystem>> r;
    return r;
}

// Mirrors the draw list's tree walk (canvases, clipping, order) but only looks
// at raycast targets.
class RaycastWalk {
public:
    RaycastWalk(World& world, Vec2 point_y_down) : point_(point_y_down), scratch_(), dc_(world, scratch_) {
        scratch_.screen = world.screen_size();
    }
    // Depth first, an object's own components before its children. The canvas and clip set up for
    // an object apply to its whole subtree and are undone on the way out, so siblings do not
    // inherit them.
    void visit(Object& obj) {
        if (!obj.active_in_hierarchy() || obj.destroying()) return;
        const Canvas* saved_canvas = dc_.canvas();
        const Object* saved_canvas_obj = dc_.canvas_object();
        bool entered = false;
        const Canvas* canvas = nullptr;
        for (std::size_t i = 0; i < obj.component_count() && !canvas; ++i)
            canvas = obj.component(i)->as_canvas();
        // A disabled canvas is not entered, so the subtree stays in whatever canvas surrounds it.
        if (canvas && canvas->active_and_enabled()) {
            dc_.enter_canvas(canvas, &obj);
            entered = true;
        }
        bool clipped = false;
        for (std::size_t i = 0; i < obj.component_count(); ++i) {
            Component* c = obj.component(i);
            if (!c->active_and_enabled()) continue;
            // Tested before this component's own clip is pushed, so a clipping graphic is not cut
            // by its own rectangle, while later components and the children are.
            if (dc_.in_canvas()) test(obj, *c);
            Rect clip;
            if (!clipped && c->clip_children(dc_, clip)) {
                // Each entry is already cut down by those beneath it, so test() needs to look only
                // at the last one. At most one is pushed per object, which the single pop_back()
                // below relies on.
                clips_.push_back(clips_.empty() ? clip : intersect(clips_.back(), clip));
                clipped = true;
            }
        }
        for (std::size_t i = 0; i < obj.child_count(); ++i) visit(*obj.child(i));
        if (clipped) clips_.pop_back();
        if (entered) dc_.enter_canvas(saved_canvas, saved_canvas_obj);
    }
    const std::optional<UiHit>& best() const { return best_; }

private:
    void test(Object& obj, Component& c) {
        auto* g = dynamic_cast<UiGraphic*>(&c);
        if (!g || !g->raycast_target) return;
        if (!clips_.empty() && !clips_.back().contains(point_)) return;
        Vec2 quad[4];
        if (!g->screen_quad(scratch_.screen, quad) || !ui_quad_contains(quad, point_)) return;
        const int order = dc_.canvas()->sorting_order;
        // Later in the walk is drawn later, so it wins a tie.
        if (!best_ || order >= best_->sorting_order) best_ = UiHit{g, &obj, order};
    }

    Vec2 point_;
    DrawList scratch_;
    DrawCollector dc_;
    std::vector<Rect> clips_;
    std::optional<UiHit> best_;
};

PointerHandler* as_handler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// The nearest component on obj or its ancestors that handles pointer events
// (and, with drag_only, wants drags).
Component* find_handler(Object* obj, bool drag_only) {
    // A null obj skips the loop, so a pointer over nothing has no handler.
    for (Object* o = obj; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->component_count(); ++i) {
            Component* c = o->component(i);
            if (!c->active_and_enabled()) continue;
            PointerHandler* h = as_handler(c);
            // With drag_only, a handler that does not want drags is passed over and the search
            // goes on upwards, so press and drag may land on different components.
            if (h && (!drag_only || h->wants_drag())) return c;
        }
    }
    return nullptr;
}

Selectable* find_selectable(Object* obj) {
    for (Object* o = obj; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->component_count(); ++i) {
            Component* c = o->component(i);
            if (!c->active_and_enabled()) continue;
            // Stops at the nearest one even when it is not interactable; press_began() then clears
            // the selection and does not look further up.
            if (auto* s = dynamic_cast<Selectable*>(c)) return s;
        }
    }
    return nullptr;
}

// Looks the target up at the moment of the call, because an earlier handler in the same step may
// have destroyed or disabled it; the event is then dropped.
template <class F>
void deliver(const Handle<Component>& target, F&& call) {
    Component* c = target.get();
    if (!c || !c->active_and_enabled()) return;
    if (PointerHandler* h = as_handler(c)) call(*h);
}

}  // namespace

std::optional<UiHit> ui_raycast(World& world, Vec2 screen_y_up) {
    // The walk measures y from the top: on a screen 720 high, y 700 from the bottom becomes 20.
    const Vec2 p{screen_y_up.x, static_cast<float>(world.screen_size().h) - screen_y_up.y};
    RaycastWalk walk(world, p);
    walk.visit(*world.hidden_root());
    return walk.best();
}

EventSystem* EventSystem::of(const World& world) {
    auto& r = registry();
    auto it = r.find(&world);
    return it == r.end() ? nullptr : it->second.get();
}

EventSystem* EventSystem::ensure(World& world) {
    if (EventSystem* es = of(world)) return es;
    Object* obj = world.create("EventSystem");
    obj->set_persistent(true);
    return obj->add<EventSystem>();
}

void EventSystem::on_awake() {
    auto& r = registry();
    const World* w = world();
    auto it = r.find(w);
    // The first to awake takes the entry, or a later one when the handle there has gone null.
    // Without the entry registered_ stays false and on_step() returns at once.
    if (it == r.end() || !it->second) {
        r[w] = Handle<EventSystem>(this);
        registered_ = true;
    }
}

void EventSystem::on_destroy() {
    if (!registered_) return;
    auto& r = registry();
    auto it = r.find(world());
    // Erases only its own entry or a dead one, so an event system that has since taken the place
    // keeps it.
    if (it != r.end() && (it->second.get() == this || !it->second)) r.erase(it);
    registered_ = false;
}

void EventSystem::on_disable() {
    // Whatever is pressed or hovered gets its up and exit now, since no further step will send
    // them while this is disabled.
    release_all();
    focus_.hide();
    routed_ = false;  // routed afresh once it is back
}

Selectable* EventSystem::selected() const {
    Component* c = selected_.get();
    return c && !c->destroying() ? dynamic_cast<Selectable*>(c) : nullptr;
}

Object* EventSystem::selected_object() const {
    Selectable* s = selected();
    return s ? s->object() : nullptr;
}

// Passing nullptr clears the selection.
void EventSystem::set_selected(Selectable* s) { selected_ = Handle<Component>(s); }

void EventSystem::on_step(float /*dt*/) {
    if (!registered_) return;
    World& w = *world();
    Input& in = w.input();
    focus_.step(w);
    // The press is cleared one step after its release, so press_active_ and began_over_ui_ keep
    // their values for the rest of the frame in which the finger lifted.
    if (press_release_pending_) {
        press_active_ = false;
        press_release_pending_ = false;
        began_over_ui_ = false;
    }

    // The tracked press follows its own finger; otherwise touch 0 or the mouse.
    const Touch* t = press_active_ ? in.find_touch(press_touch_id_) : in.touch(0);
    const Vec2 pos = t ? t->position : in.pointer_position();
    // A pointer that stays where it was, as it was, over what is still there, finds what it found the
    // frame before: nothing is routed again. (Art moving or appearing under a pointer that does not
    // move is found when the pointer next moves, or a finger comes or goes.)
    const bool still = routed_ && !press_release_pending_ && pos == last_pos_ && w.screen_size() == routed_screen_ &&
                       (t != nullptr) == routed_touch_ &&
                       (!t || (t->id == routed_touch_id_ && t->phase == TouchPhase::Stationary)) && hover_still_there();
    if (still) return;
    routed_ = true;
    routed_screen_ = w.screen_size();
    routed_touch_ = t != nullptr;
    routed_touch_id_ = t ? t->id : 0;
    const std::optional<UiHit> hit = ui_raycast(w, pos);
    Object* hit_obj = hit ? hit->object : nullptr;
    over_ui_ = hit.has_value();

    PointerEvent e;
    e.position = pos;
    e.press_position = press_active_ ? press_pos_ : pos;
    // Taken before last_pos_ is overwritten below: a move from (100, 200) to (104, 197) gives (4,
    // -3).
    e.delta = pos - last_pos_;
    e.touch_id = t ? t->id : 0;
    e.target = hit_obj;
    last_pos_ = pos;

    const bool finger_lifts = t && t->id != 0 && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
    // Runs before the press is handled, so a newly touched element gets its enter before its down.
    update_hover(e, hit_obj);

    if (!press_active_) {
        if (t && t->phase == TouchPhase::Began) press_began(e);
    } else if (!t) {
        press_ended(e, true);  // the touch vanished without ending
    } else if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
        // The lifting touch may have moved too; this lets that last movement start or continue the
        // drag before the release ends it.
        if (t->phase == TouchPhase::Ended) press_moved(e);
        press_ended(e, t->phase == TouchPhase::Canceled);
    } else {
        press_moved(e);
    }
    // A lifted finger no longer hovers anything (the mouse keeps hovering).
    if (finger_lifts) update_hover(e, nullptr);
}

bool EventSystem::hover_still_there() const {
    // A null handle alone could mean that nothing was hit or that the hit object is gone;
    // hover_had_obj_ tells the two apart.
    if (hover_had_obj_) {
        const Object* o = hover_obj_.get();
        if (!o || o->destroying() || !o->active_in_hierarchy()) return false;
    }
    for (const auto& h : hovered_) {
        const Component* c = h.get();
        if (!c || !c->active_and_enabled()) return false;
    }
    return true;
}

void EventSystem::press_began(const PointerEvent& e) {
    press_active_ = true;
    press_release_pending_ = false;
    press_touch_id_ = e.touch_id;
    press_pos_ = e.position;
    dragging_ = false;
    began_over_ui_ = e.target != nullptr;

    Selectable* s = find_selectable(e.target);
    // A press on empty space, or on something not interactable, clears the selection.
    set_selected(s && s->interactable() ? s : nullptr);

    press_ = Handle<Component>(find_handler(e.target, false));
    drag_ = Handle<Component>(find_handler(e.target, true));
    deliver(press_, [&](PointerHandler& h) { h.on_pointer_down(e); });
}

void EventSystem::press_moved(PointerEvent& e) {
    // Measured from where the press began, not from the last step, so slow movement adds up. With
    // a threshold of 10, an offset of (6, 8) is exactly 10 and does not start a drag; (7, 8) does.
    if (!dragging_ && drag_ && (e.position - press_pos_).length() > drag_threshold) {
        dragging_ = true;
        deliver(drag_, [&](PointerHandler& h) { h.on_drag_begin(e); });
        if (press_ && !(press_ == drag_)) {
            // The drag takes the press over: the pressed element lets go without a click.
            deliver(press_, [&](PointerHandler& h) { h.on_pointer_up(e); });
            // With press_ empty, press_ended() sends this element neither a second up nor a click.
            press_.reset();
        }
    }
    // Also runs in the step that begins the drag, so on_drag_begin is followed by an on_drag with
    // that step's movement.
    if (dragging_ && (e.delta.x != 0.0f || e.delta.y != 0.0f)) {
        deliver(drag_, [&](PointerHandler& h) { h.on_drag(e); });
    }
}

// State is copied and cleared before any handler runs, so a handler that disables this event
// system does not make release_all() send a second up. The order is up, click, drag end.
void EventSystem::press_ended(const PointerEvent& e, bool canceled) {
    const Handle<Component> press = press_;
    const Handle<Component> drag = drag_;
    const bool was_dragging = dragging_;
    press_.reset();
    drag_.reset();
    dragging_ = false;
    press_release_pending_ = true;

    deliver(press, [&](PointerHandler& h) { h.on_pointer_up(e); });
    // A click needs the release to be over something whose nearest handler is the pressed
    // component: down on a button's label and up on its background still counts. The press is
    // checked again because on_pointer_up may have destroyed it.
    if (!canceled && press && find_handler(e.target, false) == press.get()) {
        deliver(press, [&](PointerHandler& h) { h.on_pointer_click(e); });
    }
    if (was_dragging) deliver(drag, [&](PointerHandler& h) { h.on_drag_end(e); });
}

void EventSystem::update_hover(const PointerEvent& e, Object* hit) {
    hover_obj_ = Handle<Object>(hit);
    hover_had_obj_ = hit != nullptr;
    std::vector<Component*> now;
    // Handlers on all ancestors count as hovered, not just the nearest, so moving from a parent to
    // its child sends the parent no exit.
    for (Object* o = hit; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->component_count(); ++i) {
            Component* c = o->component(i);
            if (c->active_and_enabled() && as_handler(c)) now.push_back(c);
        }
    }
    const auto before = hovered_;
    // The new set is stored before the calls below, so a handler that leads to release_all() finds
    // the current one.
    hovered_.clear();
    for (Component* c : now) hovered_.emplace_back(c);
    for (const auto& h : before) {
        Component* c = h.get();
        // Exits go out before enters. Unlike deliver(), this does not ask whether the component is
        // enabled, so one that was disabled while hovered still hears that the pointer left.
        if (!c || c->destroying() || std::find(now.begin(), now.end(), c) != now.end()) continue;
        as_handler(c)->on_pointer_exit(e);
    }
    for (Component* c : now) {
        const bool was = std::any_of(before.begin(), before.end(), [c](const auto& h) { return h.get() == c; });
        if (!was) deliver(Handle<Component>(c), [&](PointerHandler& h) { h.on_pointer_enter(e); });
    }
}

void EventSystem::release_all() {
    PointerEvent e;
    e.position = last_pos_;
    e.press_position = press_pos_;
    const Handle<Component> press = press_;
    press_.reset();
    drag_.reset();
    dragging_ = false;
    press_active_ = false;
    // An up without a click, as for a canceled touch; press_ was emptied above so the same press
    // cannot be released twice.
    deliver(press, [&](PointerHandler& h) { h.on_pointer_up(e); });
    const auto before = hovered_;
    hovered_.clear();
    for (const auto& h : before) {
        Component* c = h.get();
        if (c && !c->destroying()) as_handler(c)->on_pointer_exit(e);
    }
}

void EventSystem::expose(Exposed& out) const {
    out.add("pointer_over_ui", over_ui_);
    const Object* sel = selected_object();
    // Nothing selected is reported as an empty string, and so is a focus that is not being shown.
    out.add("selected", sel ? sel->path() : std::string());
    const Object* focused = focus_.focused_object();
    out.add("focus", focused && focus_.shown() ? focused->path() : std::string());
}

}  // namespace rt
