/*
 * Builds the object trees that windows are made of, and runs the small components that keep them
 * laid out. MakeFrame creates the root, canvas and panel; the other builders hang texts, images,
 * buttons and rows below a parent. Order matters, because readable font sizes are worked out from
 * the parents' scales at the moment of the call, so a panel must be scaled before text is put
 * under it. Later steps refit labels, rows, title plates and unavailable marks from their current
 * state.
 */
#include "windows/window_kit.h"

#include <algorithm>

#include "base/text_manager.h"
#include "runtime/object.h"
#include "runtime/world.h"

namespace window_kit {

rt::Color RoleColor(BtnRole role) {
    switch (role) {
        case BtnRole::Ok:
            return rt::Color::rgb(0xa3e09a);
        case BtnRole::Cancel:
            return rt::Color::rgb(0xf3ece4);
        case BtnRole::Back:
            return rt::Color::rgb(0xa9d8f5);
        case BtnRole::Ads:
            return rt::Color::rgb(0xffd66e);
        case BtnRole::Home:
            return rt::Color::rgb(0xb6dcf7);
        case BtnRole::Reset:
            return rt::Color::rgb(0xffc79a);
        case BtnRole::End:
            return rt::Color::rgb(0xf9aeb0);
    }
    // Each enumerator returns above; a role added without a case of its own would end up white.
    return rt::Color::white();
}

namespace {

// Measures a child along the layout axis. In a row, a one-line text first has its rectangle set to
// its preferred width plus 4. A child without a rectangle counts as 0 but still takes its share of
// spacing.
float ChildExtent(rt::Object& child, bool vertical) {
    if (auto* text = child.get<rt::UiText>()) {
        if (!vertical && !text->wrap) {
            const rt::Vec2 need = text->preferred_size();
            text->rect()->size.x = need.x + 4.0f;
        }
    }
    auto* rect = child.get<rt::UiRect>();
    if (!rect) return 0.0f;
    return vertical ? rect->size.y : rect->size.x;
}

}  // namespace

void UiRowLayout::on_late_step(float /*dt*/) {
    Arrange();
}

void UiTextFit::on_start() {
    const auto* text = object()->get<rt::UiText>();
    // Read once before any fitting, since on_late_step turns wrap on by itself and a later read
    // would take that for the text's own setting.
    wrap_ = text && text->wrap;
}

void UiTextFit::on_late_step(float /*dt*/) {
    auto* text = object()->get<rt::UiText>();
    if (!text || !text->rect()) return;
    // Every pass restarts from the base size, so shrinking does not add up and a label that gets
    // shorter grows back. Once the base is set, a font size written from outside is overwritten;
    // change base_px instead.
    if (base_px <= 0.0f) base_px = text->font_px;
    text->font_px = base_px;
    text->wrap = wrap_;
    if (wrap_) return;
    const float need = text->preferred_size().x;
    const float room = text->rect()->size.x;
    // The second test keeps a zero width out of the division below.
    if (need <= room || need <= 0.0f) return;
    // Never below what stays readable: past that the text takes a second line instead.
    const float smallest = std::min(base_px, std::max(base_px * min_scale, floor_px));
    text->font_px = std::max(smallest, base_px * room / need);
    // Carrying on with base 40 and floor 30: a need of 300 in a room of 200 asks for 26.7, is held
    // at 30, is still about 225 wide, and so wraps.
    if (text->preferred_size().x > room) text->wrap = true;
}

// Polled at the start and on every late step, so code that switches the button on or off need not
// touch the mark.
void UiUnavailableMark::Show() {
    rt::Object* m = mark.get();
    const rt::Button* b = button.get();
    if (m && b) m->set_active(!b->interactable());
}

void FitWidth(rt::UiText* text) {
    if (!text || text->object()->get<UiTextFit>()) return;
    // The floor is taken once, from the scales above the text now; rescaling a parent later does
    // not update it.
    text->object()->add<UiTextFit>()->floor_px = ReadablePxUnder(text->object()->parent());
}

void UiRowLayout::Arrange() const {
    std::vector<rt::Object*> shown;
    for (rt::Object* c : object()->children()) {
        if (c->active_self() && !c->destroying()) shown.push_back(c);
    }
    // This also guards size() - 1 below, which is unsigned and would wrap around for an empty
    // list.
    if (shown.empty()) return;
    std::vector<float> sizes;
    float total = 0.0f;
    for (rt::Object* c : shown) {
        sizes.push_back(ChildExtent(*c, vertical));
        total += sizes.back();
    }
    total += spacing * static_cast<float>(shown.size() - 1);
    // Two buttons 300 wide with spacing 28 total 628, so the run starts at -314 and the centres
    // land at -164 and 164.
    float at = -total * 0.5f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const float centre = at + sizes[i] * 0.5f;
        const rt::Vec3 p = shown[i]->local_position();
        // Only the layout axis changes. Y grows upward, so a column negates the offset to put its
        // first child on top.
        shown[i]->set_local_position(vertical ? rt::Vec3{p.x, -centre, p.z} : rt::Vec3{centre, p.y, p.z});
        at += sizes[i] + spacing;
    }
}

