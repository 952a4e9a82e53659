// Animator controllers: the shared, immutable description of an animation
// state machine. One controller serves any number of Animators.
//
//   auto ctrl = rt::AnimatorController::Builder()
//       .trigger("IN").integer("pose")
//       .layer("Base Layer")
//           .state("ani_pnl_IN", in_clip)           // the first state is the entry
//           .state("ani_pnl_LP", loop_clip)
//           .transition("ani_pnl_IN", "ani_pnl_LP").exit_time(1.0f).duration(0.1f)
//           .any_transition("ani_pnl_IN").when_trigger("IN")
//       .build();
//
// Parameters are triggers, bools, ints and floats with defaults. Each layer has
// states (a clip or none, a speed, optionally "write defaults") and transitions,
// from one state or from any state, with conditions, an optional exit time in
// normalized time and a cross-fade duration in seconds. A modifier with nothing
// to modify, and build() meeting an unknown or mistyped name, throw
// std::invalid_argument: controllers are written in code, so these are bugs.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/clip.h"

namespace rt {

enum class AnimParamType { Trigger, Bool, Int, Float };

struct AnimatorParameter {
    std::string name;
    AnimParamType type = AnimParamType::Trigger;
    bool default_bool = false;
    int default_int = 0;
    float default_float = 0.0f;
};

enum class AnimCompare { Greater, Less, Equals, NotEquals };

struct AnimCondition {
    enum class Kind { TriggerSet, BoolTrue, BoolFalse, Compare };
    int parameter = -1;
    Kind kind = Kind::TriggerSet;
    AnimCompare compare = AnimCompare::Equals;
    float threshold = 0.0f;  // int thresholds are stored exactly (they are small)
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = -1;
    std::vector<AnimCondition> conditions;
    bool has_exit_time = false;
    float exit_time = 1.0f;              // normalized time of the source state
    float duration = 0.0f;               // seconds of cross-fade; 0 cuts at once
    float offset = 0.0f;                 // normalized time the destination starts at
    bool can_transition_to_self = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;       // short name, "ani_pnl_LP"
    std::string full_name;  // "<layer>.<name>", "Base Layer.ani_pnl_LP"
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    int speed_parameter = -1;  // a float parameter multiplying the speed
    bool write_defaults = false;
    std::vector<int> transitions;  // indices into the layer's transitions, in priority order
};

struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> any_state_transitions;  // checked before the current state's own
    int entry = -1;                          // -1 only for a layer without states

    // A state by short or full name; -1 when missing.
    int find_state(std::string_view name) const;
};

class AnimatorController {
public:
    class Builder;

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorLayer>& layers() const { return layers_; }
    int find_parameter(std::string_view name) const;
    int find_layer(std::string_view name) const;

private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

class AnimatorController::Builder {
public:
    Builder& trigger(std::string name);
    Builder& boolean(std::string name, bool value = false);
    Builder& integer(std::string name, int value = 0);
    Builder& real(std::string name, float value = 0.0f);

    // Starts a layer; the states and transitions that follow belong to it.
    Builder& layer(std::string name);
    // Adds a state to the current layer (clip may be null). The first state of a
    // layer is its entry unless entry() names another.
    Builder& state(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
    // Modifiers of the last state.
    Builder& speed(float speed);
    Builder& speed_parameter(std::string float_parameter);
    Builder& write_defaults(bool on = true);
    Builder& entry(std::string state);

    // Transitions of the current layer; states may be declared later.
    Builder& transition(std::string from, std::string to);
    Builder& any_transition(std::string to);
    // Modifiers of the last transition.
    Builder& when_trigger(std::string trigger);
    Builder& when_bool(std::string name, bool value);
    Builder& when_int(std::string name, AnimCompare cmp, int value);
    Builder& when_float(std::string name, AnimCompare cmp, float value);
    Builder& exit_time(float normalized);
    Builder& duration(float seconds);
    Builder& offset(float normalized);
    Builder& to_self(bool allowed);

    std::shared_ptr<const AnimatorController> build() const;

private:
    struct PendingCondition {
        std::string parameter;
        AnimCondition::Kind kind;
        AnimCompare compare;
        float threshold;
        AnimParamType expected;
    };
    struct PendingTransition {
        std::string from;  // empty: any state
        std::string to;
        bool any = false;
        std::vector<PendingCondition> conditions;
        AnimatorTransition t;
    };
    struct PendingLayer {
        std::string name;
        std::vector<AnimatorState> states;
        std::vector<PendingTransition> transitions;
        std::vector<std::string> speed_params;  // per state; empty for none
        std::string entry;
    };
    Builder& add_parameter(AnimatorParameter p);
    PendingLayer& current_layer(const char* what);
    AnimatorState& last_state(const char* what);
    PendingTransition& last_transition(const char* what);

    std::vector<AnimatorParameter> parameters_;
    std::vector<PendingLayer> layers_;
};

}  // namespace rt
