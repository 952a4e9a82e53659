// The keyboard focus: Tab's order over the controls a tap reaches, the keys that press and move
// them, the focus moving on when its control goes or is covered, and the ring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ui/ui.h"
#include "runtime/world.h"

using namespace rt;

namespace {

constexpr float kDt = 1.0f / 30.0f;

class Focus : public ::testing::Test {
protected:
    Focus() {
        w.device().set_screen_size({414, 896});
        es = EventSystem::ensure(w);
    }

    Object* canvas(const std::string& name, int order) {
        Object* o = w.create(name);
        o->add<Canvas>()->sorting_order = order;
        return o;
    }
    Button* button(Object* parent, const std::string& name, Vec2 pos, Vec2 size = {120, 80}, int* clicks = nullptr) {
        Object* o = parent->create_child(name);
        o->set_local_position({pos.x, pos.y, 0});
        o->add<UiImage>()->rect()->size = size;
        auto* b = o->add<Button>();
        if (clicks) b->on_click.add([clicks] { ++*clicks; });
        return b;
    }
    // One frame with these keys pressed; answers the keys left for what reads them after the focus.
    std::vector<Key> keys(std::vector<Key> pressed, const std::string& typed = "") {
        w.input().begin_frame();
        for (Key k : pressed)
            w.input().key_down(k);
        if (!typed.empty()) w.input().text_typed(typed);
        w.step(kDt);
        return w.input().keys_pressed();
    }
    void idle() { keys({}); }
    void tap(Vec2 screen) {
        w.input().begin_frame();
        w.input().mouse_button(true, screen);
        w.step(kDt);
        w.input().begin_frame();
        w.input().mouse_button(false, screen);
        w.step(kDt);
    }
    std::string focused() {
        const Object* o = es->focus().focused_object();
        return o ? o->path() : "";
    }
    // The paths Tab walks from the current focus until it comes round again (at most 20).
    std::vector<std::string> tab_round() {
        std::vector<std::string> seen;
        const std::string start = focused();
        for (int i = 0; i < 20; ++i) {
            keys({Key::Tab});
            if (focused() == start) break;
            seen.push_back(focused());
        }
        return seen;
    }
    std::vector<const DrawItem*> ring_items(const DrawList& list) {
        std::vector<const DrawItem*> out;
        for (const DrawItem& item : list.items) {
            if (item.layer == 1 && item.order == FocusNavigator::kRingSortingOrder) out.push_back(&item);
        }
        return out;
    }

