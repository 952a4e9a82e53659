#include "runtime/world.h"

#include <algorithm>

#include "runtime/ads_service.h"
#include "runtime/audio.h"
#include "runtime/consent_service.h"
#include "runtime/video.h"

namespace rt {

namespace {

// The worlds of this thread in the order they were made, and the one entered by a scope.
thread_local std::vector<World*> t_worlds;
thread_local World* t_entered = nullptr;

}  // namespace

World* World::current() {
    if (t_entered) return t_entered;
    return t_worlds.empty() ? nullptr : t_worlds.back();
}

AdsService* AdsService::current() {
    const World* world = World::current();
    return world ? world->ads() : nullptr;
}

ConsentService* ConsentService::current() {
    const World* world = World::current();
    return world ? world->consent() : nullptr;
}

WorldScope::WorldScope(World& world) : previous_(t_entered) {
    t_entered = &world;
}

WorldScope::~WorldScope() {
    t_entered = previous_;
}

World::World()
    : root_(new Object(this, "")), null_audio_(std::make_unique<AudioDevice>()),
      videos_(std::make_unique<VideoLibrary>()) {
    audio_ = null_audio_.get();
    t_worlds.push_back(this);
}

World::~World() {
    {
        WorldScope scope(*this);
        // Orderly teardown: every component hears on_destroy once.
        for (Object* r : roots())
            r->persistent_ = false;
        for (Object* r : roots())
            destroy(r);
        run_destroys();
        // Then the services, which the components' last words may still have used.
        services_.clear();
    }
    if (t_entered == this) t_entered = nullptr;
    t_worlds.erase(std::remove(t_worlds.begin(), t_worlds.end(), this), t_worlds.end());
}

void World::set_audio(AudioDevice* audio) { audio_ = audio ? audio : null_audio_.get(); }

VideoLibrary& World::videos() { return *videos_; }

Object* World::create(std::string name, Object* parent) {
    Object* target = parent ? parent : root_.get();
    std::unique_ptr<Object> obj(new Object(this, std::move(name)));
    Object* raw = obj.get();
    raw->parent_ = target;
    raw->active_in_hierarchy_ = target->active_in_hierarchy_;
    target->children_.push_back(std::move(obj));
    touch_structure();
    return raw;
}

void World::destroy(Object* obj) {
    if (!obj || obj == root_.get() || obj->destroying_) return;
    // The whole subtree stops stepping and drawing now; it is freed at frame end.
    std::vector<Object*> stack{obj};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    doomed_objects_.emplace_back(obj);
    touch_structure();
}

void World::destroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    doomed_components_.emplace_back(c);
}

Object* World::find(std::string_view path) const { return root_->find(path); }

std::vector<Object*> World::roots() const { return root_->children(); }

std::size_t World::object_count() const {
    std::size_t n = 0;
    std::vector<const Object*> stack{root_.get()};
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        n += o->child_count();
        for (std::size_t i = 0; i < o->child_count(); ++i) stack.push_back(o->child(i));
    }
    return n;
}

void World::register_component(Component* c) {
    c->serial_ = next_serial_++;
    c->group_ = c->step_group();
    incoming_.push_back(c);
}

namespace {
// Whether a comes before b in a walk of the tree (a parent before its children, siblings in order).
bool comes_first(const Object* a, const Object* b) {
    std::vector<const Object*> pa;
    std::vector<const Object*> pb;
    for (const Object* o = a; o; o = o->parent())
        pa.push_back(o);
    for (const Object* o = b; o; o = o->parent())
        pb.push_back(o);
    auto ia = pa.rbegin();
    auto ib = pb.rbegin();
    if (*ia != *ib) return (*ia)->sibling_index() < (*ib)->sibling_index();  // different roots
    while (ia + 1 != pa.rend() && ib + 1 != pb.rend() && *(ia + 1) == *(ib + 1)) {
        ++ia;
        ++ib;
    }
    if (ia + 1 == pa.rend()) return true;  // a is b or an ancestor of b
    if (ib + 1 == pb.rend()) return false;
    return (*(ia + 1))->sibling_index() < (*(ib + 1))->sibling_index();
}
}  // namespace

Camera* World::main_camera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras_) {
        if (!c->active_and_enabled()) continue;
        if (!best || c->depth_order < best->depth_order ||
            (c->depth_order == best->depth_order && c->object() != best->object() &&
             comes_first(c->object(), best->object()))) {
            best = c;
        }
    }
    return best;
}

void World::remove_camera(Camera* camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), camera), cameras_.end());
}

void World::merge_incoming() {
    // Step order: by group, then creation.
    auto before = [](const Component* a, const Component* b) {
        return a->group_ != b->group_ ? a->group_ < b->group_ : a->serial_ < b->serial_;
    };
    // All at once: a panel made in a frame brings dozens of components, and inserting each on its own
    // would move the whole list along every time.
    if (incoming_.empty()) return;
    std::sort(incoming_.begin(), incoming_.end(), before);
    const auto middle = static_cast<std::ptrdiff_t>(ordered_.size());
    ordered_.insert(ordered_.end(), incoming_.begin(), incoming_.end());
    std::inplace_merge(ordered_.begin(), ordered_.begin() + middle, ordered_.end(), before);
    incoming_.clear();
}

