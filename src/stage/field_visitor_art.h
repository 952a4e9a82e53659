// The stage's two visitors as they are seen: the green cat that walks in beside the board, sits
// and sways with its item in a bubble and walks off once it is collected, and the UFO that flies
// in over the board, hovers with its lights running and its beam on, and flies away by itself.
// Both are driven by animators:
//
//   green cat, layer "Base Layer" (entry "ST", out of sight):
//     "IN"  -> IN (walks in, 2.4 s) -> LP (sitting and swaying with the bubble, one board phase
//              long, looping; the stage replays it at the board's phase)
//     "OUT" -> OUT (walks off, 1.8 s; stays, its normalized time passes 1 at the end)
//   UFO, layer "Base Layer": Idl (its whole flight, 15 s at "MovingSpeed" 1; the float parameter
//     scales it, 0 holds the UFO where it is). Activating the object starts the flight again.
//
// With reduced motion the green cat fades in and out on its seat instead of walking; the UFO's
// flight stays, being what the player has to catch.
//
// The tap areas (scr_02_00_FieldPushItemObject) sit on a canvas of their own above the stage
// display and follow the visitors' bodies.
#pragma once

#include <string>

#include "runtime/anim/animator.h"
#include "runtime/handle.h"
#include "runtime/object.h"
#include "runtime/sprite.h"
#include "stage/field_push_item_object.h"

namespace rt {
class World;
}

namespace visitor_art {

inline constexpr const char* kCatIn = "IN";
inline constexpr const char* kCatLoop = "Base Layer.LP";
inline constexpr const char* kCatOut = "Base Layer.OUT";
inline constexpr const char* kUfoFlight = "Base Layer.Idl";
inline constexpr const char* kMovingSpeed = "MovingSpeed";
// The seconds of the UFO's flight at speed 1, and of the green cat's walks.
inline constexpr float kUfoFlightSeconds = 15.0f;
inline constexpr float kCatInSeconds = 2.4f;
inline constexpr float kCatOutSeconds = 1.8f;

struct Parts {
    rt::Handle<rt::Animator> m_GreCatAnimator;
    rt::Handle<rt::Animator> m_UfoAnimator;
    rt::Handle<rt::SpriteRenderer> m_GreCatItem;  // the bubble with the cat's item
    rt::Handle<scr_02_00_FieldPushItemObject> m_GreCatFicUI;
    rt::Handle<scr_02_00_FieldPushItemObject> m_UfoFicUI;
};

// Builds both visitors (inactive) under `world_parent` and their tap areas on a canvas of their
// own ("VisitorCanvas": "GreCatTap", "UfoTap").
Parts Build(rt::World& world, rt::Object* world_parent);

}  // namespace visitor_art
