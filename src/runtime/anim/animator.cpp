/*
 * Runs the layered state machine of an animator controller and writes the resulting pose onto the
 * object tree. In each advance() every layer moves its state times, collects the clip events it
 * passed and may start one transition; then apply_pose() samples and blends the layers, and only
 * after that do listeners hear the events. Parameters, runs and bindings are addressed by index,
 * so they are rebuilt together when the controller changes. Time is kept in unwrapped seconds,
 * which lets loops be counted and events be found between two frames.
 */
#include "runtime/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

namespace {

// More loops of one event in a frame than this are a stall or a jump, not playback.
constexpr int kMaxEventRepeats = 64;

}  // namespace

// ---- controller and parameters ----

void Animator::set_controller(std::shared_ptr<const AnimatorController> controller) {
    // Setting the same controller again keeps its parameters and running states; it is not a
    // restart.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    // These all hold indices that belong to the old controller. Clip overrides and listeners do
    // not, so they survive the change.
    params_.clear();
    runs_.clear();
    bindings_.clear();
    paths_.clear();
    clip_bindings_.clear();
    layer_bindings_.clear();
    layer_bindings_dirty_ = true;
    if (!controller_) return;
    for (const AnimatorParameter& p : controller_->parameters()) {
        ParamValue v;
        v.b = p.default_bool;
        v.i = p.default_int;
        v.f = p.default_float;
        params_.push_back(v);
    }
    // restart_layers() walks the runs, so they must exist first. No pose is written here; that
    // waits for the next advance() or play().
    runs_.resize(controller_->layers().size());
    restart_layers();
}

// A parameter of another type counts as unknown. Setters then do nothing and getters answer false
// or zero, so a value is never stored in a field that the conditions do not read.
int Animator::param_index(std::string_view name, AnimParamType type) const {
    if (!controller_) return -1;
    const int i = controller_->find_parameter(name);
    if (i < 0 || controller_->parameters()[i].type != type) return -1;
    return i;
}

bool Animator::has_parameter(std::string_view name) const {
    return controller_ && controller_->find_parameter(name) >= 0;
}

// The trigger stays set across frames until a transition that tests it is taken or reset_trigger()
// clears it.
void Animator::set_trigger(std::string_view name) {
    if (const int i = param_index(name, AnimParamType::Trigger); i >= 0) params_[i].b = true;
}

void Animator::reset_trigger(std::string_view name) {
    if (const int i = param_index(name, AnimParamType::Trigger); i >= 0) params_[i].b = false;
}

bool Animator::get_trigger(std::string_view name) const {
    const int i = param_index(name, AnimParamType::Trigger);
    return i >= 0 && params_[i].b;
}

void Animator::set_bool(std::string_view name, bool value) {
    if (const int i = param_index(name, AnimParamType::Bool); i >= 0) params_[i].b = value;
}

bool Animator::get_bool(std::string_view name) const {
    const int i = param_index(name, AnimParamType::Bool);
    return i >= 0 && params_[i].b;
}

void Animator::set_int(std::string_view name, int value) {
    if (const int i = param_index(name, AnimParamType::Int); i >= 0) params_[i].i = value;
}

int Animator::get_int(std::string_view name) const {
    const int i = param_index(name, AnimParamType::Int);
    return i >= 0 ? params_[i].i : 0;
}

void Animator::set_float(std::string_view name, float value) {
    if (const int i = param_index(name, AnimParamType::Float); i >= 0) params_[i].f = value;
}

float Animator::get_float(std::string_view name) const {
    const int i = param_index(name, AnimParamType::Float);
    return i >= 0 ? params_[i].f : 0.0f;
}

// ---- layers and states ----

int Animator::layer_count() const {
    return controller_ ? static_cast<int>(controller_->layers().size()) : 0;
}

int Animator::layer_index(std::string_view name) const {
    return controller_ ? controller_->find_layer(name) : -1;
}

std::string Animator::layer_name(int layer) const {
    if (layer < 0 || layer >= layer_count()) return {};
    return controller_->layers()[layer].name;
}

// Overrides match by the name of the state's original clip, so one entry replaces that clip in
// every state using it. The replacement's own name plays no part, and overrides do not chain.
std::shared_ptr<const AnimationClip> Animator::clip_ptr_of(const AnimatorState& s) const {
    if (!s.clip) return nullptr;
    for (const auto& [name, clip] : overrides_) {
        if (name == s.clip->name()) return clip;
    }
    return s.clip;
}

