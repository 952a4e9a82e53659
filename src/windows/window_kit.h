// The look shared by every window: a rounded warm panel with a pink title plate, a
// round close button and pill buttons tinted by their role, plus the small layout
// helpers the window templates are built from.
#pragma once

#include <string>

#include "runtime/handle.h"
#include "runtime/ui/button.h"
#include "runtime/ui/image.h"
#include "runtime/ui/text.h"

namespace window_kit {

inline constexpr rt::Color kInk = rt::Color::rgb(0x5b3f3c);
inline constexpr float kPanelWidth = 720.0f;
// Windows are drawn above every screen canvas.
inline constexpr int kWindowOrder = 1000;

enum class BtnRole { Ok, Cancel, Back, Ads, Home, Reset, End };
rt::Color RoleColor(BtnRole role);

// Lays out the active children of its object in a centred row (or column), text
// children at the width they need. Runs every late step, so hidden buttons close up.
class UiRowLayout : public rt::Component {
public:
    bool vertical = false;
    float spacing = 24.0f;
    // Laid out from the first picture on, so a window is tapped where it is drawn.
    void on_start() override { Arrange(); }
    void on_late_step(float dt) override;
    // Arranges now (templates call it once so the first frame is laid out too).
    void Arrange() const;
};

// Shrinks a one-line text until it fits its rectangle's width (down to min_scale of
// its size, and never below rt::kMinReadablePx), so long labels in some languages stay
// inside their buttons; a label that still does not fit wraps onto a second line.
class UiTextFit : public rt::Component {
public:
    float base_px = 0.0f;
    float min_scale = 0.55f;
    float floor_px = rt::kMinReadablePx;  // the smallest it may become, in its own pixels
    void on_start() override;
    void on_late_step(float dt) override;

private:
    bool wrap_ = false;  // the text wraps of itself: nothing to fit
};

// The smallest font size that stays readable for a text placed under `parent`, whose
// containers may be drawn smaller than the canvas (a window too tall for the screen).
// MakeText never goes below it, and a fitted text never shrinks below it.
float ReadablePxUnder(const rt::Object* parent);
// A mark on a button while it cannot be used, so that its greyed look is not the only sign.
class UiUnavailableMark : public rt::Component {
public:
    rt::Handle<rt::Button> button;
    rt::Handle<rt::Object> mark;
    void on_start() override { Show(); }
    void on_late_step(float /*dt*/) override { Show(); }

private:
    void Show();
};

rt::UiText* MakeText(rt::Object* parent, const std::string& name, const std::string& text, float font_px, rt::Vec2 size,
                     rt::Vec2 pos, bool bold = false, bool wrap = true, rt::HAlign halign = rt::HAlign::Center);
rt::UiImage* MakeImage(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 size,
                       rt::Vec2 pos);
// A button inside its own group object "<name>Group" (requests hide the group).
rt::Button* MakeButton(rt::Object* parent, const std::string& name, const std::string& label, BtnRole role,
                       bool wide = false, rt::Vec2 pos = {0, 0});
// Adds a UiTextFit to a one-line text.
void FitWidth(rt::UiText* text);
// A row (or column) of buttons at `pos`.
rt::Object* MakeRow(rt::Object* parent, const std::string& name, rt::Vec2 pos, bool vertical = false,
                    float spacing = 28.0f);

// The art of a window panel `height` tall, centred at `pos`: a top and a bottom slice and,
// over them, a middle slice that reaches well into their straight parts. The edge rows of a
// stretched slice pick up colour from its far edge at many scales; here the only edge rows that
// show are the middle slice's, which is the same all the way down, so no seam crosses the
// panel. Returns the object holding the slices.
rt::Object* MakePanelArt(rt::Object* parent, const std::string& name, float height, rt::Vec2 pos = {0, 0});

// The plate behind a window's title. It is drawn only while its title has something to show,
// so a window opened without a title has no empty plate.
class UiTitlePlate : public rt::UiImage {
public:
    using rt::UiImage::UiImage;
    rt::Handle<rt::UiText> title;
    bool shows() const;
    void collect_draw(rt::DrawCollector& out) const override;
    // A title that takes two lines (a long one in some languages) gets a taller plate.
    void on_late_step(float dt) override;
};

// The window's object tree: a root with its canvas, the panel that pops open, the
// title on its plate and the close button.
struct Frame {
    rt::Object* root = nullptr;
    rt::Canvas* canvas = nullptr;
    rt::Object* panel = nullptr;
    float height = 0.0f;
    rt::UiText* title = nullptr;
    rt::Button* close = nullptr;
};
Frame MakeFrame(rt::Object* parent, rt::World& world, const std::string& name, float height, bool withTitle = true,
                bool withClose = true, float y = 0.0f);

}  // namespace window_kit
