// A UI text: UTF-8 text drawn inside the element's rectangle with a font size
// in reference pixels, an alignment, optional wrapping and a font face (the
// Japanese face also covers Latin text).
#pragma once

#include <string>

#include "runtime/ui/graphic.h"

namespace rt {

// The smallest font size, in reference pixels, that layouts use for anything a player reads: on the
// smallest screen laid out for, 360 x 640, a reference pixel is 640/1792 of a screen pixel, so this
// is a little over 12 screen pixels of em height.
inline constexpr float kMinReadablePx = 34.0f;

class UiText : public UiGraphic {
public:
    UiText() = default;
    explicit UiText(std::string text, float font_px = 32.0f) : font_px(font_px), text_(std::move(text)) {}

    float font_px = 32.0f;
    HAlign halign = HAlign::Center;
    VAlign valign = VAlign::Middle;
    bool wrap = false;
    bool bold = false;
    FontFace face = FontFace::Japanese;

    void set_text(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }
    // The size the text needs, in reference pixels; wrapped to the rectangle's
    // width when wrap is on.
    Vec2 preferred_size() const;

    void collect_draw(DrawCollector& out) const override;
    void expose(Exposed& out) const override;

private:
    std::string text_;
};

}  // namespace rt
