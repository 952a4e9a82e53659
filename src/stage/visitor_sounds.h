// The visitors' sounds, synthesised on first use: "se_grecat" (the green cat's arrival, a bright
// little chime with a mew) and "se_ufo" (the UFO's hum, a seamless two-second loop).
#pragma once

#include "runtime/clip_library.h"

inline constexpr const char* kSE_GreCat = "se_grecat";
inline constexpr const char* kSE_Ufo = "se_ufo";

// Registers both as builders in `library` (once; a second call adds nothing).
void RegisterVisitorSounds(rt::ClipLibrary& library);
