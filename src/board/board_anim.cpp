/*
 * Builds the keyframe clips and state machines that animate the board's panels, its cat and its
 * effects. Small helpers turn lists of points into curves, clip functions combine the curves, and
 * controller functions arrange the clips as states. Panels and cat use two layers: a base layer
 * switched by triggers and a second one that loops on its own, each writing different properties.
 * The calm functions make counterparts with the movement held still, listed under their clip
 * names. The public getters build their results on the first call and share them from then on.
 */
#include "board/board_anim.h"

#include <string>
#include <vector>

#include "runtime/anim/clip.h"
#include "runtime/anim/controller.h"

using rt::AnimationClip;
using rt::AnimationCurve;
using rt::AnimProperty;
using rt::Vec2;
using namespace board_anim;

namespace {

using ClipPtr = std::shared_ptr<AnimationClip>;
using Points = std::vector<Vec2>;

ClipPtr make_clip(const std::string& name, float length, bool loop = false) {
    return std::make_shared<AnimationClip>(name, length, loop);
}

// A single point becomes a constant curve of its y, whatever its time, so {{0, 1}} holds 1
// throughout. This lets callers pass a still property in the same form as a moving one.
AnimationCurve smooth(const Points& pts) {
    return pts.size() == 1 ? AnimationCurve::constant(pts[0].y) : AnimationCurve::from_points(pts);
}

// Writes uniform scale, rotation and alpha on `path` so that every state of a
// layer leaves the same set of properties in a known pose.
void pose(AnimationClip& c, const std::string& path, const Points& scale, const Points& rotation, const Points& alpha) {
    c.curve(path, AnimProperty::ScaleX, smooth(scale));
    c.curve(path, AnimProperty::ScaleY, smooth(scale));
    c.curve(path, AnimProperty::Rotation, smooth(rotation));
    c.curve(path, AnimProperty::Alpha, smooth(alpha));
}

// In these lists x is the time and y the value. The two vectors are filled during static
// initialization, so the getters below must not be called from another source file's static
// initializer.
const Points kOne{{0, 1}};
const Points kZero{{0, 0}};

// ---- panel face and base ----

struct PanelClips {
    // One set of base-layer clips, shared by the face and the base controllers, so both parts of a
    // panel play the same movement for the same trigger.
    ClipPtr rest, in, loop, marge, lvup_in, result, back_out, change_out, bloom, lvup_out;
};

// The clips that lead into the idle loop (in, marge, lvup_in, result) must end at scale 1,
// rotation 0 and alpha 1, the pose the loop holds; any other last key would show as a jump.
PanelClips panel_clips() {
    PanelClips k;
    k.rest = make_clip("ani_pnl_ST", 0.1f);
    pose(*k.rest, "", kOne, kZero, kOne);

    // Pop in from nothing, overshoot a little, settle.
    k.in = make_clip("ani_pnl_IN", 0.2f);
    // Full alpha comes at 0.06, before the scale peaks at 0.13, so the overshoot is seen at full
    // strength.
    pose(*k.in, "", {{0, 0}, {0.13f, 1.1f}, {0.2f, 1}}, kZero, {{0, 0.6f}, {0.06f, 1}});

    // The loop does not move, but it still writes the four properties of pose, so the panel is
    // held in the neutral pose while idle.
    k.loop = make_clip("ani_pnl_LP", 1.0f, true);
    pose(*k.loop, "", kOne, kZero, kOne);

    // The merged panel lands with a squashy bounce.
    k.marge = make_clip("ani_pnl_marge", 0.3f);
    pose(*k.marge, "", {{0, 0.7f}, {0.08f, 1.25f}, {0.18f, 0.93f}, {0.25f, 1.03f}, {0.3f, 1}}, kZero, kOne);

    // Grown by the level-up skill: a spin in with a big overshoot.
    k.lvup_in = make_clip("ani_pnl_skl_lup_IN", 0.45f);
    // The turn runs from -90 degrees to 8 while the scale rises to 1.3, then both swing back past
    // their goal once before they settle at 0.45.
    pose(*k.lvup_in, "", {{0, 0}, {0.2f, 1.3f}, {0.33f, 0.92f}, {0.45f, 1}},
         {{0, -90}, {0.2f, 8}, {0.33f, -3}, {0.45f, 0}}, {{0, 0.5f}, {0.1f, 1}});

    // Result count: a happy wiggle.
    k.result = make_clip("ani_pnl_result", 0.6f);
    pose(*k.result, "", {{0, 1}, {0.12f, 1.18f}, {0.28f, 0.96f}, {0.42f, 1.06f}, {0.6f, 1}},
         {{0, 0}, {0.12f, 6}, {0.28f, -5}, {0.42f, 3}, {0.6f, 0}}, kOne);

    // Back: a rewinding wobble that ends in full view (the board then rebuilds
    // the older layout behind its white flash).
    k.back_out = make_clip("ani_pnl_skl_bac_OUT", 0.6f);
    pose(*k.back_out, "", {{0, 1}, {0.15f, 0.9f}, {0.4f, 1.04f}, {0.6f, 1}},
         {{0, 0}, {0.15f, 20}, {0.35f, -12}, {0.5f, 4}, {0.6f, 0}}, kOne);

    // Change: spin away into the swap.
    k.change_out = make_clip("ani_pnl_skl_cng_OUT", 0.5f);
    // Scale reaches 0 at the last key, so the leftover angle of -240 degrees is not seen.
    pose(*k.change_out, "", {{0, 1}, {0.12f, 1.1f}, {0.5f, 0}}, {{0, 0}, {0.5f, -240}}, kOne);

    // Clean: bloom outward and fade.
    k.bloom = make_clip("ani_pnl_skl_blm", 0.5f);
    // Here the alpha does the hiding: the panel ends at scale 1.35 but fully transparent, fading
    // from 0.15 on.
    pose(*k.bloom, "", {{0, 1}, {0.1f, 0.9f}, {0.5f, 1.35f}}, kZero, {{0, 1}, {0.15f, 1}, {0.5f, 0}});

    // Level up: swell, then shrink into the new panel.
    k.lvup_out = make_clip("ani_pnl_skl_lup_OUT", 0.45f);
    // Ends at scale 0 like the change clip, after a small lean the other way at the top of the
    // swell.
    pose(*k.lvup_out, "", {{0, 1}, {0.2f, 1.22f}, {0.45f, 0}}, {{0, 0}, {0.2f, -6}, {0.45f, 60}}, kOne);
    return k;
}

// The face and base controllers differ only in `tex`, the clip of the second layer; states,
// triggers and transitions are the same.
std::shared_ptr<const rt::AnimatorController> panel_controller(const ClipPtr& tex) {
    static const PanelClips k = panel_clips();
    rt::AnimatorController::Builder b;
    // Each trigger named in the table below must be declared here, and a new one needs both
    // entries as well as a state.
    b.trigger("IN").trigger("Marge").trigger("skill_lup_in").trigger("Result");
    b.trigger("skill_bac_out").trigger("skill_cng").trigger("skill_blm").trigger("skill_lup_out");
    b.layer(kBaseLayer);
    b.state(kPnlRest, k.rest);
    b.state(kPnlIn, k.in);
    b.state(kPnlLoop, k.loop);
    b.state(kPnlMarge, k.marge);
    b.state(kPnlLvUpIn, k.lvup_in);
    b.state(kPnlResult, k.result);
    b.state(kPnlBackOut, k.back_out);
    b.state(kPnlChangeOut, k.change_out);
    b.state(kPnlBloom, k.bloom);
    b.state(kPnlLvUpOut, k.lvup_out);
    // A fresh panel starts in the still rest pose and waits there for its first trigger.
    b.entry(kPnlRest);
    const std::pair<const char*, const char*> triggered[] = {
        {"IN", kPnlIn},           {"Marge", kPnlMarge},           {"skill_lup_in", kPnlLvUpIn},
        {"Result", kPnlResult},   {"skill_bac_out", kPnlBackOut}, {"skill_cng", kPnlChangeOut},
        {"skill_blm", kPnlBloom}, {"skill_lup_out", kPnlLvUpOut},
    };
    // The transitions leave from any state, so a trigger can break off a running clip or bring
    // back a panel that an out-state has left invisible.
    for (const auto& [trigger, state] : triggered)
        b.any_transition(state).when_trigger(trigger);
    // The one-shot entries settle into the idle loop; the skill out-states stay
    // put so their normalized time runs past 1 for the board to see.
    for (const char* s : {kPnlIn, kPnlMarge, kPnlLvUpIn, kPnlResult})
        b.transition(s, kPnlLoop).exit_time(1.0f);
    // This layer has one looping state and no triggers, so it runs on whatever the base layer
    // does. Its clips write only position y and colour, while the base layer writes scale,
    // rotation and alpha; a property written by both would make the layers compete.
    b.layer(kTexLayer);
    b.state(kPnlTexLoop, tex);
    return b.build();
}

ClipPtr face_tex_clip() {
    // Floats a hair above its plinth and breathes a touch of light.
    auto c = make_clip("ani_pnl_tex_face", kPhaseSeconds, true);
    const float h = kPhaseSeconds * 0.5f;
    // First and last keys are equal, so the loop joins without a jump; the lift peaks at 0.018
    // halfway through the phase.
    c->curve("", AnimProperty::PositionY, AnimationCurve::from_points({{0, 0}, {h, 0.018f}, {kPhaseSeconds, 0}}));
    const AnimationCurve glow = AnimationCurve::from_points({{0, 1}, {h, 0.95f}, {kPhaseSeconds, 1}});
    c->curve("", AnimProperty::ColorR, glow);
    c->curve("", AnimProperty::ColorG, glow);
    c->curve("", AnimProperty::ColorB, glow);
    return c;
}

ClipPtr base_tex_clip() {
    // The shadow lightens as the face floats up.
    auto c = make_clip("ani_pnl_tex_base", kPhaseSeconds, true);
    const float h = kPhaseSeconds * 0.5f;
    // The turning point sits at half the phase, like the lift of the face clip, so both match as
    // long as the two loops run in step.
    const AnimationCurve shade = AnimationCurve::from_points({{0, 1}, {h, 0.9f}, {kPhaseSeconds, 1}});
    c->curve("", AnimProperty::ColorR, shade);
    c->curve("", AnimProperty::ColorG, shade);
    c->curve("", AnimProperty::ColorB, shade);
    return c;
}

// ---- the cat ----

// Hop transform of every cat state: position, squash and lean.
void hop(AnimationClip& c, const Points& x, const Points& y, const Points& sx, const Points& sy, const Points& rot) {
    // Every property is written even when it stands still; otherwise a state that cuts another off
    // halfway could keep that state's offset or squash.
    c.curve(kCatHop, AnimProperty::PositionX, smooth(x));
    c.curve(kCatHop, AnimProperty::PositionY, smooth(y));
    c.curve(kCatHop, AnimProperty::ScaleX, smooth(sx));
    c.curve(kCatHop, AnimProperty::ScaleY, smooth(sy));
    c.curve(kCatHop, AnimProperty::Rotation, smooth(rot));
}

// Sets the images for one side. With jump_pose the body shows the jump image from 0 and changes to
// the seated one at land_time; without it the callers pass 0, so the seated image is there from
// the start. The blink image takes the same side, as it has to fit the body.
void facing(AnimationClip& c, bool right, float land_time, bool jump_pose) {
    const std::string side = right ? "_r" : "_l";
    std::vector<rt::ImageKey> body;
    if (jump_pose) body.push_back({0.0f, "board/cat_jump" + side});
    body.push_back({land_time, "board/cat" + side});
    c.images(kCatBody, body);
    c.images(kCatBlink, {{0.0f, "board/cat_blink" + side}});
}

// Flips the values and keeps the times: {0.15, 12} becomes {0.15, -12}. One list thus serves both
// sides, for offsets as well as angles.
Points mirror(const Points& p) {
    Points out = p;
    for (auto& v : out)
        v.y = -v.y;
    return out;
}

ClipPtr cat_in(bool right) {
    // Arrives from up and to the side it faces away from, lands with a squash.
    auto c = make_clip(right ? "ani_cat_IN_R" : "ani_cat_IN_L", 0.45f);
    // The left-facing cat comes from x = 0.3 and the right-facing one from -0.3. Both x and y
    // reach 0 at 0.3, and the squash keys follow right after, widest and lowest at 0.36.
    const Points x{{0, 0.3f}, {0.3f, 0}};
    hop(*c, right ? mirror(x) : x, {{0, 0.45f}, {0.1f, 0.55f}, {0.3f, 0}},
        {{0, 1}, {0.3f, 1}, {0.36f, 1.15f}, {0.41f, 0.97f}, {0.45f, 1}},
        {{0, 1}, {0.3f, 1}, {0.36f, 0.8f}, {0.41f, 1.05f}, {0.45f, 1}}, kZero);
    c->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::linear(0, 0, 0.08f, 1));
    // The image changes at 0.3, the moment of landing; if the landing keys move, this time must
    // move with them.
    facing(*c, right, 0.3f, true);
    return c;
}

