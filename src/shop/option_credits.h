// What the credits panel of the options says: who made the game, then the libraries and the fonts
// with their licences. The entries of the libraries and fonts are read from
// assets/text/credits.txt (written by tools/credits/make_credits.py from the Debian copyright
// files of the packages the game is built with); the headings come from the menu's text table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/component.h"

namespace rt {
class Object;
}

struct CreditEntry {
    enum class Kind { Library, Font };
    Kind kind = Kind::Library;
    std::string name;
    std::string text;  // paragraphs separated by empty lines
};

// The entries of a credits file ("@library NAME" / "@font NAME" lines, then their text; lines
// starting with '#' are comments). Text before the first entry is dropped.
std::vector<CreditEntry> ParseCredits(std::string_view content);
// The entries of the asset folder's credits file, read once; empty when it cannot be read.
const std::vector<CreditEntry>& SharedCredits();

// Lays the texts below its object out from the top, one under the other, each as tall as its
// text needs, and makes the object as tall as all of them (a scroll view's content).
class CreditColumn : public rt::Component {
public:
    float spacing = 18.0f;
    void on_start() override { Arrange(); }
    void on_late_step(float dt) override;
    void Arrange() const;
};

// Fills a column with the whole credits, `width` wide.
void BuildCreditTexts(rt::Object& column, float width);
