/*
 * Assembles the object tree, sprites and animators of a panel, its cat and its effects, and names
 * the art they use. BuildPanelVisual hangs everything under an upright view and returns handles to
 * the parts, with the cat and effects switched off until a caller activates them. The facing
 * functions work later through those handles. Art names pass through clamping helpers, so an
 * out-of-range level or stage still gives a name from the set.
 */
#include "board/board_visuals.h"

#include <algorithm>
#include <cstdio>

#include "board/board_anim.h"

using namespace board_visuals;

namespace {

// Keeps its object's world rotation at zero, so that art drawn upright stays
// upright on a board that stands on its corner.
class KeepUpright : public rt::Component {
public:
    // Cancels the parent's rotation with its opposite: under a parent turned by 45 degrees the
    // object gets -45, which adds up to zero. Without a parent, zero is already upright.
    void apply() {
        rt::Object* self = object();
        if (!self) return;
        const rt::Object* parent = self->parent();
        self->set_local_rotation(parent ? -parent->world_rotation() : 0.0f);
    }
    void on_start() override { apply(); }
    // Repeated in the late step because the board's rotation can change after the start.
    void on_late_step(float /*dt*/) override { apply(); }
};

rt::Object* child(rt::World& world, rt::Object* parent, const char* name, rt::Vec3 pos) {
    rt::Object* o = world.create(name, parent);
    o->set_local_position(pos);
    return o;
}

rt::SpriteRenderer* sprite(rt::Object* o, const std::string& art, float size) {
    return o->add<rt::SpriteRenderer>(art, rt::Vec2{size, size});
}

rt::Object* upright_view(rt::World& world, rt::Object* parent) {
    rt::Object* view = child(world, parent, "View", {0, 0, 0});
    // Applied at once, so the view is already upright before its component has had a step.
    view->add<KeepUpright>()->apply();
    return view;
}

rt::Handle<rt::Object> effect(rt::World& world, rt::Object* view, const char* name, const char* art,
                              board_anim::BoardFx fx) {
    rt::Object* o = child(world, view, name, {0, 0, kFxZ});
    sprite(o, art, kFxSize);
    o->add<rt::Animator>(BoardFxController(fx));
    o->add<CalmClips>(CalmFxClips(fx));
    // Switched off last, once the sprite and animator are in place; showing the effect is then
    // just a matter of activating the object.
    o->set_active(false);
    return o;
}

}  // namespace

namespace board_visuals {

std::string PanelFaceArt(int level) {
    char name[32];
    // Level 3 gives "board/pnl_face_03", and 20 is clamped to "board/pnl_face_14". The clamp also
    // keeps the number at two digits, so the name fits the buffer.
    std::snprintf(name, sizeof name, "board/pnl_face_%02d", std::clamp(level, kMinLevel, kMaxLevel));
    return name;
}

std::string StageBackgroundArt(int stage_index) {
    // Index 0 gives "board/bg_stage1"; 7 is clamped to 4 and gives "board/bg_stage5".
    return "board/bg_stage" + std::to_string(std::clamp(stage_index, 0, 4) + 1);
}

std::vector<std::string> BoardArtNames() {
    std::vector<std::string> names;
    for (int level = kMinLevel; level <= kMaxLevel; ++level)
        names.push_back(PanelFaceArt(level));
    // These names are repeated by hand from the code that draws them, so a new sprite has to be
    // added here as well. Faces and backgrounds come from the helpers and follow them by
    // themselves.
    for (const char* n : {"board/pnl_base", "board/cell", "board/frame", "board/cat_l", "board/cat_r",
                          "board/cat_jump_l", "board/cat_jump_r", "board/cat_blink_l", "board/cat_blink_r",
                          "board/cat_effect", "board/fx_clean", "board/fx_change", "board/fx_lvup", "board/fx_result"})
        names.emplace_back(n);
    for (int stage = 0; stage < 5; ++stage)
        names.push_back(StageBackgroundArt(stage));
    return names;
}

}  // namespace board_visuals

