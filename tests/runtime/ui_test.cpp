#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/ui.h"
#include "runtime/world.h"

using namespace rt;

namespace {

constexpr float kDt = 1.0f / 30.0f;

// A half-size screen (canvas scale 0.5), so that every mapping between
// reference pixels and the screen is exercised.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        w.device().set_screen_size({414, 896});
        es = EventSystem::ensure(w);
    }

    Object* canvas(const std::string& name, int order) {
        Object* o = w.create(name);
        o->add<Canvas>()->sorting_order = order;
        return o;
    }
    Button* button(Object* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks = nullptr) {
        Object* o = parent->create_child(name);
        o->set_local_position({pos.x, pos.y, 0});
        o->add<UiImage>()->rect()->size = size;
        auto* b = o->add<Button>();
        b->colors.fade_duration = 0.0f;
        if (clicks) b->on_click.add([clicks] { ++*clicks; });
        return b;
    }
    // Reference pixels of a canvas to y-up screen pixels.
    static Vec2 screen(Vec2 ref) { return {ref.x * 0.5f + 207.0f, ref.y * 0.5f + 448.0f}; }

    void idle() {
        w.input().begin_frame();
        w.step(kDt);
    }
    void press(Vec2 ref) {
        w.input().begin_frame();
        w.input().mouse_button(true, screen(ref));
        w.step(kDt);
    }
    void move(Vec2 ref) {
        w.input().begin_frame();
        w.input().mouse_move(screen(ref));
        w.step(kDt);
    }
    void release(Vec2 ref) {
        w.input().begin_frame();
        w.input().mouse_button(false, screen(ref));
        w.step(kDt);
    }
    void tap(Vec2 ref) {
        press(ref);
        release(ref);
    }
    void drag(Vec2 from, Vec2 to) {
        press(from);
        move({(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f});
        move(to);
        release(to);
    }
    DrawList draw() {
        DrawList list;
        build_draw_list(w, list);
        return list;
    }

    World w;
    EventSystem* es = nullptr;
};

}  // namespace

// ---- hit testing and delivery ----

using UiEvents = UiFixture;

TEST_F(UiEvents, ClickReachesOnlyTheTopmostCanvas) {
    Object* top = canvas("Top", 5);
    Object* bottom = canvas("Bottom", 0);  // later in the hierarchy, but a lower order
    int top_clicks = 0;
    int bottom_clicks = 0;
    button(top, "A", {0, 0}, {200, 200}, &top_clicks);
    button(bottom, "B", {100, 0}, {200, 200}, &bottom_clicks);

    tap({50, 0});  // both cover this point
    EXPECT_EQ(top_clicks, 1);
    EXPECT_EQ(bottom_clicks, 0);
    EXPECT_TRUE(es->pointer_over_ui());

    tap({180, 0});  // only the lower canvas's button
    EXPECT_EQ(top_clicks, 1);
    EXPECT_EQ(bottom_clicks, 1);

    tap({-300, 600});  // nothing
    EXPECT_FALSE(es->pointer_over_ui());
    EXPECT_EQ(top_clicks + bottom_clicks, 2);
}

TEST_F(UiEvents, SameCanvasLaterSiblingWinsAndChildGraphicsBubbleToTheirButton) {
    Object* c = canvas("C", 0);
    int first = 0;
    int second = 0;
    button(c, "First", {0, 0}, {200, 200}, &first);
    Button* b2 = button(c, "Second", {50, 0}, {200, 200}, &second);
    // A label on the second button catches the pointer; the click belongs to the button.
    Object* label = b2->object()->create_child("Label");
    label->set_local_position({-60, 0, 0});
    label->add<UiText>("OK")->rect()->size = {60, 60};

    tap({-10, 0});  // on the label, which overlaps both buttons
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // An inactive button is not hit: the one below gets the click.
    b2->object()->set_active(false);
    tap({-10, 0});
    EXPECT_EQ(first, 1);
}

