// Keyboard focus over the controls a tap reaches.
//
// The controls a tap reaches now are those on the screen, active and usable, whose centre a tap
// finds (nothing covers it): selectables that are interactable, touch blockers that do something
// when tapped, any other pointer handler, and the tap areas outside the UI (TapArea, such as the
// cells of a board). A window over the screen covers what lies behind it, so while one is open
// only its controls are reached.
//
// The event system's FocusNavigator walks them from the keyboard. The focus starts nowhere and
// nothing shows until Tab is pressed; a touch or a click puts it away again.
//   Tab, Shift+Tab (Key::BackTab)  the next, the previous control in reading order (rows from the
//                                  top of the screen, each row from the left), round and round;
//                                  a control that covers the whole screen (a backdrop that closes
//                                  its window) comes last
//   Enter, Space                   press the focused control as a tap would: a button clicks, a
//                                  toggle toggles, a drop-down opens with the focus on its chosen
//                                  row, a text field starts taking the typing (Enter then ends it)
//   Escape in an open drop-down    closes the list without a change (the key goes no further)
//   Left, Right on a slider        move it a tenth of its range
//   arrow keys                     unless the game takes them (FocusHooks::arrows_taken): Up and
//                                  Down go to the nearest control in the row above or below (in
//                                  a scrolling list, the row above or below, scrolled into view),
//                                  Left and Right to the previous and the next control
// Keys the focus uses are taken out of the frame's keys (Input::consume_key). When the focused
// control goes, hides or is covered (a window opens over it), the focus moves on to the control it
// last left for a window that has closed since, or to the first control; a covered control gets the
// focus back once it is uncovered.
//
// The focused control carries a ring drawn above everything: a dark band, a light band inside it
// and a thin dark line, so that it shows on light and on dark art alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/draw.h"
#include "runtime/handle.h"

namespace rt {

// A tap area outside the UI (a world object that reads taps itself): where a tap reaches it now,
// and a press from the keyboard.
class TapArea {
public:
    virtual ~TapArea() = default;
    // Whether a tap reaches the area now; if so the point a tap goes to and the area's outline
    // there (y-up screen pixels; four corners in order around it).
    virtual bool tap_spot(Vec2& point, Vec2 (&outline)[4]) const = 0;
    // What a tap on the area does.
    virtual void tap() = 0;
    // The kind of control it is, as the automation reports it.
    virtual std::string tap_kind() const { return "TapArea"; }
};

// A control that a tap reaches now.
struct TapTarget {
    Object* object = nullptr;
    Component* handler = nullptr;  // the component that takes the tap
    std::string kind;
    Vec2 point{};       // where a tap goes: y-up screen pixels
    Vec2 outline[4]{};  // the control's outline, y-up screen pixels
};

// Where an object's centre is on the screen (y-up pixels): through its canvas, else the main camera.
Vec2 screen_point_of(const World& world, const Object& obj);
// Every control a tap reaches now, in the order of the tree.
std::vector<TapTarget> tap_targets(World& world);
// The same controls in reading order.
void sort_reading_order(std::vector<TapTarget>& targets, IntSize screen);

// How the game shares the keys with the focus; reached as world.services().get<FocusHooks>().
struct FocusHooks {
    // Whether the arrow keys belong to the game now (a board that moves with them).
    std::function<bool()> arrows_taken;
};

class FocusNavigator {
public:
    // Sorting order of the ring's canvas: above everything else.
    static constexpr int kRingSortingOrder = 1 << 20;

    // Runs the frame's keys; the event system calls it at the start of its step.
    void step(World& world);
    // Puts the focus away (nothing focused, nothing shown).
    void hide();

    bool shown() const { return shown_; }
    // The focused control, or none.
    Object* focused_object() const;
    Component* focused_handler() const;
    // The focused control as a tap reaches it now; none when nothing is focused or it is not
    // reachable now.
    std::optional<TapTarget> focused(World& world) const;

private:
    void keep_valid(World& world);
    void set_focus(World& world, const TapTarget& t);
    void clear_focus();
    void move_by(World& world, int step);
    void move_row(World& world, int rows);
    bool move_in_list(World& world, int rows);
    bool press(World& world);
    bool step_slider(World& world, int dir);
    bool close_list();
    void ensure_ring(World& world);

    bool shown_ = false;
    // The scene the focus was shown on: a new scene starts with the focus put away.
    std::uint64_t scene_builds_ = 0;
    Handle<Object> object_;
    Handle<Component> handler_;
    // Controls the focus left when something covered them, the latest last.
    std::vector<std::pair<Handle<Object>, Handle<Component>>> covered_;
    Handle<Object> ring_;
    // The drop-down whose list the keyboard opened.
    Handle<Component> list_owner_;
};

// Draws the ring around the focused control; it lives on a canvas of its own.
class FocusRing : public Component {
public:
    void collect_draw(DrawCollector& out) const override;
    void expose(Exposed& out) const override;
};

// The outline of a ring band: the convex quad `in` (any winding) pushed out by `by` pixels on every side.
void offset_outline(const Vec2 (&in)[4], float by, Vec2 (&out)[4]);

}  // namespace rt
