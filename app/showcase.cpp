/*
 * Builds one demo scene in code: a world-space row of animated sprites above a canvas of widgets.
 * The small helpers create a child object, place it and attach its component, and build_showcase
 * wires the results together. Pressing the button updates a counter and triggers every sprite's
 * animator, and moving the slider fills the gauge. The callbacks outlive the function that
 * installs them, so they hold handles and a shared counter instead of pointers to locals.
 */
#include "app/showcase.h"

#include <cmath>
#include <string>

#include "runtime/anim/animator.h"
#include "runtime/anim/controller.h"
#include "runtime/sprite.h"
#include "runtime/ui/ui.h"
#include "runtime/world.h"

namespace app {

namespace {

constexpr rt::Color kInk = rt::Color::rgb(0x4a3b52);
constexpr rt::Color kCream = rt::Color::rgb(0xfff6e8);
constexpr rt::Color kPeach = rt::Color::rgb(0xffc9a8);
constexpr rt::Color kMint = rt::Color::rgb(0xb8e6c9);
constexpr rt::Color kSky = rt::Color::rgb(0xb5d8f5);

// The function-local static builds the controller on the first call, and all five sprites share
// that one object. The "spin" trigger leads into the spin state from any state, and the exit time
// of 1.0 lets the 0.6 second turn play to its end before idle returns.
std::shared_ptr<const rt::AnimatorController> bobbing_controller() {
    static const auto ctrl = [] {
        // This clip loops, so both curves end on the value they start with (0 for the height, -8
        // for the rotation). Different end values would show as a jump every 1.2 seconds.
        auto bob = std::make_shared<rt::AnimationClip>("bob", 1.2f, true);
        bob->curve("", rt::AnimProperty::PositionY,
                   rt::AnimationCurve::from_points({{0.0f, 0.0f}, {0.6f, 0.25f}, {1.2f, 0.0f}}));
        bob->curve("", rt::AnimProperty::Rotation,
                   rt::AnimationCurve::from_points({{0.0f, -8.0f}, {0.6f, 8.0f}, {1.2f, -8.0f}}));
        auto spin = std::make_shared<rt::AnimationClip>("spin", 0.6f, false);
        // A full 360 degrees looks the same as 0, so the sprite ends the turn upright.
        spin->curve("", rt::AnimProperty::Rotation, rt::AnimationCurve::ease_in_out(0.0f, 0.0f, 0.6f, 360.0f));
        return rt::AnimatorController::Builder()
            .trigger("spin")
            .layer("Base Layer")
            .state("idle", bob)
            .state("spin", spin)
            .any_transition("spin")
            .when_trigger("spin")
            .transition("spin", "idle")
            .exit_time(1.0f)
            .build();
    }();
    return ctrl;
}

rt::Object* ui_box(rt::Object* parent, const std::string& name, rt::Vec2 pos, rt::Vec2 size, rt::Color color) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* img = o->add<rt::UiImage>();
    img->color = color;
    img->rect()->size = size;
    return o;
}

// Labels do not take part in raycasts, so a press on the text of a button or field reaches the
// widget underneath.
rt::UiText* ui_label(rt::Object* parent, const std::string& name, const std::string& text, rt::Vec2 pos,
                     rt::Vec2 size, float px, rt::FontFace face = rt::FontFace::Japanese) {
    rt::Object* o = parent->create_child(name);
    o->set_local_position({pos.x, pos.y, 0});
    auto* t = o->add<rt::UiText>();
    t->set_text(text);
    t->font_px = px;
    t->color = kInk;
    t->face = face;
    t->raycast_target = false;
    t->rect()->size = size;
    return t;
}

// The box's image is the area that receives the press; the label only lies over it, at the same
// size.
rt::Button* ui_button(rt::Object* parent, const std::string& name, const std::string& label, rt::Vec2 pos) {
    rt::Object* o = ui_box(parent, name, pos, {300, 96}, kPeach);
    auto* b = o->add<rt::Button>();
    ui_label(o, "Label", label, {0, 0}, {300, 96}, 36);
    return b;
}

}  // namespace

