#include "windows/window_kit.h"

#include <algorithm>

#include "runtime/object.h"
#include "runtime/world.h"
#include "shell/text_manager.h"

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
    return rt::Color::white();
}

namespace {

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

void UiTextFit::on_late_step(float /*dt*/) {
    auto* text = object()->get<rt::UiText>();
    if (!text || !text->rect()) return;
    if (base_px <= 0.0f) base_px = text->font_px;
    text->font_px = base_px;
    const float need = text->preferred_size().x;
    const float room = text->rect()->size.x;
    if (need > room && need > 0.0f) text->font_px = base_px * std::max(min_scale, room / need);
}

void FitWidth(rt::UiText* text) {
    if (text && !text->object()->get<UiTextFit>()) text->object()->add<UiTextFit>();
}

void UiRowLayout::Arrange() const {
    std::vector<rt::Object*> shown;
    for (rt::Object* c : object()->children()) {
        if (c->active_self() && !c->destroying()) shown.push_back(c);
    }
    if (shown.empty()) return;
    std::vector<float> sizes;
    float total = 0.0f;
    for (rt::Object* c : shown) {
        sizes.push_back(ChildExtent(*c, vertical));
        total += sizes.back();
    }
    total += spacing * static_cast<float>(shown.size() - 1);
    float at = -total * 0.5f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const float centre = at + sizes[i] * 0.5f;
        const rt::Vec3 p = shown[i]->local_position();
        shown[i]->set_local_position(vertical ? rt::Vec3{p.x, -centre, p.z} : rt::Vec3{centre, p.y, p.z});
        at += sizes[i] + spacing;
    }
}

rt::UiText* MakeText(rt::Object* parent, const std::string& name, const std::string& text, float font_px, rt::Vec2 size,
                     rt::Vec2 pos, bool bold, bool wrap, rt::HAlign halign) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    o->add<rt::UiRect>(size);
    auto* t = o->add<rt::UiText>(text, font_px);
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
    return b;
}

rt::Object* MakeRow(rt::Object* parent, const std::string& name, rt::Vec2 pos, bool vertical, float spacing) {
    rt::Object* row = parent->create_child(name);
    row->set_local_position({pos.x, pos.y, 0});
    row->add<rt::UiRect>(rt::Vec2{kPanelWidth, 120});
    auto* layout = row->add<UiRowLayout>();
    layout->vertical = vertical;
    layout->spacing = spacing;
    return row;
}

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

    // A soft shadow: the frame's own art, darkened and set a little lower.
    const float mid = std::max(0.0f, height - 196.0f);
    const struct {
        const char* art;
        float h;
        float y;
    } slices[] = {{"ui/panel_top", 100.0f, height * 0.5f - 50.0f},
                  {"ui/panel_mid", mid + 4.0f, 0.0f},
                  {"ui/panel_bot", 100.0f, -height * 0.5f + 50.0f}};
    rt::Object* shadow = f.panel->create_child("Shadow");
    shadow->set_local_position({0, -12, 0});
    for (const auto& s : slices) {
        auto* img = MakeImage(shadow, "Slice", s.art, {kPanelWidth, s.h}, {0, s.y});
        img->color = rt::Color(0.3f, 0.18f, 0.14f, 0.13f);
    }
    rt::Object* body = f.panel->create_child("Frame");
    for (const auto& s : slices)
        MakeImage(body, "Slice", s.art, {kPanelWidth, s.h}, {0, s.y});
    // The frame catches touches so taps on the panel never reach the backdrop.
    for (rt::Object* c : body->children())
        c->get<rt::UiImage>()->raycast_target = true;

    if (withTitle) {
        rt::Object* plate = f.panel->create_child("TitlePlate");
        plate->set_local_position({0, height * 0.5f - 8.0f, 0});
        plate->add<rt::UiRect>(rt::Vec2{560, 100});
        plate->add<rt::UiImage>("ui/title_plate")->raycast_target = false;
        f.title = MakeText(plate, "Title", "", 42.0f, {500, 80}, {0, 2}, true, false);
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
    return f;
}

}  // namespace window_kit
