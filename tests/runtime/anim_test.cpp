/*
 * Tests keyframe curves, clips that drive an object tree, the animator's state machine and the
 * one-off motions built beside it. A test builds a controller from clips, gives it to an animator
 * in a small world, steps that world at a fixed rate and reads back the state name, the normalized
 * time or the properties written to the objects. The expected numbers follow from frame count
 * times step length, so changing the step or a clip's length changes them too. Controllers are
 * shared between animators, while parameters and the running state belong to each animator.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/anim/animator.h"
#include "runtime/anim/tween.h"
#include "runtime/sprite.h"
#include "runtime/world.h"

namespace {

// With 30 steps a second, steps(15) is half a second. The frame counts in the tests are chosen for
// this rate.
constexpr float kDt = 1.0f / 30.0f;

using rt::AnimationClip;
using rt::AnimationCurve;
using rt::AnimatorController;
using rt::AnimCompare;
using rt::AnimProperty;
using Clip = std::shared_ptr<AnimationClip>;

// A clip without curves moves nothing but still has a length, which is enough for tests about time
// and transitions.
Clip clip(const std::string& name, float length, bool loop = false) {
    return std::make_shared<AnimationClip>(name, length, loop);
}

// A clip moving the object's x linearly from `from` to `to` over its length.
Clip slide(const std::string& name, float length, float from, float to, bool loop = false) {
    auto c = clip(name, length, loop);
    c->curve("", AnimProperty::PositionX, AnimationCurve::linear(0, from, length, to));
    return c;
}

// A clip holding the object's x at one value.
Clip hold_x(const std::string& name, float x, float length = 1.0f) {
    auto c = clip(name, length);
    c->curve("", AnimProperty::PositionX, AnimationCurve::constant(x));
    return c;
}

// Members are initialised in the order they are declared, so the world exists before the object
// and the object before its animator. The object starts at the origin and the animator has no
// controller; each test sets its own.
struct AnimAnimator : ::testing::Test {
    rt::World world;
    rt::Object* obj = world.create("panel");
    rt::Animator* anim = obj->add<rt::Animator>();

    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kDt);
    }
    // Gives the full name, layer and state joined by a dot, such as "Base Layer.idle".
    std::string state(int layer = 0) const { return anim->current_state(layer).full_name; }
    float x() const { return obj->local_position().x; }
};

// ---- curves ----

TEST(AnimCurve, EvaluatesKnownPoints) {
    // Smoothstep at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625, the value expected in the table.
    const AnimationCurve smooth = AnimationCurve::ease_in_out(0, 0, 1, 1);
    // A keyframe holds time, value, incoming tangent and outgoing tangent. The segment is 2 long,
    // so at its middle each tangent adds 0.125 * 2 * 1 = 0.25, giving 0.5. Without scaling by the
    // length the result would be 0.25.
    const AnimationCurve sloped({rt::Keyframe{0, 0, 0, 1}, rt::Keyframe{2, 0, -1, 0}});
    const AnimationCurve line = AnimationCurve::linear(0, 2, 1, 4);
    const AnimationCurve steps = AnimationCurve::step({{0, 1}, {1, 5}, {2, 7}});
    struct Case {
        const char* what;
        const AnimationCurve& curve;
        float t;
        float expect;
    } cases[] = {
        {"smooth middle", smooth, 0.5f, 0.5f},
        {"smooth quarter (smoothstep)", smooth, 0.25f, 0.15625f},
        {"clamped before the first key", smooth, -3.0f, 0.0f},
        {"clamped after the last key", smooth, 9.0f, 1.0f},
        {"tangents scale with segment length", sloped, 1.0f, 0.5f},
        {"linear", line, 0.25f, 2.5f},
        {"linear end", line, 1.0f, 4.0f},
        {"step holds until the next key", steps, 0.99f, 1.0f},
        {"step jumps on the key", steps, 1.0f, 5.0f},
        {"step after the last key", steps, 3.0f, 7.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.curve.evaluate(c.t), c.expect, 1e-5f) << c.what;
    // A curve with no keys evaluates to 0, and a constant has the same value at any time,
    // including before 0.
    EXPECT_EQ(AnimationCurve().evaluate(0.3f), 0.0f);
    EXPECT_EQ(AnimationCurve::constant(3).evaluate(-10.0f), 3.0f);
}

TEST(AnimCurve, FromPointsPassesThroughPointsWithoutOvershoot) {
    // At t = 0.5 the middle of the first segment gives 0.5 from the values, and the starting slope
    // of 1 adds 0.125. The slope at the peak is 0 and adds nothing, which makes the 0.625 checked
    // at the end.
    const AnimationCurve c = AnimationCurve::from_points({{0, 0}, {1, 1}, {2, 0}, {3, 2}});
    EXPECT_NEAR(c.evaluate(0), 0, 1e-6f);
    EXPECT_NEAR(c.evaluate(1), 1, 1e-6f);
    EXPECT_NEAR(c.evaluate(2), 0, 1e-6f);
    EXPECT_NEAR(c.evaluate(3), 2, 1e-6f);
    // The peak at t=1 is flat, so nothing around it rises above it.
    for (float t = 0.0f; t <= 2.0f; t += 0.05f)
        EXPECT_LE(c.evaluate(t), 1.0f + 1e-5f) << t;
    // Monotone stretch keeps a smooth, positive slope: the tangent at 0 is the end slope.
    EXPECT_NEAR(c.evaluate(0.5f), 0.625f, 1e-5f);
}

// ---- clips on a hierarchy ----

TEST_F(AnimAnimator, ClipDrivesChildPathsAndSkipsMissingTargets) {
    rt::Object* face = obj->create_child("Face");
    auto* face_sprite = face->add<rt::SpriteRenderer>("a");
    rt::Object* shine = face->create_child("Shine");
    auto* shine_sprite = shine->add<rt::SpriteRenderer>("glow");
    rt::Object* bare = obj->create_child("Bare");  // no colour component

    auto c = clip("show", 1.0f);
    // The path that matches nothing comes first on purpose: it must be skipped without stopping
    // the curves after it. The alpha curve on Bare likewise finds an object but no colour to
    // write.
    c->curve("Missing/Thing", AnimProperty::PositionX, AnimationCurve::linear(0, 0, 1, 1))
        .curve("Face", AnimProperty::PositionX, AnimationCurve::linear(0, 0, 1, 10))
        .curve("Face", AnimProperty::PositionY, AnimationCurve::constant(-2))
        .curve("Face", AnimProperty::Rotation, AnimationCurve::linear(0, 0, 1, 90))
        .curve("Face", AnimProperty::ScaleX, AnimationCurve::linear(0, 1, 1, 2))
        .curve("Face", AnimProperty::ColorR, AnimationCurve::linear(0, 1, 1, 0))
        .curve("Face/Shine", AnimProperty::Alpha, AnimationCurve::linear(0, 1, 1, 0))
        .curve("Bare", AnimProperty::Alpha, AnimationCurve::constant(0))
        .images("Face", {{0.0f, "a"}, {0.5f, "b"}})
        .active("Face/Shine", {{0.0f, true}, {0.5f, false}});
    anim->set_controller(AnimatorController::Builder().layer("Base Layer").state("show", c).build());

    // The image and active keys change at 0.5 s, so at 0.1 s both still have their first values.
    steps(3);  // t = 0.1
    EXPECT_EQ(face_sprite->image(), "a");
    EXPECT_TRUE(shine->active_self());
    // At 0.6 of a one-second clip the linear curves give 0.6 * 10 = 6, 0.6 * 90 = 54 degrees, 1 +
    // 0.6 = 1.6 and 1 - 0.6 = 0.4.
    steps(15);  // t = 0.6
    EXPECT_NEAR(face->local_position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(face->local_position().y, -2.0f, 1e-6f);
    EXPECT_NEAR(face->local_rotation(), 54.0f, 1e-2f);
    EXPECT_NEAR(face->local_scale().x, 1.6f, 1e-3f);
    EXPECT_NEAR(face->local_scale().y, 1.0f, 1e-6f);
    EXPECT_NEAR(face_sprite->color.r, 0.4f, 1e-3f);
    // A curve on one colour channel leaves the others alone, just as scale y stayed at 1 when only
    // x was animated.
    EXPECT_EQ(face_sprite->color.g, 1.0f);
    EXPECT_NEAR(shine_sprite->color.a, 0.4f, 1e-3f);
    EXPECT_EQ(face_sprite->image(), "b");
    EXPECT_FALSE(shine->active_self());
    EXPECT_EQ(bare->local_position().x, 0.0f);
    // The root has not moved, so a path that finds nothing does not fall back to the animator's
    // own object.
    EXPECT_EQ(obj->local_position().x, 0.0f);
}

// What a path finds is looked up again whenever the tree may have changed: a target made later, renamed,
// moved elsewhere or destroyed is followed from the next frame on.
TEST_F(AnimAnimator, ChildPathsFollowChangesOfTheTree) {
    // The clip moves 10 units a second for 10 s. The whole test stays inside the first loop, so x
    // keeps growing and a larger value proves that the animator has written again.
    auto c = clip("drift", 10.0f, true);
    c->curve("Face", AnimProperty::PositionX, AnimationCurve::linear(0, 0, 10, 100));
    anim->set_controller(AnimatorController::Builder().layer("Base Layer").state("drift", c).build());
    // The path is looked up while its target is still missing. That failed lookup must not be
    // remembered, or the Face created next would never move.
    steps(3);  // no Face yet
    rt::Object* first = obj->create_child("Face");
    steps(3);
    const float moved = first->local_position().x;
    EXPECT_GT(moved, 0.0f);
    first->set_name("Old");
    steps(3);
    EXPECT_EQ(first->local_position().x, moved);  // no longer the Face
    rt::Object* second = obj->create_child("Face");
    steps(3);
    EXPECT_GT(second->local_position().x, 0.0f);
    rt::Object* other = world.create("Elsewhere");
    steps(1);
    second->set_parent(other);
    // Read after the change of parent, so the comparison below covers only what the animator
    // writes from then on.
    const float left = second->local_position().x;
    steps(3);
    EXPECT_EQ(second->local_position().x, left);
    // Having its name back makes the first object the target again. The clip's clock ran on
    // meanwhile, so it jumps to a later x than the one it stopped at.
    first->set_name("Face");
    steps(3);
    EXPECT_GT(first->local_position().x, moved);
    first->destroy();
    // The pointer to the destroyed object must not be used from here on, neither by the test nor
    // by a lookup the animator has kept.
    steps(3);  // nothing left to move, and nothing freed is touched
    rt::Object* third = obj->create_child("Face");
    steps(1);
    EXPECT_GT(third->local_position().x, 0.0f);
}

// ---- the state machine ----

TEST_F(AnimAnimator, TriggerTakesTransitionOnceAndIsConsumed) {
    // The first state added to a layer is its entry state unless entry() names another. Conditions
    // and exit times apply to the transition added just before them, so the order of the builder's
    // calls matters.
    anim->set_controller(AnimatorController::Builder()
                             .trigger("Go")
                             .layer("Base Layer")
                             .state("idle", slide("idle", 1.0f, 0, 1, true))
                             .state("pop", hold_x("pop", 5, 0.2f))
                             .transition("idle", "pop")
                             .when_trigger("Go")
                             .transition("pop", "idle")
                             .exit_time(1.0f)
                             .build());
    steps(2);
    EXPECT_EQ(state(), "Base Layer.idle");
    anim->set_trigger("Go");
    EXPECT_TRUE(anim->get_trigger("Go"));
    // One step is enough to take the transition, use up the trigger and sample the new state, so x
    // is already 5 in the same frame.
    steps(1);
    EXPECT_EQ(state(), "Base Layer.pop");
    EXPECT_TRUE(anim->current_state(0).is_name("pop"));
    EXPECT_TRUE(anim->current_state(0).is_name("Base Layer.pop"));
    EXPECT_FALSE(anim->current_state(0).is_name("idle"));
    EXPECT_FALSE(anim->get_trigger("Go"));
    EXPECT_NEAR(x(), 5.0f, 1e-6f);
    // pop lasts 0.2 s, or six frames, so ten frames carry it past its exit time of 1.0 and back to
    // idle.
    steps(10);  // pop ends and goes back; the consumed trigger does not fire again
    EXPECT_EQ(state(), "Base Layer.idle");
    steps(10);
    EXPECT_EQ(state(), "Base Layer.idle");
}

TEST_F(AnimAnimator, TriggerWaitsForAStateThatUsesItUnlessReset) {
    // The controller is used by two animators below. The second has its own trigger and starts in
    // its own entry state, whatever the first has done.
    auto ctrl = AnimatorController::Builder()
                    .trigger("OUT")
                    .layer("Base Layer")
                    .state("in", clip("in", 0.5f))
                    .state("loop", clip("loop", 1.0f, true))
                    .state("out", clip("out", 0.5f))
                    .transition("in", "loop")
                    .exit_time(1.0f)
                    .transition("loop", "out")
                    .when_trigger("OUT")
                    .build();
    anim->set_controller(ctrl);
    anim->set_trigger("OUT");
    // After five frames "in" is at 0.17 of its 0.5 s. No transition out of it looks at the
    // trigger, so the trigger stays set.
    steps(5);
    EXPECT_EQ(state(), "Base Layer.in");
    EXPECT_TRUE(anim->get_trigger("OUT"));
    // Twenty frames are 0.67 s. "in" ends at 0.5 s, and the waiting trigger then takes "loop" on
    // to "out", which has no way out.
    steps(15);
    EXPECT_EQ(state(), "Base Layer.out");
    EXPECT_FALSE(anim->get_trigger("OUT"));

    rt::Object* other = world.create("other");
    auto* b = other->add<rt::Animator>(ctrl);
    b->set_trigger("OUT");
    steps(5);
    b->reset_trigger("OUT");
    // Thirty more frames take it well past the end of "in". With the trigger withdrawn it settles
    // in "loop".
    steps(30);
    EXPECT_EQ(b->current_state(0).short_name, "loop");
}

// Each row adds conditions to a single transition from idle to next, sets parameters and says
// whether one step takes it. Rows that set nothing rely on a boolean starting out false. The row
// with the wrong type expects set_float on an integer parameter to leave the integer unchanged.
TEST_F(AnimAnimator, ParameterConditions) {
    struct Case {
        const char* what;
        std::function<void(AnimatorController::Builder&)> condition;
        std::function<void(rt::Animator&)> set;
        bool fires;
    } cases[] = {
        {"bool true", [](auto& b) { b.when_bool("open", true); }, [](auto& a) { a.set_bool("open", true); }, true},
        {"bool true unmet", [](auto& b) { b.when_bool("open", true); }, [](auto&) {}, false},
        {"bool false", [](auto& b) { b.when_bool("open", false); }, [](auto&) {}, true},
        {"int equals", [](auto& b) { b.when_int("pose", AnimCompare::Equals, 2); },
         [](auto& a) { a.set_int("pose", 2); }, true},
        {"int equals unmet", [](auto& b) { b.when_int("pose", AnimCompare::Equals, 2); },
         [](auto& a) { a.set_int("pose", 3); }, false},
        {"int not equals", [](auto& b) { b.when_int("pose", AnimCompare::NotEquals, 0); },
         [](auto& a) { a.set_int("pose", 1); }, true},
        {"int greater is strict", [](auto& b) { b.when_int("pose", AnimCompare::Greater, 2); },
         [](auto& a) { a.set_int("pose", 2); }, false},
        {"int less", [](auto& b) { b.when_int("pose", AnimCompare::Less, 0); }, [](auto& a) { a.set_int("pose", -1); },
         true},
        {"float greater", [](auto& b) { b.when_float("speed", AnimCompare::Greater, 0.5f); },
         [](auto& a) { a.set_float("speed", 0.6f); }, true},
        {"float less unmet", [](auto& b) { b.when_float("speed", AnimCompare::Less, 0.5f); },
         [](auto& a) { a.set_float("speed", 0.6f); }, false},
        {"all conditions must hold",
         [](auto& b) { b.when_bool("open", true).when_int("pose", AnimCompare::Equals, 1); },
         [](auto& a) { a.set_bool("open", true); }, false},
        {"wrong parameter type is ignored", [](auto& b) { b.when_int("pose", AnimCompare::Equals, 1); },
         [](auto& a) { a.set_float("pose", 1.0f); }, false},
    };
    // Every row gets its own world and animator, so parameters set for one cannot leak into the
    // next. The fixture's own world is not stepped here.
    for (const Case& c : cases) {
        rt::World w;
        auto* a = w.create("o")->add<rt::Animator>();
        AnimatorController::Builder b;
        b.boolean("open").integer("pose").real("speed", 1.0f).layer("Base Layer").state("idle").state("next");
        b.transition("idle", "next");
        // The condition attaches to the latest transition, so this has to come after transition()
        // and before build().
        c.condition(b);
        a->set_controller(b.build());
        // The parameters are declared by the controller, so they are set after it has been
        // assigned.
        c.set(*a);
        w.step(kDt);
        EXPECT_EQ(a->current_state(0).short_name, c.fires ? "next" : "idle") << c.what;
    }
}

TEST_F(AnimAnimator, ExitTimeWaitsForTheNormalizedTime) {
    // These are two separate chains. No transition leads to "looping", so the second half reaches
    // it through play.
    anim->set_controller(AnimatorController::Builder()
                             .boolean("go")
                             .layer("Base Layer")
                             .state("once", clip("once", 1.0f))
                             .state("after")
                             .state("looping", clip("looping", 1.0f, true))
                             .state("end")
                             .transition("once", "after")
                             .exit_time(0.5f)
                             .transition("looping", "end")
                             .exit_time(0.5f)
                             .when_bool("go", true)
                             .build());
    steps(14);  // 0.47
    EXPECT_EQ(state(), "Base Layer.once");
    steps(2);  // 0.53
    EXPECT_EQ(state(), "Base Layer.after");

    // Below 1 on a looping clip the exit point comes round every loop: a
    // condition met after this loop's point waits for the next one.
    anim->play("looping", 0, 0.0f);
    steps(21);  // 0.7
    anim->set_bool("go", true);
    steps(22);  // 1.43
    EXPECT_EQ(state(), "Base Layer.looping");
    steps(3);  // 1.53
    EXPECT_EQ(state(), "Base Layer.end");
}

TEST_F(AnimAnimator, NormalizedTimeGrowsPastOneAndCountsLoops) {
    anim->set_controller(AnimatorController::Builder()
                             .layer("Base Layer")
                             .state("once", clip("once", 1.0f))
                             .layer("Tex Layer")
                             .state("spin", clip("spin", 0.5f, true))
                             .layer("Empty Layer")
                             .state("none")
                             .build());
    // This is read before any step, so assigning the controller is enough to put the layers into
    // their entry states.
    EXPECT_GE(anim->current_state(2).normalized_time, 1.0f);  // no clip: at least 1 at once
    steps(50);                                                // 1.67 s
    // The clip does not loop, yet its normalized time is not held at 1: 50 frames of a one-second
    // clip give 1.67.
    EXPECT_NEAR(anim->current_state(0).normalized_time, 50.0f / 30.0f, 1e-4f);
    const float spin = anim->current_state(1).normalized_time;
    EXPECT_NEAR(spin, 100.0f / 30.0f, 1e-4f);
    // The whole part counts finished loops and the fraction is the phase within the current one:
    // 1.67 s of a 0.5 s clip is 3.33, three loops and a third.
    EXPECT_EQ(static_cast<int>(spin), 3);
    EXPECT_GT(anim->current_state(2).normalized_time, 1.0f);
    // A state without a clip has no length to divide by, so its normalized time must not come out
    // infinite or undefined.
    EXPECT_TRUE(std::isfinite(anim->current_state(2).normalized_time));
    EXPECT_EQ(anim->layer_index("Tex Layer"), 1);
    EXPECT_EQ(anim->layer_index("Nope"), -1);
    // Layer numbers run from 0 to 2 here. One outside that range gives an invalid state that can
    // be asked about instead of an error.
    EXPECT_FALSE(anim->current_state(-1).valid());
    EXPECT_FALSE(anim->current_state(7).valid());
}

TEST_F(AnimAnimator, PlayJumpsToAPhaseAndSamplesIt) {
    anim->set_controller(AnimatorController::Builder()
                             .layer("Base Layer")
                             .state("rest")
                             .state("move", slide("move", 2.0f, 0, 10))
                             .layer("Tex Layer")
                             .state("tex")
                             .build());
    steps(1);
    EXPECT_TRUE(anim->play("Base Layer.move", 0, 0.5f));
    // No step has run since play, so the pose was sampled inside the call: half of a slide from 0
    // to 10 is 5.
    EXPECT_NEAR(x(), 5.0f, 1e-5f);
    EXPECT_NEAR(anim->current_state(0).normalized_time, 0.5f, 1e-6f);
    // Three frames are 0.1 s, or 0.05 of the two-second clip, which adds 0.5 to x.
    steps(3);
    EXPECT_NEAR(x(), 5.5f, 1e-4f);

    EXPECT_TRUE(anim->play("move", -1, 0.25f));  // short name, any layer
    EXPECT_NEAR(x(), 2.5f, 1e-5f);
    // The state exists, but in layer 1. A play that fails returns false and leaves the current
    // state running, as the last check shows.
    EXPECT_FALSE(anim->play("tex", 0, 0.0f));  // in another layer
    EXPECT_FALSE(anim->play("missing"));
    EXPECT_EQ(state(), "Base Layer.move");
}

TEST_F(AnimAnimator, ReactivationRestartsAtTheEntryState) {
    anim->set_controller(AnimatorController::Builder()
                             .trigger("IN")
                             .layer("Base Layer")
                             .state("hidden", hold_x("hidden", 0))
                             .state("shown", hold_x("shown", 3))
                             .transition("hidden", "shown")
                             .when_trigger("IN")
                             .build());
    // The trigger is used up on the way to "shown". That is why the animator stays in "hidden"
    // after the restart instead of moving on again.
    anim->set_trigger("IN");
    steps(10);
    EXPECT_EQ(state(), "Base Layer.shown");
    obj->set_active(false);
    steps(2);
    obj->set_active(true);
    // The reset is visible as soon as the object is active again, before another step, and the
    // time is back at exactly 0.
    EXPECT_EQ(state(), "Base Layer.hidden");
    EXPECT_EQ(anim->current_state(0).normalized_time, 0.0f);
    // The step samples the entry state's clip, which replaces the 3 left over from "shown".
    steps(1);
    EXPECT_NEAR(x(), 0.0f, 1e-6f);
}

TEST_F(AnimAnimator, OverrideClipReplacesOneClip) {
    anim->set_controller(
        AnimatorController::Builder().layer("Base Layer").state("walk", slide("walk", 1.0f, 0, 10, true)).build());
    steps(3);
    EXPECT_GT(x(), 0.0f);
    auto alt = clip("walk_alt", 2.0f, true);
    alt->curve("", AnimProperty::PositionX, AnimationCurve::linear(0, 0, 2, -10))
        .curve("", AnimProperty::PositionY, AnimationCurve::constant(4));
    // The clip is swapped while its state is running, and the seconds already spent are kept: 0.1
    // s before and 0.1 s after make 0.2 s. On the two-second replacement that is phase 0.1 and x =
    // -1. Carrying the phase over instead would give a different x.
    anim->override_clip("walk", alt);
    steps(3);  // 0.2 s into the state
    EXPECT_NEAR(x(), -1.0f, 1e-4f);
    EXPECT_NEAR(obj->local_position().y, 4.0f, 1e-6f);
    EXPECT_NEAR(anim->current_state(0).normalized_time, 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(anim->current_state(0).length, 2.0f);
    // Null removes the override. The original clip goes on from the elapsed time, so x is positive
    // again.
    anim->override_clip("walk", nullptr);
    steps(1);
    EXPECT_GT(x(), 0.0f);
}

TEST_F(AnimAnimator, LaterLayerOverridesTheSameProperty) {
    // Both layers write x and the later one wins with 2. The second layer has no curve for y, so
    // the base layer's 3 remains.
    auto base = clip("base", 1.0f);
    base->curve("", AnimProperty::PositionX, AnimationCurve::constant(1))
        .curve("", AnimProperty::PositionY, AnimationCurve::constant(3));
    anim->set_controller(AnimatorController::Builder()
                             .layer("Base Layer")
                             .state("b", base)
                             .layer("Tex Layer")
                             .state("t", hold_x("t", 2))
                             .build());
    steps(1);
    EXPECT_FLOAT_EQ(x(), 2.0f);
    EXPECT_FLOAT_EQ(obj->local_position().y, 3.0f);
}

TEST_F(AnimAnimator, CrossFadeKeepsTheSourceCurrentPastItsEnd) {
    anim->set_controller(AnimatorController::Builder()
                             .layer("Base Layer")
                             .state("skill", hold_x("skill", 0, 1.0f))
                             .state("idle", hold_x("idle", 10, 1.0f))
                             .transition("skill", "idle")
                             .exit_time(1.0f)
                             .duration(0.2f)
                             .build());
    // The fade runs from 1.0 s to 1.2 s. Until it ends the source is still reported as the current
    // state and the target as the next one.
    steps(33);  // 1.1 s: half-way through the fade
    EXPECT_EQ(state(), "Base Layer.skill");
    EXPECT_GT(anim->current_state(0).normalized_time, 1.0f);
    EXPECT_TRUE(anim->in_transition(0));
    EXPECT_EQ(anim->next_state(0).full_name, "Base Layer.idle");
    // Half-way between 0 and 10 is 5. One frame of the fade moves x by about 1.67, so the
    // tolerance of 1 does not admit a whole frame's error.
    EXPECT_NEAR(x(), 5.0f, 1.0f);
    // By now 1.3 s have passed and the fade is over, so the target has become current and x is
    // entirely its own.
    steps(6);
    EXPECT_EQ(state(), "Base Layer.idle");
    EXPECT_FALSE(anim->in_transition(0));
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

TEST_F(AnimAnimator, WriteDefaultsRestoresUnanimatedProperties) {
    // The setting goes on the state "plain", which has no curve for x. The two runs differ only in
    // what happens to the x that "moved" wrote.
    for (const bool defaults : {true, false}) {
        rt::World w;
        rt::Object* o = w.create("o");
        // Set before the animator exists, so 7 is the value it finds and later restores as the
        // default.
        o->set_local_position({7, 0, 0});
        auto* a = o->add<rt::Animator>();
        auto plain = clip("plain", 1.0f);
        plain->curve("", AnimProperty::PositionY, AnimationCurve::constant(1));
        a->set_controller(AnimatorController::Builder()
                              .trigger("next")
                              .layer("Base Layer")
                              .state("moved", hold_x("moved", 2))
                              .state("plain", plain)
                              .write_defaults(defaults)
                              .transition("moved", "plain")
                              .when_trigger("next")
                              .build());
        w.step(kDt);
        EXPECT_FLOAT_EQ(o->local_position().x, 2.0f);
        a->set_trigger("next");
        w.step(kDt);
        // With defaults x returns to 7; without them it keeps the last value written, 2.
        EXPECT_FLOAT_EQ(o->local_position().x, defaults ? 7.0f : 2.0f) << defaults;
        EXPECT_FLOAT_EQ(o->local_position().y, 1.0f);
    }
}

TEST_F(AnimAnimator, ClipEventsFireOncePerPass) {
    auto c = clip("spin", 0.5f, true);
    c->event(0.0f, "start").event(0.25f, "half");
    anim->set_controller(AnimatorController::Builder().layer("Base Layer").state("spin", c).build());
    std::vector<std::string> heard;
    anim->add_event_listener([&](const std::string& e) { heard.push_back(e); });
    // "half" is passed at 0.25 s and 0.75 s. "start" is passed at 0 and 0.5 s, and again at 1.0 s
    // if the summed float steps reach it, so two or three are accepted.
    steps(30);  // 1 s: two loops, ending exactly on the third start
    const auto count = [&](const char* name) { return std::count(heard.begin(), heard.end(), name); };
    EXPECT_EQ(count("half"), 2);
    EXPECT_GE(count("start"), 2);
    EXPECT_LE(count("start"), 3);
}

TEST_F(AnimAnimator, RunsAfterScriptsAndBeforeLateSteps) {
    // on_step raises the trigger and on_late_step records the state in the same frame. The
    // recorded name shows whether the animator ran between the two.
    struct Script : rt::Component {
        rt::Animator* target = nullptr;
        std::string seen_in_late;
        bool fire = false;
        void on_step(float) override {
            if (fire) target->set_trigger("Go");
        }
        void on_late_step(float) override { seen_in_late = target->current_state(0).short_name; }
    };
    // The script is created after the animator: only the step group puts the animator behind it.
    auto* script = world.create("script")->add<Script>();
    script->target = anim;
    anim->set_controller(AnimatorController::Builder()
                             .trigger("Go")
                             .layer("Base Layer")
                             .state("idle")
                             .state("pop")
                             .transition("idle", "pop")
                             .when_trigger("Go")
                             .build());
    // The first frame runs with fire still false, so the animator is settled in idle before the
    // frame that counts.
    steps(1);
    script->fire = true;
    steps(1);
    EXPECT_EQ(script->seen_in_late, "pop");
}

TEST_F(AnimAnimator, MadeDuringAFrameIsDrawnInItsFirstPose) {
    // A script makes a panel in the middle of a frame and sends it into its pop at once, and
    // gives another object a slide; the frame's picture already shows both where they start.
    struct Maker : rt::Component {
        std::function<void()> make;
        // The function is taken out of make before it is called, so it runs in one frame only,
        // even though the component stays and is stepped again.
        void on_step(float) override {
            if (auto f = std::exchange(make, nullptr)) f();
        }
    };
    auto ctrl = AnimatorController::Builder()
                    .trigger("Go")
                    .layer("Base Layer")
                    .state("rest", hold_x("rest", 0))
                    .state("pop", slide("pop", 0.5f, 5, 10))
                    .any_transition("pop")
                    .when_trigger("Go")
                    .build();
    rt::Object* made = nullptr;
    rt::Object* slid = nullptr;
    // The lambda captures by reference and fills in made and slid during the step below, so both
    // are null until then.
    world.create("maker")->add<Maker>()->make = [&] {
        made = world.create("made");
        auto* a = made->add<rt::Animator>(ctrl);
        a->set_trigger("Go");
        slid = world.create("slid");
        rt::Tween::move(*slid, {3, 0, 0}, {9, 0, 0}, 0.5f);
    };
    steps(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get<rt::Animator>()->current_state(0).short_name, "pop");
    // pop starts at 5 and rest holds 0, so 5 shows that the trigger was handled and the new state
    // sampled at time 0 in the frame that made the object.
    EXPECT_FLOAT_EQ(made->local_position().x, 5.0f);
    EXPECT_FLOAT_EQ(slid->local_position().x, 3.0f);
    // From the next frame on both move as usual, without a skipped or repeated first step.
    steps(1);
    // The slide covers 5 units in 0.5 s, or 10 a second, and the tween 6 units in 0.5 s, or 12 a
    // second. One frame later they stand at about 5.33 and 3.4.
    EXPECT_NEAR(made->local_position().x, 5.0f + 10.0f * kDt, 1e-4f);
    EXPECT_NEAR(slid->local_position().x, 3.0f + 12.0f * kDt, 1e-4f);
}

TEST(AnimController, BuilderRejectsMistakes) {
    using B = AnimatorController::Builder;
    // The chains without build() must throw in the offending call itself: speed() with no state, a
    // state before any layer, and a repeated state or trigger. The others have build() at the end
    // and cover an unknown target, an unknown or wrongly typed parameter, an any-state transition
    // with no condition and an unknown entry.
    const std::function<void()> cases[] = {
        [] { B().layer("L").state("a").transition("a", "missing").build(); },
        [] { B().layer("L").state("a").state("b").transition("a", "b").when_trigger("nope").build(); },
        [] { B().integer("n").layer("L").state("a").state("b").transition("a", "b").when_bool("n", true).build(); },
        [] { B().trigger("t").layer("L").state("a").any_transition("a").build(); },
        [] { B().layer("L").speed(2.0f); },
        [] { B().state("a"); },
        [] { B().layer("L").state("a").state("a"); },
        [] { B().trigger("t").trigger("t"); },
        [] { B().layer("L").state("a").entry("zzz").build(); },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THROW(cases[i](), std::invalid_argument) << i;

    auto ok = B().layer("Base Layer").state("a").state("b").entry("b").build();
    // The entry is stored as an index into the layer's states in the order they were added, so "b"
    // is 1.
    EXPECT_EQ(ok->layers()[0].entry, 1);
    EXPECT_EQ(ok->layers()[0].states[1].full_name, "Base Layer.b");
}

// ---- one-off motions ----

TEST(AnimTween, MovesAlongTheCurveAndRemovesItself) {
    rt::World w;
    rt::Object* o = w.create("o");
    int done = 0;
    // The tween returns itself so that on_done can be attached before the first step. Do not keep
    // the pointer past the end, because the component removes itself.
    rt::Tween::move(*o, {0, 0, 0}, {10, 20, 0}, 0.5f)->on_done = [&] { ++done; };
    for (int i = 0; i < 6; ++i)
        w.step(kDt);  // 0.2 s
    // Six frames are 0.2 s of 0.5 s, so 40 per cent of the way: 4 of 10 and 8 of 20.
    EXPECT_NEAR(o->local_position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(o->local_position().y, 8.0f, 1e-3f);
    for (int i = 0; i < 12; ++i)
        w.step(kDt);
    // Compared exactly, not within a tolerance: the last step must land on the target even though
    // 0.6 s overshoots the 0.5 s duration.
    EXPECT_EQ(o->local_position(), (rt::Vec3{10, 20, 0}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(o->get<rt::Tween>(), nullptr);

    rt::Object* p = w.create("p");
    auto* sprite = p->add<rt::SpriteRenderer>("x");
    rt::Tween::fade(*p, 1.0f, 0.0f, 1.0f, AnimationCurve::ease_in_out(0, 0, 1, 1));
    // Fifteen frames are half of the one-second fade. The easing curve also gives 0.5 there, so
    // alpha is half-way between 1 and 0.
    for (int i = 0; i < 15; ++i)
        w.step(kDt);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3f);
}

TEST(AnimTween, PlayerPlaysAClipOnceAndReportsTheEnd) {
    rt::World w;
    rt::Object* o = w.create("o");
    auto* player = o->add<rt::AnimationPlayer>();
    int finished = 0;
    player->on_finished = [&] { ++finished; };
    player->play(slide("pop", 0.5f, 0, 1));
    for (int i = 0; i < 9; ++i)
        w.step(kDt);
    // Nine frames are 0.3 s of a 0.5 s clip, so x is 0.6 and the end has not been reported yet.
    EXPECT_NEAR(o->local_position().x, 0.6f, 1e-3f);
    EXPECT_TRUE(player->playing());
    // This goes on to 0.63 s, several frames past the end. on_finished must still have run just
    // once, and the object keeps the clip's last pose.
    for (int i = 0; i < 10; ++i)
        w.step(kDt);
    EXPECT_FALSE(player->playing());
    EXPECT_EQ(finished, 1);
    EXPECT_FLOAT_EQ(o->local_position().x, 1.0f);
}

}  // namespace
