// Touch, pointer and key input for one frame.
//
// Positions are screen pixels with the origin at the bottom-left and y up. With
// no finger down the mouse acts as touch 0. The platform feeds raw events between
// frames; begin_frame() ages the previous frame's phases first.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/math.h"

namespace rt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* to_string(TouchPhase p);

struct Touch {
    int id = 0;
    Vec2 position{};
    Vec2 delta{};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    None,
    Up, Down, Left, Right,
    W, A, S, D,
    Q, E, Z, C,
    Escape, Enter, Space, Backspace, Tab, BackTab, F11,
    Other,
};
const char* to_string(Key k);
// BackTab is Tab pressed with Shift ("backtab", also "shift+tab").
Key key_from_name(const std::string& name);  // "up", "escape", "w", ...; Key::None if unknown

// One input as the platform (or the automation driver) delivered it, for a recorder to keep
// and a replay to deliver again. Pause and TimeAway are the application's pause notice and
// the time spent away, which the world passes on.
struct InputEvent {
    enum class Kind {
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        MouseMove,
        MouseButton,
        KeyDown,
        KeyUp,
        Text,
        Swipe,
        Pause,
        TimeAway,
    };
    Kind kind = Kind::KeyDown;
    int id = 0;
    Vec2 pos{};
    bool down = false;  // MouseButton: pressed; Pause: paused
    Key key = Key::None;
    std::string text;
    float deg = 0.0f;
    float length = 0.0f;
    int frames = 0;
    double seconds = 0.0;  // TimeAway: the time away; Pause: the real time it came at

    static InputEvent make(Kind kind, int id = 0, Vec2 pos = {}, bool down = false);
};

class Input {
public:
    // Every event delivered from now on is passed to `recorder` first (empty: none).
    void set_recorder(std::function<void(const InputEvent&)> recorder) { recorder_ = std::move(recorder); }
    void note(const InputEvent& e) const {
        if (recorder_) recorder_(e);
    }
    // Delivers a recorded event again (Pause and TimeAway go through the world).
    void deliver(const InputEvent& e);

    // ---- platform side ----
    void begin_frame();
    void touch_down(int id, Vec2 pos);
    void touch_move(int id, Vec2 pos);
    void touch_up(int id, Vec2 pos);
    void touch_cancel(int id);
    void mouse_move(Vec2 pos);
    void mouse_button(bool down, Vec2 pos);
    // A key goes down (a second down while it is held, as Backspace repeats, is pressed again but
    // stays one hold) and comes up; a key up for a key not held does nothing.
    void key_down(Key key);
    void key_up(Key key);
    // Lets go of every held key, as if each came up (the window lost the keyboard).
    void release_keys();
    void text_typed(const std::string& utf8);
    // A drag of `length` pixels from `from` toward deg (0 = right, 90 = up,
    // counter-clockwise), spread over `frames` frames of movement, then released.
    void queue_swipe(Vec2 from, float deg, float length, int frames = 4);
    // Keys that stand for a swipe toward deg (the game declares its mapping). A
    // key press is only recorded; the game reads it as a swipe in the frame it
    // arrives, without a drag being played.
    void map_key_to_swipe(Key key, float deg) { key_swipes_[key] = deg; }
    // The swipe angle of a mapped key; false for a key that makes no swipe.
    bool key_swipe(Key key, float& deg) const;

    // ---- game side ----
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch* touch(int index) const;
    const Touch* find_touch(int id) const;
    Vec2 pointer_position() const { return pointer_; }
    bool primary_down() const { return primary_down_; }
    bool primary_pressed_this_frame() const { return primary_pressed_; }
    bool primary_released_this_frame() const { return primary_released_; }
    bool key_pressed(Key key) const;
    // Held from its down to its up, across frames; a key pressed and let go between two frames is
    // pressed in the next one but not held.
    bool key_held(Key key) const;
    bool key_released(Key key) const;
    const std::vector<Key>& keys_pressed() const { return keys_; }
    // Takes one press of `key` out of this frame's keys: what reads the keys later in the frame does
    // not see it (a key the keyboard focus has used). False when the key was not pressed.
    bool consume_key(Key key);
    const std::string& typed_text() const { return typed_; }
    // Takes this frame's typed text away from what reads it later in the frame.
    void consume_text() { typed_.clear(); }

private:
    struct Pending {
        enum Kind { Down, Move, Up } kind;
        Vec2 pos;
    };
    void apply_mouse_as_touch();
    void set_touch(int id, Vec2 pos, TouchPhase phase);
    bool real_finger_down() const;

    std::vector<Touch> touches_;
    std::map<int, std::deque<Pending>> deferred_;  // events held for a later frame
    std::deque<Pending> synthetic_;
    bool synthetic_down_ = false;
    Vec2 pointer_{};
    bool mouse_down_ = false;
    bool mouse_touch_active_ = false;
    bool primary_down_ = false;
    bool primary_pressed_ = false;
    bool primary_released_ = false;
    std::vector<Key> keys_;
    std::vector<Key> held_;
    std::vector<Key> released_;
    std::string typed_;
    std::map<Key, float> key_swipes_;
    std::function<void(const InputEvent&)> recorder_;
};

}  // namespace rt