// The hop stays neutral here because the idle movement comes from the dance on the other layer.
// The dance writes scale, height and rotation of the body and the alpha of the blink; this layer
// writes the hop transform, the body's alpha and the images, so the two do not collide.
ClipPtr cat_loop(bool right) {
    auto c = make_clip(right ? "ani_cat_LP_R" : "ani_cat_LP_L", kPhaseSeconds, true);
    hop(*c, kZero, kZero, kOne, kOne, kZero);
    c->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::constant(1));
    facing(*c, right, 0.0f, false);
    return c;
}

ClipPtr cat_sway(bool right) {
    // Leans toward the side it faces (a positive angle leans left), then settles.
    auto c = make_clip(right ? "ani_cat_SW_R" : "ani_cat_SW_L", 0.6f);
    const Points rot{{0, 0}, {0.15f, 12}, {0.35f, -5}, {0.48f, 2}, {0.6f, 0}};
    const Points x{{0, 0}, {0.15f, -0.05f}, {0.35f, 0.015f}, {0.6f, 0}};
    // Facing left, the cat leans 12 degrees and shifts to x = -0.05 at 0.15; facing right it is
    // -12 and 0.05. All curves end neutral, ready for the loop.
    hop(*c, right ? mirror(x) : x, kZero, kOne, {{0, 1}, {0.15f, 0.96f}, {0.35f, 1.02f}, {0.6f, 1}},
        right ? mirror(rot) : rot);
    c->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::constant(1));
    facing(*c, right, 0.0f, false);
    return c;
}