TEST_F(UiEvents, TouchBlockerSwallowsTouchesBelowIt) {
    Object* screen_canvas = canvas("Screen", 0);
    int clicks = 0;
    button(screen_canvas, "Button", {0, 0}, {200, 200}, &clicks);
    Object* backdrop = canvas("Backdrop", 10);
    auto* blocker = backdrop->create_child("Dim")->add<TouchBlocker>(Color{0, 0, 0, 0.5f});
    int blocker_clicks = 0;
    blocker->on_click.add([&] { ++blocker_clicks; });

    tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(blocker_clicks, 1);
    EXPECT_TRUE(es->touch_began_over_ui());

    // It covers the whole screen and draws its dim colour over it.
    const DrawList list = draw();
    ASSERT_FALSE(list.items.empty());
    const DrawItem& dim = list.items.back();
    EXPECT_EQ(dim.kind, DrawKind::Solid);
    EXPECT_FLOAT_EQ(dim.color.a, 0.5f);
    EXPECT_FLOAT_EQ(dim.quad[2].x, 414.0f);
    EXPECT_FLOAT_EQ(dim.quad[2].y, 896.0f);

    backdrop->set_active(false);
    tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ClickNeedsDownAndUpOnTheSameButton) {
    struct Case {
        const char* name;
        Vec2 down;
        Vec2 up;
        int a;
        int b;
    };
    const Case cases[] = {
        {"down and up on A", {-150, 0}, {-150, 0}, 1, 0},
        {"down on A, up on B", {-150, 0}, {150, 0}, 0, 0},
        {"down on A, up on nothing", {-150, 0}, {0, 600}, 0, 0},
        {"down on nothing, up on B", {0, 600}, {150, 0}, 0, 0},
        {"down on A, a small slip", {-150, 0}, {-140, 8}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World& world = w;
        Object* cv = canvas(std::string("C_") + c.name, 0);
        int a = 0;
        int b = 0;
        button(cv, "A", {-150, 0}, {200, 200}, &a);
        button(cv, "B", {150, 0}, {200, 200}, &b);
        press(c.down);
        move(c.up);
        release(c.up);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
        world.destroy(cv);
        idle();
    }
}

TEST_F(UiEvents, NotInteractableOrDisabledButtonsGetNoClick) {
    Object* c = canvas("C", 0);
    int clicks = 0;
    Button* b = button(c, "B", {0, 0}, {200, 200}, &clicks);
    b->colors.disabled = {0.5f, 0.5f, 0.5f, 0.5f};
    b->set_interactable(false);

    tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->state(), SelectionState::Disabled);
    EXPECT_EQ(es->selected(), nullptr);
    const DrawList list = draw();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));

    // A disabled component keeps its look, still blocks what lies below, and gets no click.
    b->set_interactable(true);
    idle();  // the mouse still hovers it
    const UiImage* img = b->object()->get<UiImage>();
    EXPECT_EQ(img->state_tint(), b->colors.highlighted);
    int below = 0;
    Object* under = canvas("Under", -1);
    button(under, "Below", {0, 0}, {200, 200}, &below);
    b->set_enabled(false);
    b->set_interactable(false);
    tap({0, 0});
    move({0, 700});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(img->state_tint(), b->colors.highlighted);

    b->set_enabled(true);
    b->set_interactable(true);
    tap({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, ColourBlockFollowsHoverPressAndSelection) {
    Object* c = canvas("C", 0);
    Button* b = button(c, "B", {0, 0}, {200, 200});
    b->colors.highlighted = {0.9f, 0.9f, 0.9f, 1};
    b->colors.pressed = {0.6f, 0.6f, 0.6f, 1};
    b->colors.selected = {0.8f, 0.8f, 1.0f, 1};
    const UiImage* img = b->object()->get<UiImage>();

    move({0, 0});  // hover with the mouse
    EXPECT_EQ(b->state(), SelectionState::Highlighted);
    EXPECT_EQ(img->state_tint(), b->colors.highlighted);

    press({0, 0});
    EXPECT_EQ(b->state(), SelectionState::Pressed);
    EXPECT_EQ(img->state_tint(), b->colors.pressed);
    EXPECT_EQ(es->selected(), b);
    EXPECT_EQ(draw().items[0].color, b->colors.pressed);

    move({0, 700});  // slide off while held: no longer pressed, still selected
    EXPECT_EQ(b->state(), SelectionState::Selected);
    release({0, 700});
    EXPECT_EQ(img->state_tint(), b->colors.selected);

    tap({0, 700});  // a press elsewhere clears the selection
    EXPECT_EQ(es->selected(), nullptr);
    EXPECT_EQ(b->state(), SelectionState::Normal);
    EXPECT_EQ(img->state_tint(), Color::white());
}

// A pointer that does not change is not routed again, frame after frame; whatever it then does is
// routed as before: leaving, moving onto another button, pressing, dragging, lifting after a long hold.
TEST_F(UiEvents, APointerThatRestsIsRoutedAgainAsSoonAsItChanges) {
    Object* c = canvas("C", 0);
    int a_clicks = 0;
    int b_clicks = 0;
    Button* a = button(c, "A", {-200, 0}, {200, 200}, &a_clicks);
    Button* b = button(c, "B", {200, 0}, {200, 200}, &b_clicks);
    auto rest = [this] {
        for (int i = 0; i < 45; ++i)
            idle();
    };

    move({-200, 0});
    rest();
    EXPECT_EQ(a->state(), SelectionState::Highlighted);
    EXPECT_TRUE(es->pointer_over_ui());
    move({200, 0});  // after the rest, onto the other button
    EXPECT_EQ(a->state(), SelectionState::Normal);
    EXPECT_EQ(b->state(), SelectionState::Highlighted);
    rest();
    move({0, 600});  // and off every button
    EXPECT_EQ(b->state(), SelectionState::Normal);
    EXPECT_FALSE(es->pointer_over_ui());

    // A finger held down for a second and a half, then lifted, clicks.
    w.input().begin_frame();
    w.input().touch_down(0, screen({-200, 0}));
    w.step(kDt);
    rest();
    EXPECT_EQ(a->state(), SelectionState::Pressed);
    w.input().begin_frame();
    w.input().touch_up(0, screen({-200, 0}));
    w.step(kDt);
    EXPECT_EQ(a_clicks, 1);
    EXPECT_EQ(es->hovered_object(), nullptr);

    // A button that goes away under a resting pointer is no longer under it.
    move({200, 0});
    rest();
    EXPECT_EQ(es->hovered_object(), b->object());
    b->object()->destroy();
    idle();
    idle();
    EXPECT_EQ(es->hovered_object(), nullptr);
    EXPECT_FALSE(es->pointer_over_ui());
    EXPECT_EQ(b_clicks, 0);
}

TEST_F(UiEvents, FingerTapClicksAndLeavesNothingHovered) {
    Object* c = canvas("C", 0);
    int clicks = 0;
    Button* b = button(c, "B", {0, 0}, {200, 200}, &clicks);
    w.input().begin_frame();
    w.input().touch_down(0, screen({0, 0}));
    w.step(kDt);
    EXPECT_TRUE(es->touch_began_over_ui());
    EXPECT_EQ(b->state(), SelectionState::Pressed);
    w.input().begin_frame();
    w.input().touch_up(0, screen({0, 0}));
    w.step(kDt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(es->hovered_object(), nullptr);
    EXPECT_EQ(b->state(), SelectionState::Selected);
    idle();
    EXPECT_FALSE(es->pressing());
    EXPECT_FALSE(es->touch_began_over_ui());
}

TEST_F(UiEvents, ColourFadesOverTheFadeDuration) {
    Object* c = canvas("C", 0);
    Button* b = button(c, "B", {0, 0}, {200, 200});
    b->colors.fade_duration = 0.1f;
    b->colors.pressed = {0, 0, 0, 1};
    idle();
    press({0, 0});
    const float r = b->object()->get<UiImage>()->state_tint().r;
    EXPECT_GT(r, 0.0f);
    EXPECT_LT(r, 1.0f);
    idle();
    idle();
    idle();
    EXPECT_EQ(b->object()->get<UiImage>()->state_tint(), b->colors.pressed);
}

TEST_F(UiEvents, ListenerMayDestroyItsOwnButtonAndOpenAnother) {
    Object* c = canvas("C", 0);
    int later_listener = 0;
    int new_clicks = 0;
    Button* b = button(c, "Close", {0, 0}, {200, 200});
    Handle<Object> opened;
    b->on_click.add([&, obj = b->object(), btn = b] {
        obj->destroy();
        btn->on_click.remove_all();
        // A new window at the same place must not receive this click.
        opened = button(c, "Next", {0, 0}, {200, 200}, &new_clicks)->object();
    });
    b->on_click.add([&] { ++later_listener; });

    tap({0, 0});
    EXPECT_EQ(later_listener, 1);  // the list was copied before the first listener cleared it
    EXPECT_EQ(c->find("Close"), nullptr);
    EXPECT_EQ(new_clicks, 0);
    idle();
    tap({0, 0});
    EXPECT_EQ(new_clicks, 1);
    EXPECT_TRUE(opened);
}

TEST_F(UiEvents, ToggleGroupKeepsOneOn) {
    Object* c = canvas("C", 0);
    auto* group = c->add<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        Object* o = c->create_child("T" + std::to_string(i));
        o->set_local_position({-200.0f + 200.0f * i, 0, 0});
        o->add<UiImage>()->rect()->size = {150, 150};
        auto* t = o->add<Toggle>();
        t->set_is_on(i == 0);
        t->set_group(group);
        t->on_value_changed.add([&changes, i](bool) { ++changes[static_cast<std::size_t>(i)]; });
        toggles.push_back(t);
    }
    tap({0, 0});
    EXPECT_FALSE(toggles[0]->is_on());
    EXPECT_TRUE(toggles[1]->is_on());
    EXPECT_EQ(group->active_toggle(), toggles[1]);
    EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
    tap({0, 0});  // the one that is on stays on
    EXPECT_TRUE(toggles[1]->is_on());
    EXPECT_EQ(changes, (std::vector<int>{1, 1, 0}));
}

// ---- slider, drop-down, input field, scroll view ----

using UiWidgets = UiFixture;

TEST_F(UiWidgets, SliderFollowsPressAndDragInWholeNumbers) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Slider");
    o->add<UiImage>()->rect()->size = {400, 40};
    auto* s = o->add<Slider>();
    s->min_value = 0;
    s->max_value = 10;
    s->whole_numbers = true;
    std::vector<float> seen;
    s->on_value_changed.add([&](float v) { seen.push_back(v); });

    press({-120, 0});  // a fifth of the way
    EXPECT_EQ(s->value(), 2.0f);
    move({164, 0});
    EXPECT_EQ(s->value(), 9.0f);
    move({900, 0});  // past the end
    EXPECT_EQ(s->value(), 10.0f);
    release({900, 0});
    EXPECT_EQ(seen, (std::vector<float>{2, 9, 10}));

    // Grabbing the handle moves it from where it was grabbed, without a jump.
    Object* handle = o->create_child("Handle");
    handle->add<UiImage>()->rect()->size = {40, 40};
    s->handle = handle;
    s->set_value(5, false);
    EXPECT_FLOAT_EQ(handle->local_position().x, 0.0f);
    press({10, 0});
    EXPECT_EQ(s->value(), 5.0f);
    move({50, 0});
    EXPECT_EQ(s->value(), 6.0f);
    release({50, 0});
    EXPECT_FLOAT_EQ(handle->local_position().x, 40.0f);
}