const AnimationClip* Animator::clip_of(const AnimatorState& s) const {
    if (!s.clip) return nullptr;
    for (const auto& [name, clip] : overrides_) {
        if (name == s.clip->name()) return clip.get();
    }
    return s.clip.get();
}

float Animator::state_length(const AnimatorState& s) const {
    const AnimationClip* c = clip_of(s);
    return c ? c->length() : 0.0f;
}

// Not wrapped at the loop: 3 seconds into a 2 second clip gives 1.5. Without a usable length the
// result starts at 1, so a state with no clip counts as finished at once and exit times up to 1
// are met.
float Animator::normalized(const AnimatorState& s, double time) const {
    const float len = state_length(s);
    if (len <= 0.0f) return static_cast<float>(1.0 + std::max(0.0, time));
    return static_cast<float>(time / len);
}

// A negative product plays the state backwards. A non-finite one becomes 0, because a single NaN
// added to the run time would stay there for good.
float Animator::state_speed(const AnimatorState& s) const {
    float v = speed_ * s.speed;
    if (s.speed_parameter >= 0) v *= params_[s.speed_parameter].f;
    return std::isfinite(v) ? v : 0.0f;
}

// Callers check the layer beforehand; a negative state, as when no transition runs, gives the
// default info.
AnimatorStateInfo Animator::info(int layer, int state, double time) const {
    AnimatorStateInfo out;
    if (state < 0) return out;
    const AnimatorState& s = controller_->layers()[layer].states[state];
    const AnimationClip* c = clip_of(s);
    out.state = state;
    out.full_name = s.full_name;
    out.short_name = s.name;
    out.normalized_time = normalized(s, time);
    out.length = c ? c->length() : 0.0f;
    out.loop = c && c->loop();
    return out;
}

AnimatorStateInfo Animator::current_state(int layer) const {
    if (layer < 0 || layer >= layer_count()) return {};
    return info(layer, runs_[layer].state, runs_[layer].time);
}

AnimatorStateInfo Animator::next_state(int layer) const {
    if (layer < 0 || layer >= layer_count()) return {};
    return info(layer, runs_[layer].next, runs_[layer].next_time);
}

bool Animator::in_transition(int layer) const {
    return layer >= 0 && layer < layer_count() && runs_[layer].next >= 0;
}

// Drops any running fade. The fresh flag marks that no time has been played yet, which lets an
// event lying exactly on the start time fire in the next advance.
void Animator::enter(Run& run, int state, double time) {
    run.state = state;
    run.time = time;
    run.prev_time = time;
    run.fresh = true;
    run.next = -1;
    run.fade = 0.0f;
    run.fade_duration = 0.0f;
}

// Only the states go back to the entry; parameters and triggers keep their values, so a trigger
// still set can fire a transition right afterwards.
void Animator::restart_layers() {
    if (!controller_) return;
    for (std::size_t l = 0; l < runs_.size(); ++l)
        enter(runs_[l], controller_->layers()[l].entry, 0.0);
}

// A negative layer means the first layer that has the state. An unknown state or layer returns
// false and leaves the running state alone.
bool Animator::play(std::string_view state, int layer, float normalized_time) {
    if (!controller_) return false;
    const auto& layers = controller_->layers();
    int s = -1;
    if (layer < 0) {
        for (std::size_t l = 0; l < layers.size() && s < 0; ++l) {
            s = layers[l].find_state(state);
            if (s >= 0) layer = static_cast<int>(l);
        }
    } else if (layer < static_cast<int>(layers.size())) {
        s = layers[layer].find_state(state);
    }
    if (s < 0) return false;
    if (!std::isfinite(normalized_time)) normalized_time = 0.0f;
    const float len = state_length(layers[layer].states[s]);
    // Runs store seconds, so 0.25 of a 2 second clip starts at 0.5; a state without length starts
    // at 0.
    enter(runs_[layer], s, len > 0.0f ? static_cast<double>(normalized_time) * len : 0.0);
    // The new pose shows at once, while events at the start wait for the next advance().
    apply_pose();
    return true;
}