// Writes no images, unlike the in, loop and sway clips, so it carries no side of its own.
ClipPtr cat_rest() {
    auto c = make_clip("ani_cat_ST", 0.1f);
    hop(*c, kZero, kZero, kOne, kOne, kZero);
    c->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::constant(1));
    return c;
}

ClipPtr cat_out() {
    // Crouch, spring up and away, gone.
    auto c = make_clip("ani_cat_OUT", 0.4f);
    hop(*c, kZero, {{0, 0}, {0.08f, 0}, {0.4f, 0.7f}}, {{0, 1}, {0.08f, 1.12f}, {0.16f, 0.92f}, {0.4f, 0.8f}},
        {{0, 1}, {0.08f, 0.8f}, {0.16f, 1.12f}, {0.4f, 0.9f}}, kZero);
    // Fully faded at 0.35, shortly before the clip ends. The controller gives this state no exit,
    // so only another trigger takes the cat out of it.
    c->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::linear_points({{0, 1}, {0.15f, 1}, {0.35f, 0}}));
    return c;
}

// Idle dances on the cat's body: every one writes the same properties so that
// swapping one for another leaves nothing behind.
ClipPtr dance(int index) {
    const float T = kPhaseSeconds;
    auto c = make_clip(index == 0 ? kCatDance0 : "ani_cat_dance_" + std::to_string(index), T, true);
    // The default dance, used for index 0, is a slow breath: at half the phase the body is 3.5
    // percent taller and 1 percent narrower.
    Points sx{{0, 1}, {T * 0.5f, 0.99f}, {T, 1}};
    Points sy{{0, 1}, {T * 0.5f, 1.035f}, {T, 1}};
    Points y = {{0, 0}};
    Points rot = {{0, 0}};
    // Eyes closed between these two times of the phase.
    float close = T * 0.78f;
    float open = T * 0.84f;
    if (index == 1) {
        // Two little hops per phase.
        const float q = T * 0.25f;
        // With q a quarter of the phase, the cat is in the air at q and 3q and on the ground at 0,
        // 2q and T. The scale keys follow: low and wide on the ground, stretched halfway up,
        // normal at the top.
        y = {{0, 0}, {q, 0.05f}, {2 * q, 0}, {3 * q, 0.05f}, {T, 0}};
        sy = {{0, 0.94f}, {q * 0.5f, 1.04f}, {q, 1.0f}, {2 * q, 0.94f}, {2.5f * q, 1.04f}, {3 * q, 1.0f}, {T, 0.94f}};
        sx = {{0, 1.05f}, {q * 0.5f, 0.98f}, {q, 1.0f}, {2 * q, 1.05f}, {2.5f * q, 0.98f}, {3 * q, 1.0f}, {T, 1.05f}};
    } else if (index == 2) {
        // A slow side-to-side sway with contented closed eyes.
        const float q = T * 0.25f;
        // Leans to 7 degrees at a quarter and -7 at three quarters, passing upright between them.
        // The eyes are closed from 10 to 90 percent of the phase, so they open only around the
        // loop's seam.
        rot = {{0, 0}, {q, 7}, {2 * q, 0}, {3 * q, -7}, {T, 0}};
        close = T * 0.1f;
        open = T * 0.9f;
    }
    c->curve(kCatBody, AnimProperty::ScaleX, smooth(sx));
    c->curve(kCatBody, AnimProperty::ScaleY, smooth(sy));
    c->curve(kCatBody, AnimProperty::PositionY, smooth(y));
    c->curve(kCatBody, AnimProperty::Rotation, smooth(rot));
    // Step keys switch the closed-eyes image on and off without a fade. In dances 0 and 1 it shows
    // for 6 percent of the phase, from 0.78 to 0.84.
    c->curve(kCatBlink, AnimProperty::Alpha, AnimationCurve::step({{0, 0}, {close, 1}, {open, 0}}));
    return c;
}