void World::run_starts() {
    merge_incoming();
    // Start everything that is active and has not started. A start may attach
    // more components; those start in the same pass.
    bool again = true;
    while (again) {
        again = false;
        for (std::size_t i = 0; i < ordered_.size(); ++i) {
            Component* c = ordered_[i];
            if (!c || c->started_ || !c->active_and_enabled()) continue;
            c->started_ = true;
            c->on_start();
        }
        if (!incoming_.empty()) {
            merge_incoming();
            again = true;
        }
    }
}

void World::step(float dt) {
    WorldScope scope(*this);
    stepping_ = true;
    time_.delta = dt;
    time_.game_time += dt;
    if (!real_time_external_) time_.real_time = time_.game_time + time_away_;
    ++time_.frame;
    clock_.advance(dt);

    scenes_.process(*this);
    run_starts();

    // Components attached during the steps land in incoming_, start at the end of
    // this frame and step from the next one; the ordered list does not change while
    // we walk it.
    const std::size_t n = ordered_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = ordered_[i];
        if (c && c->started_ && c->active_and_enabled()) c->on_step(dt);
    }
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = ordered_[i];
        if (c && c->started_ && c->active_and_enabled()) c->on_late_step(dt);
    }
    // What came to life during the steps starts now, before the frame is drawn: a panel made by
    // this frame's move shows the first pose of its growth, a window the first pose of its pop,
    // never their resting look for one frame.
    run_starts();
    run_destroys();
    stepping_ = false;
}

void World::deliver(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Pause) {
        time_.real_time = e.seconds;
        notify_pause(e.down);
    } else if (e.kind == InputEvent::Kind::TimeAway) {
        pass_time_away(e.seconds);
    } else {
        input_.deliver(e);
    }
}

void World::notify_pause(bool paused) {
    if (paused == paused_) return;
    // With the real time it came at: what the pause handlers read, when a window's clock gives it.
    InputEvent notice = InputEvent::make(InputEvent::Kind::Pause, 0, {}, paused);
    notice.seconds = time_.real_time;
    input_.note(notice);
    WorldScope scope(*this);
    paused_ = paused;
    audio_->suspend_all(paused);
    const std::size_t n = ordered_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = ordered_[i];
        if (c && c->active_and_enabled()) c->on_app_pause(paused);
    }
}

void World::pass_time_away(double seconds) {
    if (!(seconds > 0.0)) return;
    InputEvent away = InputEvent::make(InputEvent::Kind::TimeAway);
    away.seconds = seconds;
    input_.note(away);
    time_away_ += seconds;
    time_.real_time += seconds;
    clock_.advance(seconds);
}

void World::finalize_object(Object* obj) {
    // Children first, then this object's components.
    for (std::size_t i = 0; i < obj->children_.size(); ++i) finalize_object(obj->children_[i].get());
    for (auto& c : obj->components_) {
        c->destroying_ = true;
        if (c->destroy_sent_) continue;
        c->destroy_sent_ = true;
        if (c->enable_sent_) {
            c->enable_sent_ = false;
            c->on_disable();
        }
        c->on_destroy();
    }
}

void World::run_destroys() {
    if (doomed_objects_.empty() && doomed_components_.empty()) return;
    WorldScope scope(*this);
    // Callbacks may destroy more; loop until nothing is left.
    while (!doomed_objects_.empty() || !doomed_components_.empty()) {
        auto comps = std::move(doomed_components_);
        doomed_components_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) continue;
            Object* owner = c->object_;
            if (c->destroy_sent_) continue;
            c->destroy_sent_ = true;
            if (c->enable_sent_) {
                c->enable_sent_ = false;
                c->on_disable();
            }
            c->on_destroy();
            std::replace(ordered_.begin(), ordered_.end(), c, static_cast<Component*>(nullptr));
            incoming_.erase(std::remove(incoming_.begin(), incoming_.end(), c), incoming_.end());
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objs = std::move(doomed_objects_);
        doomed_objects_.clear();
        for (auto& h : objs) {
            Object* o = h.get();
            if (!o) continue;
            finalize_object(o);
        }
        // Forget every component of the doomed subtrees (in one pass over the step list), then free them.
        std::vector<Component*> gone;
        for (auto& h : objs) {
            Object* o = h.get();
            if (!o) continue;
            std::vector<Object*> stack{o};
            while (!stack.empty()) {
                Object* x = stack.back();
                stack.pop_back();
                for (auto& c : x->components_) gone.push_back(c.get());
                for (auto& ch : x->children_) stack.push_back(ch.get());
            }
        }
        if (!gone.empty()) {
            std::sort(gone.begin(), gone.end());
            auto dead = [&gone](Component* c) { return c && std::binary_search(gone.begin(), gone.end(), c); };
            std::replace_if(ordered_.begin(), ordered_.end(), dead, static_cast<Component*>(nullptr));
            incoming_.erase(std::remove_if(incoming_.begin(), incoming_.end(), dead), incoming_.end());
        }
        for (auto& h : objs) {
            Object* o = h.get();
            if (!o) continue;
            auto owned = o->detach_from_parent();
            owned.reset();
        }
    }
    ordered_.erase(std::remove(ordered_.begin(), ordered_.end(), static_cast<Component*>(nullptr)), ordered_.end());
}

void World::destroy_all_scene_objects() {
    for (Object* r : roots()) {
        if (!r->persistent_) destroy(r);
    }
}

}  // namespace rt
