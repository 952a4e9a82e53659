// The board's sound effects, synthesised on first use.
#pragma once

#include <string>
#include <vector>

#include "runtime/clip_library.h"

// Registers "se_slide", "se_marge", "se_reach", "se_marge_finish" and the six
// cat voices "se_cat_0" ... "se_cat_5" as builders in `library`.
void RegisterBoardSounds(rt::ClipLibrary& library);

// The names RegisterBoardSounds adds, in that order.
std::vector<std::string> BoardSoundNames();