// A null clip removes the override. Running states keep their time in seconds, so the normalized
// time shifts with the new length: 1 second is 0.5 of a 2 second clip but 0.25 of a 4 second one.
void Animator::override_clip(std::string_view original_clip_name, std::shared_ptr<const AnimationClip> clip) {
    auto it = std::find_if(overrides_.begin(), overrides_.end(),
                           [&](const auto& o) { return o.first == original_clip_name; });
    if (it != overrides_.end()) {
        // Forget the replaced clip's cached bindings so swapping clips all game
        // long does not pile them up; the entry comes back if the clip returns.
        clip_bindings_.erase(it->second.get());
        if (clip)
            it->second = std::move(clip);
        else
            overrides_.erase(it);
    } else if (clip) {
        overrides_.emplace_back(std::string(original_clip_name), std::move(clip));
    }
    // The new clip may animate other properties, so the lists used for writing defaults must be
    // gathered again before the next pose.
    layer_bindings_dirty_ = true;
}

void Animator::clear_overrides() {
    overrides_.clear();
    layer_bindings_dirty_ = true;
}

int Animator::add_event_listener(std::function<void(const std::string&)> listener) {
    const int id = next_listener_id_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Animator::remove_event_listener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
        listeners_.end());
}

// ---- lifecycle ----

void Animator::on_enable() {
    // The first enable does not restart, so a state chosen by play() beforehand is kept; only a
    // return from being disabled begins again at the entry states.
    if (was_disabled_) restart_layers();
    was_disabled_ = false;
}

void Animator::on_disable() {
    was_disabled_ = true;
}

void Animator::expose(Exposed& out) const {
    for (int l = 0; l < layer_count(); ++l) {
        const AnimatorStateInfo s = current_state(l);
        const std::string key = "layer." + controller_->layers()[l].name;
        out.add(key, s.full_name);
        out.add(key + ".time", s.normalized_time);
    }
}

// ---- the state machine ----

bool Animator::conditions_met(const AnimatorTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        switch (c.kind) {
            case AnimCondition::Kind::TriggerSet:
            case AnimCondition::Kind::BoolTrue:
                if (!v.b) return false;
                break;
            case AnimCondition::Kind::BoolFalse:
                if (v.b) return false;
                break;
            case AnimCondition::Kind::Compare: {
                const bool is_int = controller_->parameters()[c.parameter].type == AnimParamType::Int;
                const double x = is_int ? static_cast<double>(v.i) : static_cast<double>(v.f);
                // Thresholds are floats even for integer parameters. Rounding makes a stored
                // 2.9999998 equal 3, so Equals and NotEquals work on whole numbers.
                const double y = is_int ? std::round(static_cast<double>(c.threshold)) : c.threshold;
                bool ok = false;
                switch (c.compare) {
                    case AnimCompare::Greater:
                        ok = x > y;
                        break;
                    case AnimCompare::Less:
                        ok = x < y;
                        break;
                    case AnimCompare::Equals:
                        ok = x == y;
                        break;
                    case AnimCompare::NotEquals:
                        ok = x != y;
                        break;
                }
                if (!ok) return false;
                break;
            }
        }
    }
    return true;
}

bool Animator::exit_time_met(const AnimatorTransition& t, const AnimatorState& from, double prev_time,
                             double time) const {
    if (!t.has_exit_time) return true;
    const double now = normalized(from, time);
    const AnimationClip* c = clip_of(from);
    if (c && c->loop() && c->length() > 0.0f && t.exit_time < 1.0f) {
        // Below 1 on a looping clip the exit point comes round once per loop.
        const double before = normalized(from, prev_time);
        // k is the last loop whose exit point has been reached, and that point must lie after the
        // previous frame. With exit time 0.75, going from 1.6 to 1.8 gives k = 1 and 1.75 > 1.6,
        // so it is met; a next frame from 1.8 to 2.0 still gives 1.75 and is not.
        const double k = std::floor(now - t.exit_time);
        return k >= 0.0 && t.exit_time + k > before;
    }
    // For one-shot clips and exit times of 1 or more this is a plain threshold, which stays met on
    // later frames until the other conditions hold too.
    return now >= t.exit_time;
}

