// The window effects, synthesised: a soft bubble for a window opening, a bright
// two-note chime for OK and a low falling blip for cancel.
#pragma once

#include "runtime/clip_library.h"

inline constexpr const char* kSeWindowOpen = "se_window_open";
inline constexpr const char* kSeWindowOk = "se_window_ok";
inline constexpr const char* kSeWindowCancel = "se_window_cancel";

// Adds the builders to the library (once; later calls change nothing).
void RegisterWindowSounds(rt::ClipLibrary& library);