TEST_F(UiWidgets, ASliderHeldStillFollowsTheDragThatComesAfter) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Slider");
    o->add<UiImage>()->rect()->size = {400, 40};
    auto* slider = o->add<Slider>();
    slider->min_value = 0;
    slider->max_value = 100;
    press({-200, 0});
    for (int i = 0; i < 45; ++i)
        idle();
    const float held = slider->value();
    move({0, 0});
    move({200, 0});
    EXPECT_GT(slider->value(), held + 50.0f);
    release({200, 0});
}

TEST_F(UiWidgets, DropdownOpensSelectsAndCloses) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Lang");
    o->add<UiImage>()->rect()->size = {300, 60};
    auto* d = o->add<Dropdown>();
    auto* caption = o->create_child("Caption")->add<UiText>();
    d->options = {"A", "B", "C"};
    std::vector<int> seen;
    d->on_value_changed.add([&](int v) { seen.push_back(v); });
    idle();
    EXPECT_EQ(caption->text(), "A");

    tap({0, 0});
    ASSERT_TRUE(d->is_open());
    ASSERT_NE(w.find("Lang List/Items/Item2"), nullptr);
    tap({0, -180});  // the third row, below the drop-down
    EXPECT_FALSE(d->is_open());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(caption->text(), "C");
    EXPECT_EQ(seen, (std::vector<int>{2}));
    EXPECT_EQ(w.find("Lang List"), nullptr);

    // A click anywhere else closes the list without a change, and reaches nothing below.
    int below = 0;
    button(c, "Other", {0, 500}, {200, 200}, &below);
    tap({0, 0});
    ASSERT_TRUE(d->is_open());
    tap({0, 500});
    EXPECT_FALSE(d->is_open());
    EXPECT_EQ(below, 0);
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(seen.size(), 1u);
}