PanelVisual BuildPanelVisual(rt::World& world, rt::Object* panel_root, int level) {
    PanelVisual v;
    v.level = level;
    // Without a root only the level is filled in and no parts are created.
    if (!panel_root) return v;
    rt::Object* view = upright_view(world, panel_root);
    v.view = view;

    rt::Object* base = child(world, view, "Base", {0, 0, kBaseZ});
    v.base = base;
    v.base_sprite = sprite(base, "board/pnl_base", kPanelArtSize);
    v.base_anim = base->add<rt::Animator>(PanelBaseController());
    base->add<CalmClips>(CalmPanelClips());

    rt::Object* face = child(world, view, "Face", {0, 0, kFaceZ});
    v.face = face;
    v.face_sprite = sprite(face, PanelFaceArt(level), kPanelArtSize);
    v.face_anim = face->add<rt::Animator>(PanelFaceController());
    face->add<CalmClips>(CalmPanelClips());

    // The animator sits on Cat while the sprites hang further down, on Body and Blink.
    // SetCatFacing finds the blink from Cat through board_anim::kCatBlink, so these names and
    // their nesting must stay in step with it.
    rt::Object* cat = child(world, view, "Cat", {0, kCatSeatY, kCatZ});
    rt::Object* hop = child(world, cat, "Hop", {0, 0, 0});
    rt::Object* body = child(world, hop, "Body", {0, 0, 0});
    rt::Object* blink = child(world, body, "Blink", {0, 0, -0.001f});
    // The cat stands on its paws: scaling and leaning keep its feet in place.
    auto* body_sprite = sprite(body, "board/cat_l", kCatSize);
    body_sprite->pivot = {0.5f, 0.04f};
    auto* blink_sprite = sprite(blink, "board/cat_blink_l", kCatSize);
    // Same pivot and size as the body, so the closed eyes stay over the open ones however the cat
    // is scaled or leaned.
    blink_sprite->pivot = {0.5f, 0.04f};
    // Fully transparent rather than inactive: the cat starts with open eyes, and raising the alpha
    // is enough to blink.
    blink_sprite->color.a = 0.0f;
    v.cat = cat;
    v.cat_sprite = body_sprite;
    v.cat_anim = cat->add<rt::Animator>(PanelCatController());
    cat->add<CalmClips>(CalmCatClips());
    cat->set_active(false);

    v.clean = effect(world, view, "FxClean", "board/fx_clean", board_anim::BoardFx::Clean);
    v.change = effect(world, view, "FxChange", "board/fx_change", board_anim::BoardFx::Change);
    v.lvup = effect(world, view, "FxLvUp", "board/fx_lvup", board_anim::BoardFx::LvUp);
    v.result = effect(world, view, "FxResult", "board/fx_result", board_anim::BoardFx::Result);
    return v;
}

// Adds a new animator on every call, so call it once per object. A null object gives null.
rt::Animator* BuildDummyAnimator(rt::Object* obj) {
    if (!obj) return nullptr;
    return obj->add<rt::Animator>(BoardPhaseController());
}

rt::Object* BuildCatEffectVisual(rt::Object* effect_root) {
    if (!effect_root || !effect_root->world()) return nullptr;
    rt::World& world = *effect_root->world();
    rt::Object* view = upright_view(world, effect_root);
    // The height is the seat plus 42% of the cat's size: 0.18 + 0.85 * 0.42 = 0.537 above the
    // panel's centre.
    rt::Object* glow = child(world, view, "Glow", {0, kCatSeatY + kCatSize * 0.42f, 0});
    sprite(glow, "board/cat_effect", kCatEffectSize);
    glow->add<rt::Animator>(BoardFxController(board_anim::BoardFx::CatEffect));
    glow->add<CalmClips>(CalmFxClips(board_anim::BoardFx::CatEffect));
    return glow;
}

void SetCatFacing(const PanelVisual& visual, bool right) {
    const char* side = right ? "_r" : "_l";
    if (auto* s = visual.cat_sprite.get()) s->set_image(std::string("board/cat") + side);
    if (rt::Object* cat = visual.cat.get()) {
        // PanelVisual holds no handle for the blink, so it is looked up from the cat. Body and
        // blink must change together, or the closed eyes would face the other way.
        if (rt::Object* blink = cat->find(board_anim::kCatBlink)) {
            if (auto* s = blink->get<rt::SpriteRenderer>()) s->set_image(std::string("board/cat_blink") + side);
        }
    }
}

// Judges by the image now on the body sprite; a missing sprite counts as not facing right.
bool CatFacesRight(const PanelVisual& visual) {
    const auto* s = visual.cat_sprite.get();
    return s && s->image() == "board/cat_r";
}