void Animator::take(int layer, const AnimatorTransition& t) {
    // Every trigger tested is used up, even when the transition is a long fade, so one
    // set_trigger() does not start the same transition again later.
    for (const AnimCondition& c : t.conditions) {
        if (c.kind == AnimCondition::Kind::TriggerSet) params_[c.parameter].b = false;
    }
    Run& run = runs_[layer];
    const AnimatorState& dest = controller_->layers()[layer].states[t.to];
    const float len = state_length(dest);
    const double start = len > 0.0f ? static_cast<double>(t.offset) * len : 0.0;
    // Without a duration the layer cuts straight to the destination, and there is no frame in
    // which both states are sampled.
    if (t.duration <= 0.0f) {
        enter(run, t.to, start);
        return;
    }
    // The old state remains current and keeps playing beside the destination until advance_layer()
    // finds the fade complete.
    run.next = t.to;
    run.next_time = start;
    run.next_prev_time = start;
    run.next_fresh = true;
    run.fade = 0.0f;
    run.fade_duration = t.duration;
}

// The order is fixed: time moves first, then events are collected over the step, then transitions
// are tested against the new time. At most one transition is taken per layer and call.
void Animator::advance_layer(int layer, float dt) {
    Run& run = runs_[layer];
    if (run.state < 0) return;
    const AnimatorLayer& L = controller_->layers()[layer];

    run.prev_time = run.time;
    run.time += static_cast<double>(dt) * state_speed(L.states[run.state]);
    collect_events(L.states[run.state], run.prev_time, run.time, run.fresh);
    run.fresh = false;
    if (run.next >= 0) {
        run.next_prev_time = run.next_time;
        run.next_time += static_cast<double>(dt) * state_speed(L.states[run.next]);
        collect_events(L.states[run.next], run.next_prev_time, run.next_time, run.next_fresh);
        run.next_fresh = false;
        run.fade += dt;
        // No transition is tested while a fade runs, so conditions met meanwhile wait for its end;
        // play() can still cut it short.
        if (run.fade < run.fade_duration) return;
        // The fade is over: the destination becomes the current state.
        run.state = run.next;
        run.time = run.next_time;
        // The previous time moves over as well, so the exit time test below covers the
        // destination's step in this frame.
        run.prev_time = run.next_prev_time;
        run.next = -1;
    }

    // Read after the hand-over above, so a fade that has just ended can lead into the
    // destination's own transitions in the same frame.
    const AnimatorState& cur = L.states[run.state];
    auto try_take = [&](int ti) {
        const AnimatorTransition& t = L.transitions[ti];
        // A negative source marks an any-state transition. Without this test, one whose condition
        // stays true would restart its own destination again and again.
        if (t.from < 0 && t.to == run.state && !t.can_transition_to_self) return false;
        if (!conditions_met(t) || !exit_time_met(t, cur, run.prev_time, run.time)) return false;
        take(layer, t);
        return true;
    };
    // Any-state transitions take precedence over those of the current state, and within each list
    // the first that passes wins.
    for (int ti : L.any_state_transitions) {
        if (try_take(ti)) return;
    }
    for (int ti : cur.transitions) {
        if (try_take(ti)) return;
    }
}

void Animator::collect_events(const AnimatorState& s, double prev_time, double time, bool fresh) {
    const AnimationClip* c = clip_of(s);
    if (!c || c->events().empty()) return;
    // Backward play fires no events, and neither does a standstill, except on a fresh state whose
    // start event has not been considered yet.
    if (time < prev_time || (time == prev_time && !fresh)) return;
    const double len = c->length();
    // The window excludes its start and includes its end, so an event on a frame boundary fires
    // once, not in both frames. A fresh state includes the start, since no earlier frame covered
    // it.
    auto in_window = [&](double t) { return (t > prev_time || (fresh && t >= prev_time)) && t <= time; };
    for (const AnimationEvent& e : c->events()) {
        if (!c->loop() || len <= 0.0) {
            if (in_window(e.time)) pending_events_.push_back(e.name);
            continue;
        }
        // Begins at or just before the first loop that can matter. With length 2, an event at 0.5
        // and a step from 4.0 to 4.6, k starts at 1; 2.5 falls outside the window, then k = 2
        // gives 4.5 and fires.
        double k = std::max(0.0, std::floor((prev_time - e.time) / len));
        for (int n = 0; n < kMaxEventRepeats; ++n, k += 1.0) {
            const double t = e.time + k * len;
            if (t > time) break;
            if (in_window(t)) pending_events_.push_back(e.name);
        }
    }
}

