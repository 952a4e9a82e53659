// The board's animation state machines: panel face and base, the riding cat,
// the board's shared phase and the little effect objects.
//
// Controllers are built once and shared by every panel. The trigger and state
// names below are what the panel pieces and the board manager talk to:
//
//   face / base, layer "Base Layer" (entry "ani_pnl_ST", the panel at rest):
//     "IN"            -> ani_pnl_IN (pop-in)        -> ani_pnl_LP (idle loop)
//     "Marge"         -> ani_pnl_marge (bounce)     -> ani_pnl_LP
//     "skill_lup_in"  -> ani_pnl_skl_lup_IN         -> ani_pnl_LP
//     "Result"        -> ani_pnl_result (flash)     -> ani_pnl_LP
//     "skill_bac_out" -> ani_pnl_skl_bac_OUT   (stays; normalized time passes 1 at its end)
//     "skill_cng"     -> ani_pnl_skl_cng_OUT   (stays)
//     "skill_blm"     -> ani_pnl_skl_blm       (stays)
//     "skill_lup_out" -> ani_pnl_skl_lup_OUT   (stays)
//   face / base, layer "Tex Layer": ani_pnl_tex_LP, a gentle float, one phase long.
//
//   cat, layer "Base Layer" (entry "ani_cat_ST", sitting as the sprite stands):
//     "IN_L" / "IN_R" -> ani_cat_IN_L / _R (jump on) -> ani_cat_LP_L / _R
//     "L" / "R"       -> ani_cat_SW_L / _R (sway)    -> ani_cat_LP_L / _R
//     "OUT"           -> ani_cat_OUT (jump off; ends invisible and stays)
//   cat, layer "Tex Layer": ani_cat_tex_LP playing the dance clip "ani_cat_dance_0"
//     (breathing and blinking, one phase long); CatDanceClip(1) and (2) are livelier
//     replacements for Animator::override_clip.
//
// Every trigger can be taken from any state, so no trigger is left pending.
#pragma once

#include <memory>

#include "data/motion_setting.h"
#include "runtime/anim/animator.h"

namespace board_anim {

// Length of one shared phase: the board's phase animator and every "Tex Layer"
// clip loop over this many seconds, so a layer replayed at the board's phase
// stays in step with it.
constexpr float kPhaseSeconds = 2.0f;

// Layers.
inline constexpr const char* kBaseLayer = "Base Layer";
inline constexpr const char* kTexLayer = "Tex Layer";

// Panel states (short names; the full name is "Base Layer.<name>").
inline constexpr const char* kPnlRest = "ani_pnl_ST";
inline constexpr const char* kPnlIn = "ani_pnl_IN";
inline constexpr const char* kPnlLoop = "ani_pnl_LP";
inline constexpr const char* kPnlMarge = "ani_pnl_marge";
inline constexpr const char* kPnlLvUpIn = "ani_pnl_skl_lup_IN";
inline constexpr const char* kPnlResult = "ani_pnl_result";
inline constexpr const char* kPnlBackOut = "ani_pnl_skl_bac_OUT";
inline constexpr const char* kPnlChangeOut = "ani_pnl_skl_cng_OUT";
inline constexpr const char* kPnlBloom = "ani_pnl_skl_blm";
inline constexpr const char* kPnlLvUpOut = "ani_pnl_skl_lup_OUT";
inline constexpr const char* kPnlTexLoop = "ani_pnl_tex_LP";

// Cat states.
inline constexpr const char* kCatRest = "ani_cat_ST";
inline constexpr const char* kCatInL = "ani_cat_IN_L";
inline constexpr const char* kCatInR = "ani_cat_IN_R";
inline constexpr const char* kCatLoopL = "ani_cat_LP_L";
inline constexpr const char* kCatLoopR = "ani_cat_LP_R";
inline constexpr const char* kCatSwayL = "ani_cat_SW_L";
inline constexpr const char* kCatSwayR = "ani_cat_SW_R";
inline constexpr const char* kCatOut = "ani_cat_OUT";
inline constexpr const char* kCatTexLoop = "ani_cat_tex_LP";
inline constexpr const char* kCatDance0 = "ani_cat_dance_0";

// The phase animator's state.
inline constexpr const char* kPhaseLoop = "ani_phase_LP";

// Object names the clips drive, below the animated object.
inline constexpr const char* kCatHop = "Hop";               // the cat's jumps and sways
inline constexpr const char* kCatBody = "Hop/Body";         // the cat sprite
inline constexpr const char* kCatBlink = "Hop/Body/Blink";  // closed eyes laid over it

enum class BoardFx { Clean, Change, LvUp, Result, CatEffect };

}  // namespace board_anim

std::shared_ptr<const rt::AnimatorController> PanelFaceController();
std::shared_ptr<const rt::AnimatorController> PanelBaseController();
std::shared_ptr<const rt::AnimatorController> PanelCatController();
// One looping state on "Tex Layer", kPhaseSeconds long: the board's shared phase.
std::shared_ptr<const rt::AnimatorController> BoardPhaseController();
// A single-layer controller playing the effect while its object is active (it
// restarts each time the object is switched on).
std::shared_ptr<const rt::AnimatorController> BoardFxController(board_anim::BoardFx fx);
// The riding cat's three idle dances: 0 calm (the controller's own), 1 bouncy,
// 2 swaying with closed eyes. Out of range gives the calm one.
std::shared_ptr<const rt::AnimationClip> CatDanceClip(int index);

// The calm stand-ins of the clips above for reduced motion (CalmClips): of the same lengths, they
// only fade. A panel fades in where it pops or bounces and fades out where it spins or blooms
// away, and its face no longer floats; the cat fades in and out in its seat instead of jumping;
// the effects stand still.
const CalmClips::Swaps& CalmPanelClips();
const CalmClips::Swaps& CalmCatClips();
const CalmClips::Swaps& CalmFxClips(board_anim::BoardFx fx);
