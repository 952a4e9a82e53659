// Writes a surface as a PNG file, reporting every failure on the way to the disk.
#pragma once

#include <SDL.h>

#include <string>

#include "runtime/colour_vision.h"

namespace rt {

// False with `error` set when the picture could not be encoded or the file not written
// in full (a missing folder, a full disk, a device that takes nothing). A file left
// half written is removed.
bool write_png(SDL_Surface* surface, const std::string& path, std::string& error);

// Rewrites the PNG file at `path` as the given eye would see it (normal leaves it as it is).
// False with `error` set when it cannot be read or written again.
bool simulate_png_file(const std::string& path, ColourVision vision, std::string& error);

}  // namespace rt
