// The visual parts of a board panel, built in code: the face, its plinth, the
// riding cat and the effect objects, with their sprites and animators.
//
// Layout under a panel root (world units; the camera looks along +z, so a
// smaller z is nearer the viewer):
//
//   panel_root
//     View            kept upright on screen whatever the board's rotation
//       Base          "board/pnl_base", z 0
//       Face          "board/pnl_face_NN", z -0.01
//       Cat           inactive until the panel carries the cat, z -0.03
//         Hop         jumps and sways (driven by the cat animator)
//           Body      the cat sprite ("board/cat_l" / "board/cat_r")
//             Blink   closed eyes laid over the body now and then
//       FxClean, FxChange, FxLvUp, FxResult   inactive, z -0.05
//
// The face art is a rounded diamond whose sides are one world unit long: the
// board stands on a corner, so the tiles show as diamonds with their emblem and
// number upright. The sprites are kPanelArtSize square.
#pragma once

#include <string>
#include <vector>

#include "runtime/anim/animator.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"
#include "runtime/world.h"

namespace board_visuals {

constexpr int kMinLevel = 1;
constexpr int kMaxLevel = 14;
constexpr float kPanelArtSize = 1.41421356f;  // square sprite holding the unit diamond
constexpr float kCellPitch = 1.1f;            // centre to centre along a board side
constexpr float kCellSize = 1.0f;             // "board/cell", square, turned with the board
constexpr float kFrameSize = 4.9f;            // "board/frame", square; its floor spans the middle 4.5
constexpr float kCatSize = 0.85f;
constexpr float kCatSeatY = 0.18f;  // where the cat's paws rest, above the panel's centre
constexpr float kFxSize = 1.5f;
constexpr float kCatEffectSize = 1.35f;
constexpr float kBaseZ = 0.0f;
constexpr float kFaceZ = -0.01f;
constexpr float kCatZ = -0.03f;
constexpr float kFxZ = -0.05f;

// "board/pnl_face_01" ... "board/pnl_face_14"; the level is clamped to 1 ... 14.
std::string PanelFaceArt(int level);
// "board/bg_stage1" ... "board/bg_stage5" for stage index 0 ... 4 (clamped).
std::string StageBackgroundArt(int stage_index);
// Every art name the board's code draws.
std::vector<std::string> BoardArtNames();

}  // namespace board_visuals

struct PanelVisual {
    int level = 0;
    rt::Handle<rt::Object> view;

    rt::Handle<rt::Object> face;
    rt::Handle<rt::SpriteRenderer> face_sprite;
    rt::Handle<rt::Animator> face_anim;

    rt::Handle<rt::Object> base;
    rt::Handle<rt::SpriteRenderer> base_sprite;
    rt::Handle<rt::Animator> base_anim;

    rt::Handle<rt::Object> cat;  // inactive at creation
    rt::Handle<rt::SpriteRenderer> cat_sprite;
    rt::Handle<rt::Animator> cat_anim;

    rt::Handle<rt::Object> clean;  // effects, inactive at creation
    rt::Handle<rt::Object> change;
    rt::Handle<rt::Object> lvup;
    rt::Handle<rt::Object> result;
};

// Creates the parts under panel_root for a panel of `level`. Call it once the
// root sits under its parent; the View keeps itself upright from then on.
PanelVisual BuildPanelVisual(rt::World& world, rt::Object* panel_root, int level);

// The board's shared phase: an animator whose "Tex Layer" loops one phase.
rt::Animator* BuildDummyAnimator(rt::Object* obj);

// The glow that follows the cat: an upright child of effect_root, centred on
// where the cat sits when effect_root stands on the cat's panel.
rt::Object* BuildCatEffectVisual(rt::Object* effect_root);

// Turns the cat sprite (and its blink) to face right or left, for showing the
// cat without its entry animation. The animations set the facing themselves.
void SetCatFacing(const PanelVisual& visual, bool right);
bool CatFacesRight(const PanelVisual& visual);
