/*
 * Collects the parameters, layers, states and transitions of an animation state machine by name,
 * then turns them into a controller linked by index. The builder calls work on whatever was
 * declared last: a state or transition joins the newest layer, and a modifier changes that layer's
 * newest state or transition, so the order of calls matters. Names of states and parameters are
 * only stored at first, which lets a transition mention a state declared after it. build()
 * resolves them, and throws at the first name that is missing or of the wrong type.
 */
#include "runtime/anim/controller.h"

namespace rt {

namespace {

// Being noreturn, it lets the checks below go straight on to use an index or element once the
// failing case has been ruled out.
[[noreturn]] void fail(const std::string& what) {
    throw std::invalid_argument("animator controller: " + what);
}

}  // namespace

// Both names of a state are tested before the next state is looked at, and the first match wins.
// The position returned is the index that transitions and the layer's entry store.
int AnimatorLayer::find_state(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name || states[i].full_name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::find_parameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::find_layer(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

using Builder = AnimatorController::Builder;

// Names must be unique across all types, because find_parameter() compares the name alone. The
// position in this list becomes the parameter's index in the finished controller, since build()
// copies the list in the same order.
Builder& Builder::add_parameter(AnimatorParameter p) {
    for (const auto& q : parameters_) {
        if (q.name == p.name) fail("parameter \"" + p.name + "\" declared twice");
    }
    parameters_.push_back(std::move(p));
    return *this;
}

Builder& Builder::trigger(std::string name) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimParamType::Trigger;
    return add_parameter(std::move(p));
}

Builder& Builder::boolean(std::string name, bool value) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimParamType::Bool;
    p.default_bool = value;
    return add_parameter(std::move(p));
}

Builder& Builder::integer(std::string name, int value) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimParamType::Int;
    p.default_int = value;
    return add_parameter(std::move(p));
}

Builder& Builder::real(std::string name, float value) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimParamType::Float;
    p.default_float = value;
    return add_parameter(std::move(p));
}

// The new layer becomes the current one for all later calls; there is no way back to an earlier
// layer.
Builder& Builder::layer(std::string name) {
    for (const auto& l : layers_) {
        if (l.name == name) fail("layer \"" + name + "\" declared twice");
    }
    PendingLayer l;
    l.name = std::move(name);
    layers_.push_back(std::move(l));
    return *this;
}

// The text in what is the name of the calling method, used for the error message. The reference
// points into layers_, so it must not be kept across a call to layer(), which may move the
// elements.
Builder::PendingLayer& Builder::current_layer(const char* what) {
    if (layers_.empty()) fail(std::string(what) + " before any layer");
    return layers_.back();
}

// Looks only in the current layer: right after layer() a state modifier throws, even if an earlier
// layer has states.
AnimatorState& Builder::last_state(const char* what) {
    PendingLayer& l = current_layer(what);
    if (l.states.empty()) fail(std::string(what) + " before any state of layer \"" + l.name + "\"");
    return l.states.back();
}

Builder::PendingTransition& Builder::last_transition(const char* what) {
    PendingLayer& l = current_layer(what);
    if (l.transitions.empty()) fail(std::string(what) + " before any transition of layer \"" + l.name + "\"");
    return l.transitions.back();
}

Builder& Builder::state(std::string name, std::shared_ptr<const AnimationClip> clip) {
    PendingLayer& l = current_layer("state");
    // Only this layer's states are compared, so two layers may use the same state name.
    for (const auto& s : l.states) {
        if (s.name == name) fail("state \"" + name + "\" declared twice in layer \"" + l.name + "\"");
    }
    AnimatorState s;
    // The full name has to be put together before the next line moves name away.
    s.full_name = l.name + "." + name;
    s.name = std::move(name);
    s.clip = std::move(clip);
    l.states.push_back(std::move(s));
    // speed_params runs parallel to states, one entry per state, and build() pairs them by index.
    // A state added without its entry here would shift the speed parameters of those after it.
    l.speed_params.emplace_back();
    return *this;
}

Builder& Builder::speed(float speed) {
    last_state("speed").speed = speed;
    return *this;
}

Builder& Builder::speed_parameter(std::string float_parameter) {
    // Called for its check alone: it throws when there is no layer or state, so both back() calls
    // on the next line have an element to return.
    last_state("speed_parameter");
    layers_.back().speed_params.back() = std::move(float_parameter);
    return *this;
}

Builder& Builder::write_defaults(bool on) {
    last_state("write_defaults").write_defaults = on;
    return *this;
}

// Belongs to the layer, not to the last state, so it may come before the state it names. A second
// call replaces the first.
Builder& Builder::entry(std::string state) {
    current_layer("entry").entry = std::move(state);
    return *this;
}

Builder& Builder::transition(std::string from, std::string to) {
    PendingLayer& l = current_layer("transition");
    PendingTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    l.transitions.push_back(std::move(t));
    return *this;
}

Builder& Builder::any_transition(std::string to) {
    PendingLayer& l = current_layer("any_transition");
    PendingTransition t;
    // build() goes by this flag, not by the empty source name, to tell an any-state transition
    // from one with a source.
    t.any = true;
    t.to = std::move(to);
    l.transitions.push_back(std::move(t));
    return *this;
}