void Animator::advance(float dt) {
    if (!controller_ || !std::isfinite(dt)) return;
    const auto keep = controller_;  // a listener may swap the controller
    // Layers run in order on shared parameters, so a trigger used up by one layer is already clear
    // when the next layer tests it.
    for (int l = 0; l < layer_count(); ++l)
        advance_layer(l, dt);
    // Done before the listeners run, so they find the objects in the pose of this frame.
    apply_pose();
    if (pending_events_.empty()) return;
    std::vector<std::string> events;
    // Moved out first, so a listener that calls advance() again does not deliver the same events
    // twice.
    events.swap(pending_events_);
    // Listeners may add or remove others while being called. The copy keeps the loop valid; such
    // changes count from the next batch, so a listener removed here still gets the rest of this
    // one.
    const auto listeners = listeners_;
    for (const std::string& e : events) {
        for (const auto& [id, fn] : listeners) {
            if (fn) fn(e);
        }
    }
}

// ---- the pose ----

int Animator::binding_for(const std::string& path, AnimProperty p) {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (bindings_[i].property == p && bindings_[i].path == path) return static_cast<int>(i);
    }
    int path_id = -1;
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        if (paths_[i] == path) path_id = static_cast<int>(i);
    }
    if (path_id < 0) {
        path_id = static_cast<int>(paths_.size());
        paths_.push_back(path);
    }
    Binding b;
    b.path = path;
    b.property = p;
    b.path_id = path_id;
    // Read at binding time, before this binding has written to the property, so the value is the
    // object's own and not an animated one.
    capture_default(b);
    bindings_.push_back(std::move(b));
    return static_cast<int>(bindings_.size()) - 1;
}

// Called again while sampling, since the target may not have existed when the binding was made. A
// default once read is never refreshed; images have none.
void Animator::capture_default(Binding& b) {
    if (b.has_default || b.property == AnimProperty::Image || !object()) return;
    Object* target = b.path.empty() ? object() : object()->find(b.path);
    if (target) b.has_default = anim_detail::read_value(*target, b.property, b.default_value);
}

// The result runs parallel to the clip's tracks: entry i is the binding of track i, and
// sample_state() relies on that. A first call for a clip can add bindings, so buffers must be
// sized afterwards.
const std::vector<int>& Animator::clip_bindings(const std::shared_ptr<const AnimationClip>& clip) {
    auto it = clip_bindings_.find(clip.get());
    if (it != clip_bindings_.end()) return it->second.tracks;
    ClipBinding cb;
    cb.clip = clip;
    for (const AnimationTrack& t : clip->tracks())
        cb.tracks.push_back(binding_for(t.path, t.property));
    return clip_bindings_.emplace(clip.get(), std::move(cb)).first->second.tracks;
}

// Gathers, without duplicates, every property that any state of a layer animates, with overrides
// applied. These are the properties a state with write_defaults has to put back.
void Animator::rebuild_layer_bindings() {
    layer_bindings_.assign(runs_.size(), {});
    for (std::size_t l = 0; l < runs_.size(); ++l) {
        auto& list = layer_bindings_[l];
        for (const AnimatorState& s : controller_->layers()[l].states) {
            const auto clip = clip_ptr_of(s);
            if (!clip) continue;
            for (int b : clip_bindings(clip)) {
                if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
            }
        }
    }
    layer_bindings_dirty_ = false;
}

Object* Animator::resolve(int path_id) {
    // The flag is separate from the pointer so that a failed lookup is remembered too and a
    // missing object is not searched for again for each property. An empty path is the animator's
    // own object.
    if (!looked_up_[path_id]) {
        looked_up_[path_id] = 1;
        const std::string& p = paths_[path_id];
        resolved_[path_id] = p.empty() ? object() : object()->find(p);
    }
    return resolved_[path_id];
}