// A list taller than the room on either side scrolls: it keeps to the screen, opens with the
// chosen row in view, and a row dragged into view can be chosen.
TEST_F(UiWidgets, ALongDropdownListScrollsWithinTheScreen) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Country");
    o->set_local_position({0, 300, 0});
    o->add<UiImage>()->rect()->size = {500, 80};
    auto* d = o->add<Dropdown>();
    d->row_height = 100.0f;
    for (int i = 0; i < 35; ++i)
        d->options.push_back("Row " + std::to_string(i));
    d->set_value(20, false);
    idle();
    tap({0, 300});
    ASSERT_TRUE(d->is_open());
    Object* items = w.find("Country List/Items");
    auto* scroll = items->get<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    // Below the drop-down is the larger room: 896 - 40 + 300 reference pixels, whole rows only.
    EXPECT_FLOAT_EQ(scroll->rect()->size.y, 1100.0f);
    const auto row_y = [&](int i) {
        Object* row = w.find("Country List/Items/Content/Item" + std::to_string(i));
        return (c->world_matrix().inverse() * row->world_matrix()).apply({0, 0}).y;
    };
    // The chosen row sits in the middle of the view.
    EXPECT_NEAR(row_y(20), 260.0f - 550.0f, 1.0f);
    // Drag the list down to its top to bring the first rows into view, then choose one.
    drag({0, 200}, {0, -800});
    drag({0, 200}, {0, -800});
    EXPECT_FLOAT_EQ(scroll->scroll_offset(), 0.0f);
    const float y3 = row_y(3);
    ASSERT_LT(y3, 260.0f);
    ASSERT_GT(y3, -840.0f);
    tap({0, y3});
    EXPECT_FALSE(d->is_open());
    EXPECT_EQ(d->value(), 3);
}