// Repeated when_ calls add to the transition's list of conditions. Each also records the parameter
// type it expects, which build() compares with the declared one. The comparison and threshold are
// mere fillers here, as for bools.
Builder& Builder::when_trigger(std::string trigger) {
    last_transition("when_trigger")
        .conditions.push_back(
            {std::move(trigger), AnimCondition::Kind::TriggerSet, AnimCompare::Equals, 0.0f, AnimParamType::Trigger});
    return *this;
}

Builder& Builder::when_bool(std::string name, bool value) {
    last_transition("when_bool")
        .conditions.push_back({std::move(name), value ? AnimCondition::Kind::BoolTrue : AnimCondition::Kind::BoolFalse,
                               AnimCompare::Equals, 0.0f, AnimParamType::Bool});
    return *this;
}

Builder& Builder::when_int(std::string name, AnimCompare cmp, int value) {
    last_transition("when_int")
        .conditions.push_back(
            {std::move(name), AnimCondition::Kind::Compare, cmp, static_cast<float>(value), AnimParamType::Int});
    return *this;
}

Builder& Builder::when_float(std::string name, AnimCompare cmp, float value) {
    last_transition("when_float")
        .conditions.push_back({std::move(name), AnimCondition::Kind::Compare, cmp, value, AnimParamType::Float});
    return *this;
}

// The flag is what makes the exit time count: the default exit_time of 1 in a transition is not in
// force until this has been called.
Builder& Builder::exit_time(float normalized) {
    auto& t = last_transition("exit_time").t;
    t.has_exit_time = true;
    t.exit_time = normalized;
    return *this;
}

Builder& Builder::duration(float seconds) {
    // Written as a test for above zero, so a NaN becomes 0 as well as a negative value, and the
    // transition cuts at once.
    last_transition("duration").t.duration = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Builder& Builder::offset(float normalized) {
    last_transition("offset").t.offset = normalized > 0.0f ? normalized : 0.0f;
    return *this;
}

Builder& Builder::to_self(bool allowed) {
    last_transition("to_self").t.can_transition_to_self = allowed;
    return *this;
}

// Works on copies and leaves the builder as it was, so it can be called again, also after adding
// more, and each call gives a separate controller. If a check throws, the half-built controller is
// discarded and the caller gets nothing.
std::shared_ptr<const AnimatorController> Builder::build() const {
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->parameters_ = parameters_;
    for (const PendingLayer& pl : layers_) {
        AnimatorLayer layer;
        layer.name = pl.name;
        layer.states = pl.states;
        // Searches the states already copied into this layer, by short or full name, so it must
        // not be used after the layer is moved into the controller. The role only words the error.
        auto state_index = [&](const std::string& name, const char* role) {
            const int i = layer.find_state(name);
            if (i < 0) fail(std::string(role) + " state \"" + name + "\" not in layer \"" + pl.name + "\"");
            return i;
        };
        for (std::size_t s = 0; s < pl.speed_params.size(); ++s) {
            const std::string& p = pl.speed_params[s];
            if (p.empty()) continue;
            const int pi = ctrl->find_parameter(p);
            // The index found in the controller's list also fits parameters_, since one is a copy
            // of the other. The test for a negative index must come first, or a missing name would
            // index before the start.
            if (pi < 0 || parameters_[pi].type != AnimParamType::Float)
                fail("speed parameter \"" + p + "\" is no float");
            layer.states[s].speed_parameter = pi;
        }
        // Without a named entry the first state, index 0, is taken. A layer without states keeps
        // -1, and naming an entry for it is an error.
        if (!layer.states.empty())
            layer.entry = pl.entry.empty() ? 0 : state_index(pl.entry, "entry");
        else if (!pl.entry.empty())
            fail("entry \"" + pl.entry + "\" in layer \"" + pl.name + "\" without states");

        for (const PendingTransition& pt : pl.transitions) {
            AnimatorTransition t = pt.t;
            t.from = pt.any ? -1 : state_index(pt.from, "source");
            t.to = state_index(pt.to, "destination");
            for (const PendingCondition& pc : pt.conditions) {
                const int pi = ctrl->find_parameter(pc.parameter);
                if (pi < 0) fail("condition on unknown parameter \"" + pc.parameter + "\"");
                // The type must match exactly: when_int() on a parameter declared with real()
                // throws, although both end up as a comparison with a float.
                if (parameters_[pi].type != pc.expected)
                    fail("condition on \"" + pc.parameter + "\" has the wrong type");
                AnimCondition c;
                c.parameter = pi;
                c.kind = pc.kind;
                c.compare = pc.compare;
                c.threshold = pc.threshold;
                t.conditions.push_back(c);
            }
            // Without a condition an any-state transition would fire every frame.
            if (pt.any && t.conditions.empty()) fail("any-state transition to \"" + pt.to + "\" has no condition");
            // Taken before the push, the size is the index the transition is about to get. If "IN"
            // to "LP" is declared first and any-state to "IN" second, state "IN" lists 0 and the
            // any-state list holds 1. Both kinds share one array, and each list keeps declaration
            // order, which is the order of priority.
            const int index = static_cast<int>(layer.transitions.size());
            // This empties t, so the source index is read back from the stored element below.
            layer.transitions.push_back(std::move(t));
            if (pt.any)
                layer.any_state_transitions.push_back(index);
            else
                layer.states[layer.transitions.back().from].transitions.push_back(index);
        }
        ctrl->layers_.push_back(std::move(layer));
    }
    return ctrl;
}

}  // namespace rt
