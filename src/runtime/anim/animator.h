// The Animator: runs an AnimatorController's state machine on one object and
// writes the sampled pose onto the object and its descendants.
//
// Each frame, in on_step of a late step group (after the game's scripts of the
// same frame, before any late step), every layer advances its state time, takes
// at most one transition (any-state transitions are checked first, then the
// current state's own, each in the order they were declared), and the pose at
// the new time is written: layers in order, a later layer overriding the
// properties an earlier one wrote. Clip events are delivered after the pose is
// written.
//
// Transitions with a duration cross-fade: the source stays the current state
// (its normalized time keeps running) until the fade ends, blending float
// properties and switching images and active flags at the half-way point. A
// running fade is not interrupted. A transition of duration 0 cuts at once, so
// the source state is never seen past that point; give a state that the game
// watches for "normalized time above 1" a fade or no exit at all.
//
// Parameters belong to the animator: they start at the controller's defaults,
// and a trigger stays set until a transition consumes it or reset_trigger()
// clears it. Names that the controller does not declare, or of another type,
// are ignored.
//
// Re-activating the object (on_enable after on_disable) restarts every layer at
// its entry state; parameters keep their values.
//
// On start the animator takes the transitions its parameters already call for
// and writes that pose, without advancing time. An object made during a frame
// starts at the end of that frame, so it is drawn in the first pose of the state
// it was sent to (a panel told "IN" is drawn small), never in its entry pose.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/anim/controller.h"
#include "runtime/component.h"

namespace rt {

struct AnimatorStateInfo {
    int state = -1;          // index in the layer; -1 when there is none
    std::string full_name;   // "Base Layer.ani_pnl_LP"
    std::string short_name;  // "ani_pnl_LP"
    // Time in the state over the clip length. It keeps growing past 1; for a
    // looping clip the integer part counts the loops done. A state without a
    // clip (or with a clip of length 0) reports 1 plus its seconds in the state.
    float normalized_time = 0.0f;
    float length = 0.0f;  // seconds of the clip, 0 without one
    bool loop = false;

    bool valid() const { return state >= 0; }
    bool is_name(std::string_view name) const {
        return valid() && !name.empty() && (name == full_name || name == short_name);
    }
};

class Animator : public Component {
public:
    static constexpr int kStepGroup = 1000;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) { set_controller(std::move(controller)); }

    // Sets the controller, resets the parameters to its defaults and starts
    // every layer at its entry state. Setting the current controller again does
    // nothing. Clip overrides stay.
    void set_controller(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // ---- parameters ----
    bool has_parameter(std::string_view name) const;
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    bool get_trigger(std::string_view name) const;
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_int(std::string_view name, int value);
    int get_int(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;

    // ---- layers and states ----
    int layer_count() const;
    int layer_index(std::string_view name) const;  // -1 when missing
    std::string layer_name(int layer) const;
    AnimatorStateInfo current_state(int layer) const;
    // The destination of a running cross-fade (invalid info when none).
    AnimatorStateInfo next_state(int layer) const;
    bool in_transition(int layer) const;

    // Jumps to a state (short or full name) at a normalized time, cancelling a
    // running fade, and writes that pose at once. layer -1 searches the layers in
    // order. False when the state is not found.
    bool play(std::string_view state, int layer = -1, float normalized_time = 0.0f);

    // Plays `clip` wherever the controller uses the clip named original_clip_name
    // (nullptr restores the original). A state that is playing switches at once
    // and keeps its time in seconds.
    void override_clip(std::string_view original_clip_name, std::shared_ptr<const AnimationClip> clip);
    void clear_overrides();

    float speed() const { return speed_; }
    void set_speed(float speed) { speed_ = speed; }

    // Clip events: every listener hears the event's name.
    int add_event_listener(std::function<void(const std::string&)> listener);
    void remove_event_listener(int id);

    // One frame of the animator: what on_step does. Public for tools and tests.
    void advance(float dt);
    // Writes the pose of the current times without advancing.
    void apply_pose();

    int step_group() const override { return kStepGroup; }
    void on_start() override { advance(0.0f); }
    void on_enable() override;
    void on_disable() override;
    void on_step(float dt) override { advance(dt); }
    void expose(Exposed& out) const override;

private:
    struct ParamValue {
        bool b = false;
        int i = 0;
        float f = 0.0f;
    };
    struct Run {
        int state = -1;
        double time = 0.0;       // seconds in the state, speed applied
        double prev_time = 0.0;  // before this frame's advance
        bool fresh = true;       // just entered: events at the start time fire
        int next = -1;           // destination of a running fade
        double next_time = 0.0;
        double next_prev_time = 0.0;
        bool next_fresh = true;
        float fade = 0.0f;
        float fade_duration = 0.0f;
    };
    struct Binding {
        std::string path;
        AnimProperty property;
        int path_id;
        bool has_default = false;
        float default_value = 0.0f;
    };
    struct Slot {
        bool set = false;
        float value = 0.0f;
        const std::string* image = nullptr;
    };
    struct ClipBinding {
        std::shared_ptr<const AnimationClip> clip;  // keeps the address unique while cached
        std::vector<int> tracks;                    // binding per track
    };

    int param_index(std::string_view name, AnimParamType type) const;
    void restart_layers();
    const AnimationClip* clip_of(const AnimatorState& s) const;
    std::shared_ptr<const AnimationClip> clip_ptr_of(const AnimatorState& s) const;
    float state_length(const AnimatorState& s) const;
    float normalized(const AnimatorState& s, double time) const;
    float state_speed(const AnimatorState& s) const;
    AnimatorStateInfo info(int layer, int state, double time) const;
    void advance_layer(int layer, float dt);
    bool conditions_met(const AnimatorTransition& t) const;
    bool exit_time_met(const AnimatorTransition& t, const AnimatorState& from, double prev_time, double time) const;
    void take(int layer, const AnimatorTransition& t);
    void enter(Run& run, int state, double time);
    void collect_events(const AnimatorState& s, double prev_time, double time, bool fresh);

    int binding_for(const std::string& path, AnimProperty p);
    const std::vector<int>& clip_bindings(const std::shared_ptr<const AnimationClip>& clip);
    void rebuild_layer_bindings();
    void capture_default(Binding& b);
    Object* resolve(int path_id);
    void sample_state(int layer, int state, double time, std::vector<Slot>& out);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<ParamValue> params_;
    std::vector<Run> runs_;
    std::vector<std::pair<std::string, std::shared_ptr<const AnimationClip>>> overrides_;
    float speed_ = 1.0f;
    bool was_disabled_ = false;
    bool applying_ = false;

    std::vector<Binding> bindings_;
    std::vector<std::string> paths_;
    std::unordered_map<const AnimationClip*, ClipBinding> clip_bindings_;
    std::vector<std::vector<int>> layer_bindings_;
    bool layer_bindings_dirty_ = true;
    std::vector<Slot> pose_, layer_a_, layer_b_;
    // What each path found, while the world's structure stays as it was when it was looked up.
    std::vector<Object*> resolved_;
    std::vector<char> looked_up_;
    std::uint64_t resolved_version_ = 0;

    std::vector<std::string> pending_events_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners_;
    int next_listener_id_ = 1;
};

}  // namespace rt