float ReadablePxUnder(const rt::Object* parent) {
    float scale = 1.0f;
    // Multiplies the vertical scales up to, but not including, the nearest object with a canvas.
    // Under a panel scaled to 0.8 the result is 1.25 times the minimum; a product of zero or less
    // falls back to the plain minimum.
    for (const rt::Object* o = parent; o && !o->get<rt::Canvas>(); o = o->parent())
        scale *= o->local_scale().y;
    return scale > 0.0f ? rt::kMinReadablePx / scale : rt::kMinReadablePx;
}

rt::UiText* MakeText(rt::Object* parent, const std::string& name, const std::string& text, float font_px, rt::Vec2 size,
                     rt::Vec2 pos, bool bold, bool wrap, rt::HAlign halign) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    o->add<rt::UiRect>(size);
    auto* t = o->add<rt::UiText>(text, std::max(font_px, ReadablePxUnder(parent)));
    t->color = kInk;
    t->bold = bold;
    t->wrap = wrap;
    t->halign = halign;
    t->raycast_target = false;
    t->face = TextManager::FontFaceFor(TextManager::CurrentLanguage());
    return t;
}

rt::UiImage* MakeImage(rt::Object* parent, const std::string& name, const std::string& art, rt::Vec2 size,
                       rt::Vec2 pos) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    o->add<rt::UiRect>(size);
    auto* img = o->add<rt::UiImage>(art);
    img->raycast_target = false;
    return img;
}

rt::Button* MakeButton(rt::Object* parent, const std::string& name, const std::string& label, BtnRole role, bool wide,
                       rt::Vec2 pos) {
    const rt::Vec2 size = wide ? rt::Vec2{560, 112} : rt::Vec2{300, 112};
    rt::Object* group = parent->create_child(name + "Group");
    group->set_local_position({pos.x, pos.y, 0});
    group->add<rt::UiRect>(size);
    rt::Object* o = group->create_child(name);
    o->add<rt::UiRect>(size);
    auto* img = o->add<rt::UiImage>(wide ? "ui/btn_wide" : "ui/btn");
    img->color = RoleColor(role);
    auto* b = o->add<rt::Button>();
    b->colors.highlighted = rt::Color(1.0f, 0.98f, 0.95f, 1);
    b->colors.pressed = rt::Color(0.86f, 0.83f, 0.8f, 1);
    b->colors.disabled = rt::Color(0.72f, 0.72f, 0.72f, 0.75f);
    b->colors.fade_duration = 0.06f;
    FitWidth(MakeText(o, "Label", label, 38.0f, {size.x - 48.0f, 80.0f}, {0, 6}, true, false));
    // On a 300 wide button the mark is centred at x 128, so its right edge meets the button's at
    // 150.
    rt::UiImage* mark = MakeImage(o, "Unavailable", "ui/unavailable_mark", {44, 44}, {size.x * 0.5f - 22.0f, 38.0f});
    mark->object()->set_active(false);
    auto* cue = o->add<UiUnavailableMark>();
    cue->button = b;
    cue->mark = mark->object();
    return b;
}

rt::Object* MakeRow(rt::Object* parent, const std::string& name, rt::Vec2 pos, bool vertical, float spacing) {
    rt::Object* row = parent->create_child(name);
    row->set_local_position({pos.x, pos.y, 0});
    // Arrange does not read this size: children are centred on the row's origin and may reach past
    // it.
    row->add<rt::UiRect>(rt::Vec2{kPanelWidth, 120});
    auto* layout = row->add<UiRowLayout>();
    layout->vertical = vertical;
    layout->spacing = spacing;
    return row;
}

rt::Object* MakePanelArt(rt::Object* parent, const std::string& name, float height, rt::Vec2 pos) {
    // The top and bottom slices are 100 tall and straight for the 34 nearest the middle. The
    // middle slice is drawn last and reaches 24 over each of them, so it hides their inner edge
    // rows and stops short of their rounded corners. Its own edge rows are harmless: it is the
    // same all the way down.
    constexpr float kCap = 100.0f;
    constexpr float kTuck = 24.0f;
    rt::Object* art = parent->create_child(name);
    art->set_local_position({pos.x, pos.y, 0});
    // A height of 600 gives 400 + 48 = 448, so the middle slice reaches 24 over each cap. Below a
    // height of 200 the first term stays 0 and the slice keeps 48.
    const float mid = std::max(0.0f, height - 2.0f * kCap) + 2.0f * kTuck;
    MakeImage(art, "Slice", "ui/panel_top", {kPanelWidth, kCap}, {0, height * 0.5f - kCap * 0.5f});
    MakeImage(art, "Slice", "ui/panel_bot", {kPanelWidth, kCap}, {0, -height * 0.5f + kCap * 0.5f});
    MakeImage(art, "Slice", "ui/panel_mid", {kPanelWidth, mid}, {0, 0});
    return art;
}