    World w;
    EventSystem* es = nullptr;
};

TEST_F(Focus, TabWalksTheReachableControlsInReadingOrderRoundAndRound) {
    Object* c = canvas("C", 0);
    // Made out of reading order; the second row's buttons sit a little off one line.
    button(c, "BottomRight", {100, -200});
    button(c, "TopRight", {100, 300});
    button(c, "BottomLeft", {-100, -205});
    button(c, "TopLeft", {-100, 300});
    button(c, "Middle", {0, 50});
    button(c, "Unusable", {0, -400})->set_interactable(false);
    button(c, "Hidden", {0, -500})->object()->set_active(false);
    button(c, "OffScreen", {2000, 0});
    // Covered by an image on a canvas above.
    button(c, "Covered", {0, 600});
    Object* over = canvas("Over", 5)->create_child("Card");
    over->set_local_position({0, 600, 0});
    over->add<UiImage>()->rect()->size = {300, 150};
    idle();

    EXPECT_EQ(focused(), "") << "nothing shows before the first Tab";
    EXPECT_FALSE(es->focus().shown());
    const std::vector<Key> left = keys({Key::Tab});
    EXPECT_EQ(focused(), "C/TopLeft");
    EXPECT_TRUE(left.empty()) << "Tab is the focus's own";
    EXPECT_EQ(tab_round(), (std::vector<std::string>{"C/TopRight", "C/Middle", "C/BottomLeft", "C/BottomRight"}));
    EXPECT_EQ(focused(), "C/TopLeft");
    keys({Key::BackTab});
    EXPECT_EQ(focused(), "C/BottomRight");

    // The same set as the list of what a tap reaches.
    std::vector<std::string> reached;
    for (const TapTarget& t : tap_targets(w))
        reached.push_back(t.object->path());
    EXPECT_EQ(reached,
              (std::vector<std::string>{"C/BottomRight", "C/TopRight", "C/BottomLeft", "C/TopLeft", "C/Middle"}));

    // A click puts the focus away; the next Shift+Tab starts again from the end.
    tap({0, 0});
    EXPECT_FALSE(es->focus().shown());
    EXPECT_EQ(focused(), "");
    keys({Key::BackTab});
    EXPECT_EQ(focused(), "C/BottomRight");
}

TEST_F(Focus, EnterAndSpacePressTheFocusedControlAsATapWould) {
    Object* c = canvas("C", 0);
    int clicks = 0;
    Button* b = button(c, "Button", {0, 350}, {120, 80}, &clicks);
    Object* to = c->create_child("Toggle");
    to->set_local_position({0, 200, 0});
    to->add<UiImage>()->rect()->size = {80, 80};
    auto* toggle = to->add<Toggle>();
    Object* so = c->create_child("Slider");
    so->set_local_position({0, 50, 0});
    so->add<UiImage>()->rect()->size = {300, 40};
    auto* slider = so->add<Slider>();
    slider->min_value = 0;
    slider->max_value = 20;
    slider->whole_numbers = true;
    slider->set_value(10);
    Object* fo = c->create_child("Field");
    fo->set_local_position({0, -100, 0});
    fo->add<UiImage>()->rect()->size = {300, 60};
    auto* field = fo->add<InputField>();
    fo->create_child("Text")->add<UiText>();
    idle();

    keys({Key::Tab});
    ASSERT_EQ(focused(), "C/Button");
    EXPECT_TRUE(keys({Key::Enter}).empty());
    keys({Key::Space});
    EXPECT_EQ(clicks, 2);

    keys({Key::Tab});
    keys({Key::Enter});
    EXPECT_TRUE(toggle->is_on());
    keys({Key::Space});
    EXPECT_FALSE(toggle->is_on());

    keys({Key::Tab});
    ASSERT_EQ(focused(), "C/Slider");
    keys({Key::Right});
    keys({Key::Right});
    EXPECT_EQ(slider->value(), 14.0f) << "a tenth of the range a step";
    keys({Key::Left});
    EXPECT_EQ(slider->value(), 12.0f);
    EXPECT_EQ(focused(), "C/Slider") << "Left and Right stay on the slider";
    keys({Key::Enter});
    EXPECT_EQ(slider->value(), 12.0f) << "Enter does not jump the slider to its middle";

    // Space starts the typing without typing itself; then Space is typed and Enter ends it.
    keys({Key::Tab});
    ASSERT_EQ(focused(), "C/Field");
    keys({Key::Space}, " ");
    ASSERT_TRUE(field->focused());
    EXPECT_EQ(field->text(), "");
    keys({Key::Space}, "a b");
    EXPECT_EQ(field->text(), "a b");
    EXPECT_TRUE(field->focused());
    keys({Key::Enter});
    EXPECT_FALSE(field->focused());
    // Tab out of a field being typed in ends the typing.
    keys({Key::Enter});
    ASSERT_TRUE(field->focused());
    keys({Key::Tab});
    idle();
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(focused(), "C/Button");
    EXPECT_EQ(b->state(), SelectionState::Normal) << "no press left hanging";
}

TEST_F(Focus, ADropdownOpensOnItsChosenRowAndArrowsAndEnterPickAnother) {
    Object* c = canvas("C", 0);
    Object* o = c->create_child("Lang");
    o->set_local_position({0, 300, 0});
    o->add<UiImage>()->rect()->size = {300, 60};
    auto* d = o->add<Dropdown>();
    o->create_child("Caption")->add<UiText>();
    d->row_height = 100.0f;
    for (int i = 0; i < 30; ++i)
        d->options.push_back("Row " + std::to_string(i));
    d->set_value(1, false);
    idle();

    keys({Key::Tab});
    keys({Key::Enter});
    ASSERT_TRUE(d->is_open());
    EXPECT_EQ(focused(), "Lang List/Items/Content/Item1");
    keys({Key::Up});
    EXPECT_EQ(focused(), "Lang List/Items/Content/Item0");
    // Down through the list, far past what the view first showed: each row is scrolled into view.
    for (int i = 0; i < 20; ++i)
        keys({Key::Down});
    EXPECT_EQ(focused(), "Lang List/Items/Content/Item20");
    ASSERT_TRUE(es->focus().focused(w).has_value()) << "the row a tap reaches, so in view";
    keys({Key::Enter});
    idle();
    EXPECT_FALSE(d->is_open());
    EXPECT_EQ(d->value(), 20);
    EXPECT_EQ(focused(), "C/Lang") << "the focus comes back to the drop-down";

    // Escape closes the list without a change, and goes no further (no window closes).
    keys({Key::Space});
    ASSERT_TRUE(d->is_open());
    keys({Key::Down});
    EXPECT_TRUE(keys({Key::Escape}).empty());
    idle();
    EXPECT_FALSE(d->is_open());
    EXPECT_EQ(d->value(), 20);
    EXPECT_EQ(focused(), "C/Lang");
    EXPECT_EQ(keys({Key::Escape}), (std::vector<Key>{Key::Escape})) << "with the list closed, for the game";
}

TEST_F(Focus, TheFocusMovesOnWhenItsControlGoesAndComesBackWhenAWindowCloses) {
    Object* screen = canvas("Screen", 0);
    button(screen, "A", {0, 200});
    Button* b = button(screen, "B", {0, 0});
    button(screen, "C", {0, -200});
    idle();
    keys({Key::Tab});
    keys({Key::Tab});
    ASSERT_EQ(focused(), "Screen/B");

    // A window over the screen: its backdrop covers B, and the focus goes into the window.
    Object* window = canvas("Window", 10);
    auto* backdrop = window->create_child("Backdrop")->add<TouchBlocker>();
    backdrop->on_click.add([window] { window->destroy(); });
    int ok = 0;
    button(window, "Ok", {0, -100}, {120, 80}, &ok);
    idle();
    EXPECT_EQ(focused(), "Window/Ok");
    EXPECT_EQ(tab_round(), (std::vector<std::string>{"Window/Backdrop"})) << "the backdrop comes last";
    keys({Key::Enter});
    EXPECT_EQ(ok, 1);

    // The window goes (a tap on its backdrop closes it): the focus is back on B.
    while (focused() != "Window/Backdrop")
        keys({Key::Tab});
    keys({Key::Enter});
    idle();
    idle();
    EXPECT_EQ(w.find("Window"), nullptr);
    EXPECT_EQ(focused(), "Screen/B");

    // The focused control itself goes: the focus moves to the first that is left.
    b->object()->destroy();
    idle();
    idle();
    EXPECT_EQ(focused(), "Screen/A");
    // Nothing left to focus: nothing is focused, and nothing breaks.
    screen->destroy();
    idle();
    idle();
    EXPECT_EQ(focused(), "");
    keys({Key::Tab, Key::Enter, Key::Down});
    EXPECT_EQ(focused(), "");
}

TEST_F(Focus, ArrowsMoveTheFocusUnlessTheGameTakesThem) {
    Object* c = canvas("C", 0);
    button(c, "TopLeft", {-100, 200});
    button(c, "TopRight", {100, 200});
    button(c, "Below", {90, 0});
    idle();
    keys({Key::Tab});
    keys({Key::Right});
    EXPECT_EQ(focused(), "C/TopRight");
    keys({Key::Down});
    EXPECT_EQ(focused(), "C/Below");
    keys({Key::Down});
    EXPECT_EQ(focused(), "C/Below") << "Up and Down do not wrap";
    keys({Key::Up});
    EXPECT_EQ(focused(), "C/TopRight") << "the nearest in the row above";

    bool taken = true;
    w.services().get<FocusHooks>().arrows_taken = [&taken] { return taken; };
    EXPECT_EQ(keys({Key::Left}), (std::vector<Key>{Key::Left})) << "left for the game";
    EXPECT_EQ(focused(), "C/TopRight");
    taken = false;
    EXPECT_TRUE(keys({Key::Left}).empty());
    EXPECT_EQ(focused(), "C/TopLeft");
}

TEST_F(Focus, TheRingSurroundsTheFocusedControlAboveEverythingElse) {
    Object* c = canvas("C", 0);
    button(c, "A", {0, 0}, {200, 100});
    Object* top = canvas("Top", 30000);  // a drop-down list's order, for one
    top->create_child("Bit")->add<UiImage>()->raycast_target = false;
    idle();
    DrawList list;
    build_draw_list(w, list);
    EXPECT_TRUE(ring_items(list).empty());

    keys({Key::Tab});
    build_draw_list(w, list);
    const std::vector<const DrawItem*> ring = ring_items(list);
    ASSERT_EQ(ring.size(), 12u) << "three bands of four sides";
    EXPECT_EQ(ring.back(), &list.items.back()) << "drawn last";
    // The button is 100 x 50 screen pixels around the screen's centre (207, 448): every band lies
    // outside it, within a few pixels; the bands alternate dark, light, dark.
    for (const DrawItem* item : ring) {
        EXPECT_EQ(item->kind, DrawKind::Solid);
        for (const Vec2& p : item->quad) {
            const bool outside = p.x <= 157.0f || p.x >= 257.0f || p.y <= 423.0f || p.y >= 473.0f;
            EXPECT_TRUE(outside) << p.x << "," << p.y;
            EXPECT_GT(p.x, 157.0f - 20.0f);
            EXPECT_LT(p.y, 473.0f + 20.0f);
        }
    }
    const float light = ring[4]->color.r + ring[4]->color.g + ring[4]->color.b;
    const float dark = ring[0]->color.r + ring[0]->color.g + ring[0]->color.b;
    EXPECT_GT(light, 2.5f);
    EXPECT_LT(dark, 0.5f);
    EXPECT_EQ(ring[8]->color, ring[0]->color);

    tap({10, 10});
    build_draw_list(w, list);
    EXPECT_TRUE(ring_items(list).empty()) << "a click puts the ring away";
}

}  // namespace

TEST_F(Focus, ANewSceneStartsWithTheFocusPutAway) {
    // Each scene has one button; the focus shown on the first must not carry into the second,
    // where Enter and Space belong to the screen (a "press to go on" prompt) until the next Tab.
    int second_clicks = 0;
    w.scenes().add("first", [this](World&) { button(canvas("Screen", 0), "Go", {0, 0}); });
    w.scenes().add("second", [this, &second_clicks](World&) {
        button(canvas("Screen", 0), "Cell", {0, 0}, {120, 80}, &second_clicks);
    });
    w.scenes().load("first");
    idle();
    keys({Key::Tab});
    ASSERT_TRUE(es->focus().shown());
    ASSERT_EQ(focused(), "Screen/Go");

    w.scenes().load("second");
    idle();
    idle();
    EXPECT_FALSE(es->focus().shown());
    EXPECT_EQ(keys({Key::Enter}), std::vector<Key>{Key::Enter}) << "Enter is left to the screen";
    EXPECT_EQ(second_clicks, 0);
    keys({Key::Tab});
    EXPECT_EQ(focused(), "Screen/Cell");
}
