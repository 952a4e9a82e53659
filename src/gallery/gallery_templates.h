// The gallery's window templates, in the shared window look: the gallery window (kind "Gallery")
// with its two pages, the present window ("GalleryGetItem"), a piece panel and the movie
// background. They are registered over the plain frames of their kinds.
#pragma once

#include <string>

namespace rt {
class World;
}

// The art of a piece: "gallery/piece_<1..5|ex>_<01..14>_up" (or "_dn" for the lower half).
std::string GalleryPieceArt(int stage, int level, bool upper);
// The art of a stage's button in the gallery.
std::string GalleryStageButtonArt(int stage);

void RegisterGalleryWindowTemplates(rt::World& world);