TEST_F(UiWidgets, InputFieldFocusTypingBackspaceAndEndEdit) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Name");
    o->add<UiImage>()->rect()->size = {400, 80};
    auto* field = o->add<InputField>();
    auto* shown = o->create_child("Text")->add<UiText>();
    field->character_limit = 4;
    field->placeholder = "Your name";
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    field->on_value_changed.add([&](const std::string& t) { changes.push_back(t); });
    field->on_end_edit.add([&](const std::string& t) { ends.push_back(t); });
    auto type = [&](const std::string& text, std::vector<Key> keys = {}) {
        w.input().begin_frame();
        w.input().text_typed(text);
        for (Key k : keys) w.input().key_down(k);
        w.step(kDt);
    };

    type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(shown->text(), "Your name");

    tap({0, 0});
    ASSERT_TRUE(field->focused());
    type("ab\n");
    type("日本語");  // the limit counts characters, not bytes
    EXPECT_EQ(field->text(), "ab日本");
    type("", {Key::Backspace});
    EXPECT_EQ(field->text(), "ab日");
    EXPECT_EQ(shown->text(), "ab日");
    type("", {Key::Enter});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab日本", "ab日"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"ab日"}));
    type("x");
    EXPECT_EQ(field->text(), "ab日");

    // A press elsewhere also ends the editing.
    tap({0, 0});
    ASSERT_TRUE(field->focused());
    tap({0, 600});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(UiWidgets, ScrollViewDragsWithinLimitsAndClipsItsContent) {
    Object* c = canvas("C", 0);
    Object* view_obj = c->create_child("View");
    auto* view = view_obj->add<ScrollView>();
    view->rect()->size = {400, 300};
    Object* content = view_obj->create_child("Content");
    content->add<UiRect>(Vec2{400, 1000}, Vec2{0.5f, 1.0f});
    view->content = content;
    int clicks = 0;
    Button* item = button(content, "Item", {0, -50}, {300, 80}, &clicks);
    idle();
    // Offset 0: the content's top at the viewport's top (y = 150).
    EXPECT_FLOAT_EQ(content->local_position().y, 150.0f);
    EXPECT_FLOAT_EQ(view->normalized_position(), 1.0f);

    tap({0, 100});  // the item, inside the viewport
    EXPECT_EQ(clicks, 1);

    drag({0, 100}, {0, 300});  // starts on the item: scrolls, no click
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(view->scroll_offset(), 200.0f);
    // The item is now above the viewport: clipped, so the view catches the press.
    tap({0, 165});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(draw().items.empty());
    EXPECT_TRUE(draw().items.back().clipped);

    drag({0, -100}, {0, 1400});
    EXPECT_FLOAT_EQ(view->scroll_offset(), 700.0f);
    EXPECT_FLOAT_EQ(view->normalized_position(), 0.0f);
    drag({0, 100}, {0, -1400});
    EXPECT_FLOAT_EQ(view->scroll_offset(), 0.0f);

    view->set_normalized_position(0.5f);
    EXPECT_FLOAT_EQ(view->scroll_offset(), 350.0f);
    view->scroll_to_top();
    EXPECT_FLOAT_EQ(content->local_position().y, 150.0f);
    (void)item;
}

