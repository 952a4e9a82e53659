/*
 * Builds the two visitors of a stage, a green cat that walks to a seat above the board and a
 * saucer with a beam, together with their animation clips and tap areas. Build makes the object
 * trees, gives each root an animator and returns the parts that are driven from outside. Clip
 * tracks find their objects by path from the animator's object, such as "Walker/Body", so the
 * child names in Build and the paths in the clips must change together. Both roots and both tap
 * images start inactive, so nothing is seen or tapped until they are switched on.
 */
#include "stage/field_visitor_art.h"

#include <memory>
#include <utility>
#include <vector>

#include "data/motion_setting.h"
#include "runtime/anim/clip.h"
#include "runtime/anim/controller.h"
#include "runtime/draw.h"
#include "runtime/ui/image.h"
#include "runtime/world.h"

namespace visitor_art {

namespace {

using rt::AnimationClip;
using rt::AnimationCurve;
using rt::AnimProperty;
using ClipPtr = std::shared_ptr<AnimationClip>;
using Points = std::vector<rt::Vec2>;

// Where the green cat sits (above the board, left of its top corner, clear of the skill buttons
// and the menu bar below the board) and its bubble beside it.
constexpr rt::Vec3 kCatSeat{-1.0f, 4.35f, -1.0f};
// World units, like the other sizes here; Build multiplies them by 100 for the tap areas on the
// canvas.
constexpr rt::Vec2 kCatSize{1.6f, 1.6f};
// Measured from the walker, not from the seat, so the bubble follows the cat.
constexpr rt::Vec2 kBubbleAt{1.3f, 0.42f};
constexpr rt::Vec2 kBubbleSize{1.15f, 1.15f};
// The green cat starts and ends its walks this far to the left of its seat, out of sight.
constexpr float kCatAway = -6.0f;
// Both the time one walking picture stays and the length of one bounce, which keeps feet and body
// in step.
constexpr float kStepSeconds = 0.3f;
constexpr float kCatPhaseSeconds = 2.0f;  // one board phase

constexpr rt::Vec2 kUfoSize{2.1f, 1.54f};
constexpr rt::Vec2 kBeamSize{2.1f, 2.94f};
constexpr float kBeamY = -1.85f;

// Clips play once unless asked to loop; of those built here only the sitting clip loops.
ClipPtr Clip(const std::string& name, float length, bool loop = false) {
    return std::make_shared<AnimationClip>(name, length, loop);
}

// Two pictures taking turns every `every` seconds from `from` to `to`, then `last`.
std::vector<rt::ImageKey> Steps(const std::string& a, const std::string& b, float from, float to, float every,
                                const std::string& last) {
    // From 0 to 1 every 0.3 gives a at 0, b at 0.3, a at 0.6, b at 0.9, then `last` at 1. The
    // small margin stops float rounding from adding one more key right at `to`. An empty `last`
    // adds no closing key.
    std::vector<rt::ImageKey> keys;
    int i = 0;
    for (float t = from; t < to - 1e-4f; t += every, ++i)
        keys.push_back({t, i % 2 == 0 ? a : b});
    if (!last.empty()) keys.push_back({to, last});
    return keys;
}

// The little bounce of each step.
AnimationCurve Bounce(float from, float to) {
    // Each step adds a ground point and a peak of 0.06 half a step later. From 0 to 0.6 the
    // heights are 0, 0.06, 0, 0.06, 0 at every 0.15 seconds, and the closing point puts the cat
    // back on the ground.
    Points pts;
    for (float t = from; t < to - 1e-4f; t += kStepSeconds)
        pts.push_back({t, 0.0f}), pts.push_back({t + kStepSeconds * 0.5f, 0.06f});
    pts.push_back({to, 0.0f});
    return AnimationCurve::from_points(pts);
}

std::shared_ptr<const rt::AnimatorController> CatController() {
    const std::string walkR = "visitors/greencat_walk_r_";
    const std::string walkL = "visitors/greencat_walk_l_";
    const std::string swayA = "visitors/greencat_sway_a";
    const std::string swayB = "visitors/greencat_sway_b";

    // The resting state: a clip without length that holds the cat out of sight with its bubble
    // hidden.
    ClipPtr st = Clip("ani_grecat_ST", 0.0f);
    st->curve("Walker", AnimProperty::PositionX, AnimationCurve::constant(kCatAway));
    st->active("Walker/Bubble", {{0.0f, false}});
    // Opacity is written in every state because the reduced-motion clips fade the body; no state
    // has to rely on what the one before it left.
    st->curve("Walker/Body", AnimProperty::Alpha, AnimationCurve::constant(1.0f));

    // The walk ends 0.2 seconds before the clip does. For that time the cat already shows the
    // first sitting picture, the same one the sitting clip opens with, so the change of state does
    // not show.
    const float arrive = kCatInSeconds - 0.2f;
    ClipPtr in = Clip("ani_grecat_IN", kCatInSeconds);
    in->curve("Walker", AnimProperty::PositionX, AnimationCurve::linear(0.0f, kCatAway, arrive, 0.0f));
    in->curve("Walker", AnimProperty::PositionY, Bounce(0.0f, arrive));
    // Clears any tilt left over from the sway of the sitting clip.
    in->curve("Walker/Body", AnimProperty::Rotation, AnimationCurve::constant(0.0f));
    in->images("Walker/Body", Steps(walkR + "a", walkR + "b", 0.0f, arrive, kStepSeconds, swayA));
    in->active("Walker/Bubble", {{0.0f, false}});
    in->curve("Walker/Body", AnimProperty::Alpha, AnimationCurve::constant(1.0f));

    // Sitting: a gentle sway, the second frame waving, the bubble bobbing beside.
    const float h = kCatPhaseSeconds * 0.5f;
    // Every curve ends on the value it starts with, so the loop has no visible seam.
    ClipPtr lp = Clip("ani_grecat_LP", kCatPhaseSeconds, true);
    lp->curve("Walker", AnimProperty::PositionX, AnimationCurve::constant(0.0f));
    lp->curve("Walker", AnimProperty::PositionY, AnimationCurve::constant(0.0f));
    lp->curve(
        "Walker/Body", AnimProperty::Rotation,
        AnimationCurve::from_points({{0, 0}, {h * 0.5f, 3.0f}, {h, 0}, {h * 1.5f, -3.0f}, {kCatPhaseSeconds, 0}}));
    lp->images("Walker/Body", {{0.0f, swayA}, {h, swayB}});
    lp->active("Walker/Bubble", {{0.0f, true}});
    lp->curve("Walker/Body", AnimProperty::Alpha, AnimationCurve::constant(1.0f));
    // The curve sets the whole height, not an offset, so it has to include kBubbleAt.y: 0.42 up to
    // 0.49 after one second and back.
    lp->curve(
        "Walker/Bubble", AnimProperty::PositionY,
        AnimationCurve::from_points({{0, kBubbleAt.y}, {h, kBubbleAt.y + 0.07f}, {kCatPhaseSeconds, kBubbleAt.y}}));

    ClipPtr out = Clip("ani_grecat_OUT", kCatOutSeconds);
    // The cat holds its seat for 0.2 seconds while the left-facing pictures already run, so it
    // turns before it moves off.
    out->curve("Walker", AnimProperty::PositionX, AnimationCurve::linear(0.2f, 0.0f, kCatOutSeconds, kCatAway));
    out->curve("Walker", AnimProperty::PositionY, Bounce(0.2f, kCatOutSeconds));
    out->curve("Walker/Body", AnimProperty::Rotation, AnimationCurve::constant(0.0f));
    out->images("Walker/Body", Steps(walkL + "a", walkL + "b", 0.0f, kCatOutSeconds, kStepSeconds, ""));
    out->active("Walker/Bubble", {{0.0f, false}});
    out->curve("Walker/Body", AnimProperty::Alpha, AnimationCurve::constant(1.0f));

    // IN and OUT can be triggered from any state. The walk in passes to the sitting loop by itself
    // once it has played through; the loop then lasts until OUT, which has no following state.
    return rt::AnimatorController::Builder()
        .trigger("IN")
        .trigger("OUT")
        .layer("Base Layer")
        .state("ST", st)
        .state("IN", in)
        .state("LP", lp)
        .state("OUT", out)
        .transition("IN", "LP")
        .exit_time(1.0f)
        .any_transition("IN")
        .when_trigger("IN")
        .any_transition("OUT")
        .when_trigger("OUT")
        .build();
}

// With reduced motion the green cat does not walk: it fades in on its seat and out again there,
// each in the time of its walk.
const CalmClips::Swaps& CalmCatClips() {
    // Built once, on the first call, and shared by reference afterwards.
    static const CalmClips::Swaps swaps = [] {
        const std::string swayA = "visitors/greencat_sway_a";
        const float arrive = kCatInSeconds - 0.2f;
        ClipPtr in = Clip("ani_grecat_IN", kCatInSeconds);
        // Must be set here, since Build and the resting state leave the walker at kCatAway.
        in->curve("Walker", AnimProperty::PositionX, AnimationCurve::constant(0.0f));
        in->curve("Walker", AnimProperty::PositionY, AnimationCurve::constant(0.0f));
        in->curve("Walker/Body", AnimProperty::Rotation, AnimationCurve::constant(0.0f));
        in->images("Walker/Body", {{0.0f, swayA}});
        in->active("Walker/Bubble", {{0.0f, false}});
        // Fully visible at the moment the walking cat would have reached its seat.
        in->curve("Walker/Body", AnimProperty::Alpha, AnimationCurve::linear(0.0f, 0.0f, arrive, 1.0f));
        ClipPtr out = Clip("ani_grecat_OUT", kCatOutSeconds);
        out->curve("Walker", AnimProperty::PositionX, AnimationCurve::constant(0.0f));
        out->curve("Walker", AnimProperty::PositionY, AnimationCurve::constant(0.0f));
        out->curve("Walker/Body", AnimProperty::Rotation, AnimationCurve::constant(0.0f));
        out->images("Walker/Body", {{0.0f, swayA}});
        out->active("Walker/Bubble", {{0.0f, false}});
        // Stays opaque for the 0.2 seconds in which the walking cat would still be seated, then
        // fades to nothing by the end of the clip.
        out->curve("Walker/Body", AnimProperty::Alpha, AnimationCurve::linear(0.2f, 1.0f, kCatOutSeconds, 0.0f));
        // The swaps are keyed by clip name, so these names must stay equal to those of the walking
        // clips in CatController.
        return CalmClips::Swaps{{in->name(), in}, {out->name(), out}};
    }();
    return swaps;
}

std::shared_ptr<const rt::AnimatorController> UfoController() {
    // The last fixed key below is at 13 seconds, so the flight must be longer than that for the
    // keys to stay in order.
    const float end = kUfoFlightSeconds;
    ClipPtr fly = Clip("ani_ufo_Idl", end);
    // In from the upper left, a hover over the board's upper left corner with the beam on, then
    // up and away to the right.
    fly->curve("Craft", AnimProperty::PositionX,
               AnimationCurve::from_points(
                   {{0, -6.2f}, {2, -1.4f}, {4.5f, -0.9f}, {7, -1.6f}, {9.5f, -0.9f}, {12, -1.3f}, {end, 6.5f}}));
    // While hovering, the craft bobs between about 4.45 and 4.8, on other times than its sideways
    // drift, so the path does not look like a plain back and forth.
    fly->curve("Craft", AnimProperty::PositionY,
               AnimationCurve::from_points({{0, 6.4f},
                                            {2, 4.7f},
                                            {3.5f, 4.45f},
                                            {5, 4.8f},
                                            {6.5f, 4.45f},
                                            {8, 4.8f},
                                            {9.5f, 4.45f},
                                            {11, 4.75f},
                                            {12, 4.7f},
                                            {end, 8.0f}}));
    fly->curve(
        "Craft", AnimProperty::Rotation,
        AnimationCurve::from_points({{0, -12}, {2, 0}, {4.5f, 3}, {7, -3}, {9.5f, 3}, {12, 0}, {13, 8}, {end, 14}}));
    // The beam comes on from 2.8 to 3.4 seconds, after the craft has arrived at 2, and is out by
    // 11.5, before it leaves at 12.
    fly->curve("Craft/Beam", AnimProperty::Alpha,
               AnimationCurve::linear_points({{0, 0}, {2.8f, 0}, {3.4f, 0.8f}, {10.8f, 0.8f}, {11.5f, 0}, {end, 0}}));
    fly->images("Craft/Body", Steps("visitors/ufo_a", "visitors/ufo_b", 0.0f, end, 0.25f, ""));
    // There is a single state and no trigger. kMovingSpeed scales its playback, and 1 is the
    // normal pace.
    return rt::AnimatorController::Builder()
        .real(kMovingSpeed, 1.0f)
        .layer("Base Layer")
        .state("Idl", fly)
        .speed_parameter(kMovingSpeed)
        .build();
}

// Makes an area whose component stays active while only its child "Hit" is switched, so the
// component can go on working when taps are off. `target` is the moving picture the area belongs
// to.
scr_02_00_FieldPushItemObject* TapArea(rt::Object* canvas, const std::string& name,
                                       scr_02_00_FieldPushItemObject::ITEM_TYPE type, rt::Object* target,
                                       rt::Vec2 size) {
    rt::Object* area = canvas->create_child(name);
    area->add<rt::UiRect>()->size = size;
    auto* push = area->add<scr_02_00_FieldPushItemObject>();
    push->m_ItemType = type;
    push->m_Target = target;
    rt::Object* hit = area->create_child("Hit");
    auto* image = hit->add<rt::UiImage>();
    image->rect()->size = size;
    // Fully transparent: the image is there to be hit, not seen.
    image->color = rt::Color{1, 1, 1, 0};
    push->m_Hit = image;
    hit->set_active(false);
    return push;
}

}  // namespace

// Without a world parent both visitors become roots of the world. The tap areas always go on a
// canvas of their own.
Parts Build(rt::World& world, rt::Object* world_parent) {
    Parts parts;
    auto child = [&](rt::Object* parent, const std::string& name) {
        return parent ? parent->create_child(name) : world.create(name);
    };

    rt::Object* cat = child(world_parent, "GreenCat");
    cat->set_local_position(kCatSeat);
    rt::Object* walker = cat->create_child("Walker");
    // Starts where the resting state holds it, so the cat does not flash up on its seat before the
    // animator first runs.
    walker->set_local_position({kCatAway, 0, 0});
    rt::Object* body = walker->create_child("Body");
    body->add<rt::SpriteRenderer>("visitors/greencat_walk_r_a", kCatSize);
    rt::Object* bubble = walker->create_child("Bubble");
    bubble->set_local_position({kBubbleAt.x, kBubbleAt.y, -0.1f});
    parts.m_GreCatItem = bubble->add<rt::SpriteRenderer>("visitors/bubble", kBubbleSize);
    // The animator sits on the cat's root, not on the walker, because the track paths begin with
    // "Walker". The root itself keeps the seat position, and the walk moves only the walker.
    parts.m_GreCatAnimator = cat->add<rt::Animator>(CatController());
    cat->add<CalmClips>(CalmCatClips());
    cat->set_active(false);

    rt::Object* ufo = child(world_parent, "Ufo");
    ufo->set_local_position({0, 0, -1.5f});
    rt::Object* craft = ufo->create_child("Craft");
    // The same point as the first key of the flight, and the beam below likewise starts at its
    // first key's opacity of 0.
    craft->set_local_position({-6.2f, 6.4f, 0});
    rt::Object* beam = craft->create_child("Beam");
    beam->set_local_position({0, kBeamY, 0.1f});
    beam->add<rt::SpriteRenderer>("visitors/ufo_beam", kBeamSize)->color = rt::Color{1, 1, 1, 0};
    rt::Object* saucer = craft->create_child("Body");
    saucer->add<rt::SpriteRenderer>("visitors/ufo_a", kUfoSize);
    parts.m_UfoAnimator = ufo->add<rt::Animator>(UfoController());
    ufo->set_active(false);

    rt::Object* canvasRoot = world.create("VisitorCanvas");
    // Above the stage display, below every window.
    canvasRoot->add<rt::Canvas>()->sorting_order = 11;
    // At 100 canvas units to one world unit the cat's 1.6 by 1.6 picture gets an area of 160 by
    // 160.
    parts.m_GreCatFicUI = TapArea(canvasRoot, "GreCatTap", scr_02_00_FieldPushItemObject::ITEM_TYPE::Cat, body,
                                  {kCatSize.x * 100.0f, kCatSize.y * 100.0f});
    // The saucer alone is the target, giving an area of 210 by 154; the beam is not part of it.
    parts.m_UfoFicUI = TapArea(canvasRoot, "UfoTap", scr_02_00_FieldPushItemObject::ITEM_TYPE::Ufo, saucer,
                               {kUfoSize.x * 100.0f, kUfoSize.y * 100.0f});
    return parts;
}

}  // namespace visitor_art