void build_showcase(rt::World& world) {
    rt::EventSystem::ensure(world);

    rt::Object* cam = world.create("Main Camera");
    auto* camera = cam->add<rt::Camera>();
    // The size is half the visible height: 2 x 8.96 = 17.92 units, which over 1792 reference
    // pixels gives 100 pixels per unit.
    camera->size = 8.96f;  // 100 px per world unit on the reference screen
    camera->background = kCream;

    // World space: a row of bobbing sprites that spin when the button is pressed.
    rt::Object* stage = world.create("Sprites");
    stage->set_local_position({0, 5.2f, 0});
    std::vector<rt::Handle<rt::Animator>> animators;
    const rt::Color tints[] = {kPeach, kMint, kSky, rt::Color::rgb(0xf5e1a4), rt::Color::rgb(0xe8c5f0)};
    for (int i = 0; i < 5; ++i) {
        rt::Object* s = stage->create_child("Sprite" + std::to_string(i));
        // The five centres are -3.2, -1.6, 0, 1.6 and 3.2, so the row is centred on the stage.
        // Sprites 1.2 wide at a spacing of 1.6 leave gaps of 0.4.
        s->set_local_position({-3.2f + 1.6f * i, 0, 0});
        auto* r = s->add<rt::SolidRect>();
        r->size = {1.2f, 1.2f};
        r->color = tints[i];
        auto* a = s->add<rt::Animator>();
        a->set_controller(bobbing_controller());
        // Each sprite starts 0.2 further into the idle clip than its left neighbour, which makes
        // the row move as a wave and not in unison.
        a->play("idle", 0, 0.2f * i);
        animators.emplace_back(a);
    }

    // Screen space: the widgets.
    rt::Object* canvas = world.create("Canvas");
    canvas->add<rt::Canvas>();
    ui_label(canvas, "Title", "Quillory runtime", {0, 760}, {760, 90}, 60)->bold = true;

    struct Line {
        const char* text;
        rt::FontFace face;
    };
    // The face is chosen per line because the scripts need different glyphs; the Latin lines use
    // the Japanese face. The loop below runs to 6 and must match the number of entries here.
    const Line hello[] = {
        {"ようこそ、こねこのパズルへ", rt::FontFace::Japanese},  {"Welcome to the kitten puzzle", rt::FontFace::Japanese},
        {"Bienvenido al puzle del gatito", rt::FontFace::Japanese}, {"아기 고양이 퍼즐에 오신 것을 환영합니다", rt::FontFace::Korean},
        {"欢迎来到小猫拼图", rt::FontFace::SimplifiedChinese},   {"歡迎來到小貓拼圖", rt::FontFace::TraditionalChinese},
    };
    for (int i = 0; i < 6; ++i) {
        // Rows are 56 high and 56 apart, from y = 200 for the first down to -80 for the sixth, so
        // they touch without overlapping.
        ui_label(canvas, "Hello" + std::to_string(i), hello[i].text, {0, 200.0f - 56.0f * i}, {760, 56}, 34,
                 hello[i].face);
    }

    auto* counter = ui_label(canvas, "Counter", "Presses: 0", {180, -240}, {360, 80}, 36);
    rt::Handle<rt::UiText> counter_h = counter;
    auto* spin = ui_button(canvas, "SpinButton", "Spin", {-200, -240});
    // The count lives on the heap and is owned by the callback, because a local int would be gone
    // by the first press.
    auto presses = std::make_shared<int>(0);
    spin->on_click.add([counter_h, presses, animators] {
        ++*presses;
        // The handle is checked on each press, so a label that no longer exists is skipped while
        // the count still goes up.
        if (auto* t = counter_h.get()) t->set_text("Presses: " + std::to_string(*presses));
        for (const auto& a : animators) {
            if (auto* an = a.get()) an->set_trigger("spin");
        }
    });

    // A radial gauge and a bar that follow the slider.
    rt::Object* gauge = ui_box(canvas, "Gauge", {-250, -420}, {150, 150}, kMint);
    auto* gauge_img = gauge->get<rt::UiImage>();
    gauge_img->fill_method = rt::FillMethod::Radial360;
    // Set by hand to the slider's starting value of 0.5, so the two agree before the slider is
    // first moved.
    gauge_img->fill_amount = 0.5f;
    gauge_img->fill_origin = 2;
    rt::Handle<rt::UiImage> gauge_h = gauge_img;

    rt::Object* slider_obj = ui_box(canvas, "Slider", {110, -420}, {460, 40}, kSky);
    rt::Object* bar = ui_box(slider_obj, "Fill", {0, 0}, {460, 40}, rt::Color::rgb(0x7fb3e0));
    bar->get<rt::UiImage>()->fill_method = rt::FillMethod::Horizontal;
    // The bar and the knob lie on top of the slider's box; without this they would catch the
    // pointer before the slider itself does.
    bar->get<rt::UiImage>()->raycast_target = false;
    rt::Object* knob = ui_box(slider_obj, "Handle", {0, 0}, {44, 64}, kInk);
    knob->get<rt::UiImage>()->raycast_target = false;
    auto* slider = slider_obj->add<rt::Slider>();
    slider->fill = bar->get<rt::UiImage>();
    slider->handle = knob;
    slider->set_value(0.5f, false);
    slider->on_value_changed.add([gauge_h](float v) {
        if (auto* g = gauge_h.get()) g->fill_amount = v;
    });

    // A toggle, a drop-down list and a text input.
    rt::Object* toggle_obj = ui_box(canvas, "Toggle", {-300, -580}, {80, 80}, kPeach);
    rt::Object* check = ui_box(toggle_obj, "Check", {0, 0}, {44, 44}, kInk);
    // The check mark covers the middle of the toggle and must let presses through to it.
    check->get<rt::UiImage>()->raycast_target = false;
    auto* toggle = toggle_obj->add<rt::Toggle>();
    toggle->checkmark = check->get<rt::UiImage>();
    toggle->set_is_on(true, false);
    ui_label(canvas, "ToggleLabel", "Sound", {-160, -580}, {180, 80}, 34);

    rt::Object* drop_obj = ui_box(canvas, "Language", {200, -580}, {320, 80}, kSky);
    auto* caption = ui_label(drop_obj, "Caption", "", {0, 0}, {320, 80}, 32);
    auto* drop = drop_obj->add<rt::Dropdown>();
    drop->caption = caption;
    drop->set_options({"日本語", "English", "Español", "한국어", "简体中文", "繁體中文"});

    rt::Object* field_obj = ui_box(canvas, "Name", {0, -720}, {620, 80}, rt::Color::white());
    auto* field_text = ui_label(field_obj, "Text", "", {0, 0}, {600, 80}, 32);
    auto* field = field_obj->add<rt::InputField>();
    field->text_component = field_text;
    field->placeholder = "Type a name...";
    field->character_limit = 16;
}

}  // namespace app