// ---- layout and drawing ----

using UiDraw = UiFixture;

TEST_F(UiDraw, RadialFillAndScreenQuadReachTheDrawList) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Gauge");
    o->set_local_position({100, 200, 0});
    auto* img = o->add<UiImage>("gauge_ring");
    img->rect()->size = {80, 40};
    img->fill_method = FillMethod::Radial360;
    img->fill_amount = 0.25f;
    img->fill_origin = 2;
    img->fill_clockwise = false;
    img->color = {1, 0, 0, 1};

    const DrawList list = draw();
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& it = list.items[0];
    EXPECT_EQ(it.kind, DrawKind::Image);
    EXPECT_EQ(w.images().name(it.image), "gauge_ring");
    EXPECT_EQ(it.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(it.fill_amount, 0.25f);
    EXPECT_EQ(it.fill_origin, 2);
    EXPECT_FALSE(it.fill_clockwise);
    EXPECT_EQ(it.layer, 1);
    // Centre (100, 200) -> screen (257, 548) y up -> (257, 348) y down; half size 20 x 10.
    EXPECT_FLOAT_EQ(it.quad[0].x, 237.0f);
    EXPECT_FLOAT_EQ(it.quad[0].y, 338.0f);
    EXPECT_FLOAT_EQ(it.quad[2].x, 277.0f);
    EXPECT_FLOAT_EQ(it.quad[2].y, 358.0f);
}

TEST_F(UiDraw, TextExposesItsTextAndDrawsScaled) {
    Object* c = canvas("C", 0);
    auto* t = c->create_child("Title")->add<UiText>("Stage 1", 40.0f);
    t->bold = true;
    t->set_text("ステージ 2");
    Exposed ex;
    t->expose(ex);
    ASSERT_FALSE(ex.fields().empty());
    EXPECT_EQ(ex.fields()[0].first, "text");
    EXPECT_EQ(std::get<std::string>(ex.fields()[0].second), "ステージ 2");

    const DrawList list = draw();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].kind, DrawKind::Text);
    EXPECT_EQ(list.items[0].text, "ステージ 2");
    EXPECT_FLOAT_EQ(list.items[0].font_px, 20.0f);
    EXPECT_TRUE(list.items[0].bold);
    EXPECT_GT(t->preferred_size().x, 0.0f);
}

TEST_F(UiDraw, StretchFillsTheParentOrTheCanvas) {
    Object* c = canvas("C", 0);
    Object* panel = c->create_child("Panel");
    panel->set_local_position({50, 0, 0});
    panel->add<UiRect>(Vec2{400, 200});
    Object* inner = panel->create_child("Inner");
    inner->set_local_position({10, 0, 0});
    inner->add<UiRect>()->set_stretch({20, 10, 30, 40});
    EXPECT_EQ(inner->get<UiRect>()->local_rect(), (Rect{-190, -60, 370, 130}));

    // Without a parent rectangle: the whole visible canvas (828 x 1792 reference pixels).
    auto* full = c->create_child("Full")->add<UiRect>();
    full->set_stretch();
    EXPECT_EQ(full->local_rect(), (Rect{-414, -896, 828, 1792}));
}