bool UiTitlePlate::shows() const {
    const rt::UiText* t = title.get();
    // A plate with no live title is drawn; only a title that is empty or all whitespace hides it.
    if (!t) return true;
    return t->text().find_first_not_of(" \t\r\n") != std::string::npos;
}

void UiTitlePlate::collect_draw(rt::DrawCollector& out) const {
    if (shows()) rt::UiImage::collect_draw(out);
}

void UiTitlePlate::on_late_step(float /*dt*/) {
    rt::UiText* t = title.get();
    if (!t || !t->rect() || !rect()) return;
    constexpr float kPlate = 100.0f;
    constexpr float kLine = 80.0f;
    // Both heights are worked out anew from the constants, so a plate that grew returns to 100
    // once its title fits one line. A wrapped title needing 110 gets a plate of 134.
    const float need = t->wrap ? t->preferred_size().y : 0.0f;
    t->rect()->size.y = std::max(kLine, need);
    rect()->size.y = std::max(kPlate, need + 24.0f);
}

namespace {

// The banner's strip covers the bottom of the screen (about 265 reference pixels on a phone
// screen); a centred panel that would reach into it is lifted, and one too tall for the room
// left is drawn a little smaller, its title plate still on the screen.
void FitAboveBannerStrip(rt::Object& panel, float height, bool withTitle) {
    constexpr float kRoomTop = 896.0f - 20.0f;
    constexpr float kRoomBottom = -896.0f + 275.0f;
    const float above = height * 0.5f + (withTitle ? 42.0f : 0.0f);
    const float below = height * 0.5f + 12.0f;  // the shadow hangs a little lower
    // The room's bottom is at -621, so panels up to 1218 tall stay centred at full size.
    if (-below >= kRoomBottom) return;
    const float scale = std::min(1.0f, (kRoomTop - kRoomBottom) / (above + below));
    // A height of 1300 with a title has 662 below its centre and moves up by 41 at full scale. At
    // 1500 the extents 792 and 762 exceed the room of 1497, so the scale is about 0.963 and the
    // centre about 113.
    panel.set_local_position({0, kRoomBottom + below * scale, 0});
    panel.set_local_scale({scale, scale, 1});
}

}  // namespace

Frame MakeFrame(rt::Object* parent, rt::World& world, const std::string& name, float height, bool withTitle,
                bool withClose, float y) {
    Frame f;
    f.root = parent ? parent->create_child(name) : world.create(name);
    f.canvas = f.root->add<rt::Canvas>();
    f.canvas->sorting_order = kWindowOrder;
    f.height = height;
    f.panel = f.root->create_child("Panel");
    f.panel->set_local_position({0, y, 0});
    f.panel->add<rt::UiRect>(rt::Vec2{kPanelWidth, height});
    // A caller that passes its own y gets neither the lift nor the scaling. This has to run before
    // the title is made, whose smallest font size depends on the panel's scale.
    if (y == 0.0f) FitAboveBannerStrip(*f.panel, height, withTitle);

    // A soft shadow: the frame's own art, darkened and set a little lower.
    rt::Object* shadow = MakePanelArt(f.panel, "Shadow", height, {0, -12});
    for (rt::Object* c : shadow->children())
        c->get<rt::UiImage>()->color = rt::Color(0.3f, 0.18f, 0.14f, 0.13f);
    rt::Object* body = MakePanelArt(f.panel, "Frame", height);
    // The frame catches touches so taps on the panel never reach the backdrop.
    for (rt::Object* c : body->children())
        c->get<rt::UiImage>()->raycast_target = true;

    if (withTitle) {
        rt::Object* plate = f.panel->create_child("TitlePlate");
        plate->set_local_position({0, height * 0.5f - 8.0f, 0});
        plate->add<rt::UiRect>(rt::Vec2{560, 100});
        auto* image = plate->add<UiTitlePlate>("ui/title_plate");
        image->raycast_target = false;
        f.title = MakeText(plate, "Title", "", 42.0f, {500, 80}, {0, 2}, true, false);
        // The text starts out empty, so the plate is not drawn until a title is set.
        image->title = f.title;
        FitWidth(f.title);
    }
    if (withClose) {
        rt::Object* close = f.panel->create_child("BatsuButton");
        close->set_local_position({kPanelWidth * 0.5f - 26.0f, height * 0.5f - 22.0f, 0});
        close->add<rt::UiRect>(rt::Vec2{100, 100});
        close->add<rt::UiImage>("ui/close");
        auto* b = close->add<rt::Button>();
        b->colors.fade_duration = 0.06f;
        f.close = b;
    }
    // The title and close pointers stay null when those parts were not asked for.
    return f;
}

}  // namespace window_kit