// ---- effects ----

ClipPtr fx_clip(BoardFx fx) {
    // Only Clean plays once; the other four loop, so their first and last keys have to join up or
    // be hidden by the alpha.
    switch (fx) {
        case BoardFx::Clean: {
            auto c = make_clip("ani_fx_clean", 0.5f);
            pose(*c, "", {{0, 0.6f}, {0.5f, 1.45f}}, {{0, 0}, {0.5f, -20}}, {{0, 1}, {0.2f, 1}, {0.5f, 0}});
            return c;
        }
        case BoardFx::Change: {
            auto c = make_clip("ani_fx_change", 0.5f, true);
            // A linear full turn per 0.5 ends at the angle it began with, so the spin goes on
            // evenly across the seam.
            c->curve("", AnimProperty::Rotation, AnimationCurve::linear(0, 0, 0.5f, -360));
            c->curve("", AnimProperty::ScaleX, AnimationCurve::constant(1));
            c->curve("", AnimProperty::ScaleY, AnimationCurve::constant(1));
            c->curve("", AnimProperty::Alpha, AnimationCurve::constant(1));
            return c;
        }
        case BoardFx::LvUp: {
            auto c = make_clip("ani_fx_lvup", 0.6f, true);
            // The height jumps back from 0.35 to -0.1 when the clip repeats; the alpha is 0 at
            // both ends, which hides the jump.
            c->curve("", AnimProperty::PositionY, AnimationCurve::linear(0, -0.1f, 0.6f, 0.35f));
            pose(*c, "", {{0, 0.8f}, {0.6f, 1.05f}}, kZero, {{0, 0}, {0.15f, 1}, {0.45f, 1}, {0.6f, 0}});
            return c;
        }
        case BoardFx::Result: {
            auto c = make_clip("ani_fx_result", 1.0f, true);
            // Size and alpha swell together, peak at 0.5 and return to their first values for the
            // repeat.
            pose(*c, "", {{0, 0.92f}, {0.5f, 1.08f}, {1.0f, 0.92f}}, {{0, 0}, {1.0f, 30}},
                 {{0, 0.7f}, {0.5f, 1}, {1.0f, 0.7f}});
            return c;
        }
        case BoardFx::CatEffect: {
            // Eight-fold sparkles: a turn of 45 degrees per phase joins seamlessly.
            auto c = make_clip("ani_fx_cat", kPhaseSeconds, true);
            const float h = kPhaseSeconds * 0.5f;
            pose(*c, "", {{0, 0.95f}, {h, 1.05f}, {kPhaseSeconds, 0.95f}}, {{0, 0}, {kPhaseSeconds, -45}},
                 {{0, 0.75f}, {h, 1}, {kPhaseSeconds, 0.75f}});
            return c;
        }
    }
    // A value outside the cases still gets a valid clip, one without curves that moves nothing.
    return make_clip("ani_fx_none", 0.1f);
}