void Animator::sample_state(int layer, int state, double time, std::vector<Slot>& out) {
    const AnimatorState& s = controller_->layers()[layer].states[state];
    if (const auto clip = clip_ptr_of(s)) {
        const std::vector<int>& ids = clip_bindings(clip);
        if (out.size() < bindings_.size()) out.resize(bindings_.size());
        const float t = clip->local_time(static_cast<float>(time));
        const auto& tracks = clip->tracks();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            Slot& slot = out[ids[i]];
            if (tracks[i].property == AnimProperty::Image) {
                slot.image = tracks[i].image_at(t);
                // Without an image the slot stays unset, so the object keeps what it shows.
                slot.set = slot.image != nullptr;
            } else {
                slot.value = tracks[i].value_at(t);
                slot.set = true;
            }
        }
    }
    // Without write_defaults, properties the clip does not animate stay unset, leaving them to
    // earlier layers or to whatever value the object has.
    if (!s.write_defaults) return;
    // Properties this layer animates elsewhere go back to their values from
    // before the animator touched them.
    if (out.size() < bindings_.size()) out.resize(bindings_.size());
    for (int b : layer_bindings_[layer]) {
        Binding& bind = bindings_[b];
        if (out[b].set) continue;
        capture_default(bind);
        if (!bind.has_default) continue;
        out[b].value = bind.default_value;
        out[b].set = true;
    }
}

void Animator::apply_pose() {
    // Writing an active flag can run on_enable code that plays this animator
    // again; that nested call must not pull the buffers from under this one.
    if (!controller_ || !object() || applying_) return;
    // A play() nested in the writes below still changes its run, but its pose appears only with
    // the next pass.
    applying_ = true;
    // Must come before the buffers are sized, because it can add bindings.
    if (layer_bindings_dirty_) rebuild_layer_bindings();
    pose_.assign(bindings_.size(), Slot{});
    for (int l = 0; l < layer_count(); ++l) {
        const Run& run = runs_[l];
        if (run.state < 0) continue;
        layer_a_.assign(bindings_.size(), Slot{});
        sample_state(l, run.state, run.time, layer_a_);
        if (run.next >= 0) {
            layer_b_.assign(bindings_.size(), Slot{});
            sample_state(l, run.next, run.next_time, layer_b_);
            // Sampling may have bound new properties; keep all buffers the same size.
            layer_a_.resize(bindings_.size());
            // The weight of the destination: 0.1 seconds into a 0.4 second fade gives 0.25, so a
            // value going from 10 to 20 stands at 12.5.
            const float w = run.fade_duration > 0.0f ? std::clamp(run.fade / run.fade_duration, 0.0f, 1.0f) : 1.0f;
            for (std::size_t b = 0; b < layer_b_.size(); ++b) {
                Slot& a = layer_a_[b];
                const Slot& d = layer_b_[b];
                if (!d.set) continue;
                // A property set only by the destination takes its full value at once, and one set
                // only by the old state keeps it. Discrete properties cannot be mixed and switch
                // halfway.
                if (!a.set || anim_property_discrete(bindings_[b].property)) {
                    if (!a.set || w >= 0.5f) a = d;
                } else {
                    a.value = lerp(a.value, d.value, w);
                }
            }
        }
        pose_.resize(bindings_.size());
        for (std::size_t b = 0; b < layer_a_.size(); ++b) {
            // A later layer replaces the value of earlier ones outright, property by property;
            // layers are not weighted against each other.
            if (layer_a_[b].set) pose_[b] = layer_a_[b];
        }
    }
    const std::uint64_t version = world() ? world()->structure_version() : 0;
    // Found objects are kept only while the world's structure version is unchanged, since a change
    // may remove or move them. Version 0, also used when there is no world, looks everything up
    // anew each time.
    if (resolved_.size() != paths_.size() || resolved_version_ != version || version == 0) {
        resolved_.assign(paths_.size(), nullptr);
        looked_up_.assign(paths_.size(), 0);
        resolved_version_ = version;
    }
    for (std::size_t b = 0; b < pose_.size(); ++b) {
        const Slot& slot = pose_[b];
        if (!slot.set) continue;
        Object* target = resolve(bindings_[b].path_id);
        if (!target) continue;
        if (bindings_[b].property == AnimProperty::Image) {
            if (slot.image) anim_detail::write_image(*target, *slot.image);
        } else {
            anim_detail::write_value(*target, bindings_[b].property, slot.value);
        }
    }
    applying_ = false;
}

}  // namespace rt
