// What the player can read on the screen now: every text drawn this frame and every number
// drawn in digit art, with the object that draws it and its size on the screen. A text's size
// is its font's em height in screen pixels; a digit's is the height of its picture, whose
// glyph fills it top to bottom.
#pragma once

#include <string>
#include <vector>

#include "runtime/math.h"

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

struct ShownText {
    std::string path;  // the object that draws it, from its root down
    std::string text;  // the text, or the digit ("7") of a digit picture
    float px = 0.0f;   // its height on the screen
    bool digit_art = false;
    rt::Rect box;  // where it is drawn, screen pixels, y down
    // A text: the size it needs and the size of its rectangle, in its own pixels.
    rt::Vec2 need;
    rt::Vec2 room;
};

// Everything readable drawn now: on the screen (and inside its clip), not fully transparent.
std::vector<ShownText> SurveyTexts(rt::World& world);

// `texts [MINPX]`: the texts on the screen, or only those drawn smaller than MINPX pixels.
void AddTextCommands(rt::World& world, AutomationDriver& driver);

}  // namespace app