// ---- calm stand-ins ----

// A calm panel clip: as big as at rest, unturned, only its alpha moving.
ClipPtr calm_panel(const char* name, float length, const Points& alpha) {
    auto c = make_clip(name, length);
    pose(*c, "", kOne, kZero, alpha);
    return c;
}

// Each calm clip has the length of its moving counterpart, because the controller's exit times and
// the normalized time of the out-states depend on it. The rest and loop clips are not listed, as
// they stand still already.
CalmClips::Swaps calm_panel_clips() {
    const Points fade_in{{0, 0}, {0.15f, 1}};
    CalmClips::Swaps out;
    // Files a clip under its own name, so the name given to the clip is also the key of the swap.
    const auto add = [&out](const ClipPtr& c) { out.emplace_back(c->name(), c); };
    add(calm_panel(kPnlIn, 0.2f, fade_in));
    // Starts at 0.6 instead of 0, so a merged panel brightens in place and does not vanish first.
    add(calm_panel(kPnlMarge, 0.3f, {{0, 0.6f}, {0.15f, 1}}));
    add(calm_panel(kPnlLvUpIn, 0.45f, fade_in));
    // Nothing moves in this clip or the next; they keep only the duration of the wiggle and the
    // wobble.
    add(calm_panel(kPnlResult, 0.6f, kOne));
    add(calm_panel(kPnlBackOut, 0.6f, kOne));
    // The moving version disappears by shrinking to 0. This one keeps its size, so the alpha has
    // to go to 0 to leave the panel just as invisible at the end.
    add(calm_panel(kPnlChangeOut, 0.5f, {{0, 1}, {0.5f, 0}}));
    add(calm_panel(kPnlBloom, 0.5f, {{0, 1}, {0.15f, 1}, {0.5f, 0}}));
    add(calm_panel(kPnlLvUpOut, 0.45f, {{0, 1}, {0.45f, 0}}));
    // The face rests on its plinth and only breathes its light.
    auto tex = make_clip("ani_pnl_tex_face", kPhaseSeconds, true);
    const float h = kPhaseSeconds * 0.5f;
    // The height is written although it is constant, so a lift left over from the moving clip is
    // taken back to 0.
    tex->curve("", AnimProperty::PositionY, AnimationCurve::constant(0));
    const AnimationCurve glow = AnimationCurve::from_points({{0, 1}, {h, 0.95f}, {kPhaseSeconds, 1}});
    tex->curve("", AnimProperty::ColorR, glow);
    tex->curve("", AnimProperty::ColorG, glow);
    tex->curve("", AnimProperty::ColorB, glow);
    add(tex);
    return out;
}

// Covers the states whose hop moves: in and sway for both sides, and out. Loop and rest already
// hold the hop neutral.
CalmClips::Swaps calm_cat_clips() {
    CalmClips::Swaps out;
    const auto add = [&out](const ClipPtr& c) { out.emplace_back(c->name(), c); };
    for (bool right : {false, true}) {
        // Appears in its seat, facing its way.
        auto in = make_clip(right ? kCatInR : kCatInL, 0.45f);
        hop(*in, kZero, kZero, kOne, kOne, kZero);
        in->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::linear(0, 0, 0.2f, 1));
        // Landing time 0 and no jump pose: the seated image shows from the start of the fade.
        facing(*in, right, 0.0f, false);
        add(in);
        // Without the lean the sway still sets the images, so its trigger goes on turning the cat
        // to the right side, and its length of 0.6 still times the change to the loop.
        auto sway = make_clip(right ? kCatSwayR : kCatSwayL, 0.6f);
        hop(*sway, kZero, kZero, kOne, kOne, kZero);
        sway->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::constant(1));
        facing(*sway, right, 0.0f, false);
        add(sway);
    }
    auto out_clip = make_clip(kCatOut, 0.4f);
    hop(*out_clip, kZero, kZero, kOne, kOne, kZero);
    // Holds full alpha only until 0.1, not 0.15, but is gone at the same 0.35 as the leaping
    // version.
    out_clip->curve(kCatBody, AnimProperty::Alpha, AnimationCurve::linear_points({{0, 1}, {0.1f, 1}, {0.35f, 0}}));
    add(out_clip);
    return out;
}

// Gives a list with the one counterpart of this effect. Name, length and loop flag must equal
// those in fx_clip, so a change there has to be made here too.
CalmClips::Swaps calm_fx_clips(BoardFx fx) {
    ClipPtr c;
    switch (fx) {
        case BoardFx::Clean:
            c = make_clip("ani_fx_clean", 0.5f);
            pose(*c, "", kOne, kZero, {{0, 1}, {0.2f, 1}, {0.5f, 0}});
            break;
        case BoardFx::Change:
            c = make_clip("ani_fx_change", 0.5f, true);
            pose(*c, "", kOne, kZero, kOne);
            break;
        case BoardFx::LvUp:
            c = make_clip("ani_fx_lvup", 0.6f, true);
            // A fixed height inside the range of the moving clip, which climbs from -0.1 to 0.35.
            c->curve("", AnimProperty::PositionY, AnimationCurve::constant(0.1f));
            pose(*c, "", kOne, kZero, {{0, 0}, {0.15f, 1}, {0.45f, 1}, {0.6f, 0}});
            break;
        case BoardFx::Result:
            c = make_clip("ani_fx_result", 1.0f, true);
            pose(*c, "", kOne, kZero, {{0, 0.7f}, {0.5f, 1}, {1.0f, 0.7f}});
            break;
        case BoardFx::CatEffect: {
            const float h = kPhaseSeconds * 0.5f;
            c = make_clip("ani_fx_cat", kPhaseSeconds, true);
            pose(*c, "", kOne, kZero, {{0, 0.75f}, {h, 1}, {kPhaseSeconds, 0.75f}});
            break;
        }
    }
    CalmClips::Swaps out;
    // The clip stays null for a value outside the cases, and the list is then empty.
    if (c) out.emplace_back(c->name(), c);
    return out;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const CalmClips::Swaps& CalmPanelClips() {
    static const CalmClips::Swaps swaps = calm_panel_clips();
    return swaps;
}

const CalmClips::Swaps& CalmCatClips() {
    static const CalmClips::Swaps swaps = calm_cat_clips();
    return swaps;
}

const CalmClips::Swaps& CalmFxClips(BoardFx fx) {
    // The enum value is the index into this array, so the order must follow the numeric values of
    // BoardFx, counted from 0. There is no range check: fx must be one of the five listed.
    static const CalmClips::Swaps all[] = {calm_fx_clips(BoardFx::Clean), calm_fx_clips(BoardFx::Change),
                                           calm_fx_clips(BoardFx::LvUp), calm_fx_clips(BoardFx::Result),
                                           calm_fx_clips(BoardFx::CatEffect)};
    return all[static_cast<int>(fx)];
}

std::shared_ptr<const rt::AnimatorController> PanelFaceController() {
    static const auto ctrl = panel_controller(face_tex_clip());
    return ctrl;
}

std::shared_ptr<const rt::AnimatorController> PanelBaseController() {
    static const auto ctrl = panel_controller(base_tex_clip());
    return ctrl;
}

std::shared_ptr<const rt::AnimationClip> CatDanceClip(int index) {
    static const std::shared_ptr<const AnimationClip> dances[3] = {dance(0), dance(1), dance(2)};
    // An index outside 0 ... 2 gets dance 0, so -1 and 3 both give the default and never a null
    // clip.
    return dances[(index >= 0 && index < 3) ? index : 0];
}

std::shared_ptr<const rt::AnimatorController> PanelCatController() {
    static const auto ctrl = [] {
        rt::AnimatorController::Builder b;
        b.trigger("IN_L").trigger("IN_R").trigger("OUT").trigger("L").trigger("R");
        b.layer(kBaseLayer);
        b.state(kCatRest, cat_rest());
        b.state(kCatInL, cat_in(false));
        b.state(kCatInR, cat_in(true));
        b.state(kCatLoopL, cat_loop(false));
        b.state(kCatLoopR, cat_loop(true));
        b.state(kCatSwayL, cat_sway(false));
        b.state(kCatSwayR, cat_sway(true));
        b.state(kCatOut, cat_out());
        b.entry(kCatRest);
        b.any_transition(kCatInL).when_trigger("IN_L");
        b.any_transition(kCatInR).when_trigger("IN_R");
        b.any_transition(kCatSwayL).when_trigger("L");
        b.any_transition(kCatSwayR).when_trigger("R");
        b.any_transition(kCatOut).when_trigger("OUT");
        // Each side's in and sway states lead to the loop of the same side, so the cat keeps
        // facing the way it arrived or leaned.
        b.transition(kCatInL, kCatLoopL).exit_time(1.0f);
        b.transition(kCatSwayL, kCatLoopL).exit_time(1.0f);
        b.transition(kCatInR, kCatLoopR).exit_time(1.0f);
        b.transition(kCatSwayR, kCatLoopR).exit_time(1.0f);
        b.layer(kTexLayer);
        // The layer starts with dance 0; the others are had through CatDanceClip, and they write
        // the same properties, so they can take its place.
        b.state(kCatTexLoop, CatDanceClip(0));
        return b.build();
    }();
    return ctrl;
}

std::shared_ptr<const rt::AnimatorController> BoardPhaseController() {
    static const auto ctrl = [] {
        rt::AnimatorController::Builder b;
        b.layer(kTexLayer);
        // The clip has no curves and moves nothing; it only runs as a looping clock, with the same
        // period as the panel textures and the dances.
        b.state(kPhaseLoop, make_clip("ani_phase", kPhaseSeconds, true));
        return b.build();
    }();
    return ctrl;
}

std::shared_ptr<const rt::AnimatorController> BoardFxController(BoardFx fx) {
    auto build = [](BoardFx which) {
        rt::AnimatorController::Builder b;
        b.layer(kBaseLayer);
        b.state("ani_fx", fx_clip(which));
        return b.build();
    };
    // The first call builds the controllers of all five effects, whichever is asked for. The order
    // must follow the values of BoardFx here as well.
    static const std::shared_ptr<const rt::AnimatorController> all[] = {build(BoardFx::Clean), build(BoardFx::Change),
                                                                        build(BoardFx::LvUp), build(BoardFx::Result),
                                                                        build(BoardFx::CatEffect)};
    return all[static_cast<int>(fx)];
}
