/*
 * Turns finger, mouse, key and text events into the touches and keys that a frame can be asked
 * about. begin_frame opens each frame and clears what lasts one frame only, so the events of a
 * frame must arrive after it. Presses, moves and ends of touches go through set_touch, which
 * guards the rule that a press is seen for a frame before it ends. Touch 0 belongs to the mouse
 * and the synthetic swipes, and fingers count from 1. deliver passes an InputEvent on to the same
 * methods.
 */
#include "runtime/input.h"

#include <algorithm>
#include <cmath>

namespace rt {

const char* to_string(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    return "?";
}

namespace {
struct KeyName {
    Key key;
    const char* name;
};
// Read in both directions, by to_string and key_from_name; a key without a row prints as "other"
// and cannot be found by name.
constexpr KeyName kKeyNames[] = {
    {Key::Up, "up"},         {Key::Down, "down"},   {Key::Left, "left"},   {Key::Right, "right"},
    {Key::W, "w"},           {Key::A, "a"},         {Key::S, "s"},         {Key::D, "d"},
    {Key::Q, "q"},           {Key::E, "e"},         {Key::Z, "z"},         {Key::C, "c"},
    {Key::Escape, "escape"}, {Key::Enter, "enter"}, {Key::Space, "space"}, {Key::Backspace, "backspace"},
    {Key::Tab, "tab"},       {Key::BackTab, "backtab"}, {Key::F11, "f11"},
};
}  // namespace

const char* to_string(Key k) {
    for (const auto& kn : kKeyNames) {
        if (kn.key == k) return kn.name;
    }
    return k == Key::None ? "none" : "other";
}

Key key_from_name(const std::string& name) {
    std::string lower = name;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes from 0x80 up could become.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "esc" || lower == "back") return Key::Escape;
    if (lower == "return") return Key::Enter;
    if (lower == "shift+tab") return Key::BackTab;
    for (const auto& kn : kKeyNames) {
        if (lower == kn.name) return kn.key;
    }
    return Key::None;
}

// The pointer leads into touches_ and holds only until the list changes, as in begin_frame or at a
// new press.
const Touch* Input::touch(int index) const {
    return index >= 0 && index < touch_count() ? &touches_[static_cast<std::size_t>(index)] : nullptr;
}

const Touch* Input::find_touch(int id) const {
    for (const auto& t : touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

bool Input::key_pressed(Key key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

bool Input::key_held(Key key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

bool Input::key_released(Key key) const {
    return std::find(released_.begin(), released_.end(), key) != released_.end();
}

// Takes away one press, so a key that came twice in the frame still reads as pressed afterwards;
// key_held is not affected.
bool Input::consume_key(Key key) {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return false;
    keys_.erase(it);
    return true;
}

bool Input::real_finger_down() const {
    for (const auto& t : touches_) {
        if (t.id != 0 && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    }
    return false;
}

void Input::begin_frame() {
    // Finished touches leave; the others become stationary until they move.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    // The delta is zeroed here because set_touch adds it up over the moves of the frame.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    keys_.clear();
    released_.clear();
    typed_.clear();
    primary_pressed_ = false;
    primary_released_ = false;

    // Events that arrived too late for their frame (a press and release in one
    // frame) are replayed now, one per frame.
    for (auto it = deferred_.begin(); it != deferred_.end();) {
        if (!it->second.empty()) {
            const Pending p = it->second.front();
            it->second.pop_front();
            const int id = it->first;
            if (p.kind == Pending::Down) set_touch(id, p.pos, TouchPhase::Began);
            if (p.kind == Pending::Move) set_touch(id, p.pos, TouchPhase::Moved);
            if (p.kind == Pending::Up) set_touch(id, p.pos, TouchPhase::Ended);
        }
        // Entries go once they are empty, among them those that set_touch creates just by looking
        // up deferred_[id].
        it = it->second.empty() ? deferred_.erase(it) : std::next(it);
    }

    // One step of a synthetic swipe per frame, on touch 0.
    if (!synthetic_.empty() && !real_finger_down() && !mouse_down_) {
        // A swipe waits, rather than being dropped, while a finger or the mouse button is down.
        // Phases were reset above, so the press of the last step is Stationary by now and its move
        // is not deferred.
        const Pending p = synthetic_.front();
        synthetic_.pop_front();
        if (p.kind == Pending::Down) {
            synthetic_down_ = true;
            set_touch(0, p.pos, TouchPhase::Began);
        } else if (p.kind == Pending::Move) {
            set_touch(0, p.pos, TouchPhase::Moved);
        } else {
            set_touch(0, p.pos, TouchPhase::Ended);
            synthetic_down_ = false;
        }
        pointer_ = p.pos;
        primary_down_ = synthetic_down_;
        primary_pressed_ = p.kind == Pending::Down;
        primary_released_ = p.kind == Pending::Up;
    }
}

void Input::set_touch(int id, Vec2 pos, TouchPhase phase) {
    for (auto& t : touches_) {
        if (t.id != id) continue;
        if (phase == TouchPhase::Began && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)) {
            // A new press of the same finger in the frame its last press ended: next frame.
            deferred_[id].push_back({Pending::Down, pos});
            return;
        }
        if (t.phase == TouchPhase::Began && (phase == TouchPhase::Moved || phase == TouchPhase::Ended)) {
            // The press must be seen for one frame before it moves or ends.
            auto& q = deferred_[id];
            // Moves in a row fold into one: a press at x 0 followed by moves to 5 and 9 in the
            // same frame gives a single move to 9 in the next.
            if (phase == TouchPhase::Moved && !q.empty() && q.back().kind == Pending::Move) {
                q.back().pos = pos;
            } else {
                q.push_back({phase == TouchPhase::Moved ? Pending::Move : Pending::Up, pos});
            }
            return;
        }
        if (!deferred_[id].empty()) {
            deferred_[id].push_back({phase == TouchPhase::Ended ? Pending::Up : Pending::Move, pos});
            return;
        }
        // Needs the old position, so it comes before the assignment: from 10, moves to 13 and 17
        // in one frame give 3 + 4 = 7.
        t.delta = t.delta + (pos - t.position);
        t.position = pos;
        // A move after the end still updates the position but must not replace the Ended phase,
        // which begin_frame needs to remove the touch.
        if (phase == TouchPhase::Moved && t.phase == TouchPhase::Ended) return;
        t.phase = phase;
        return;
    }
    // Only a press creates a touch; a move or end for an unknown id is dropped.
    if (phase == TouchPhase::Began) touches_.push_back({id, pos, {}, TouchPhase::Began});
}

InputEvent InputEvent::make(Kind kind, int id, Vec2 pos, bool down) {
    InputEvent e;
    e.kind = kind;
    e.id = id;
    e.pos = pos;
    e.down = down;
    return e;
}

namespace {
InputEvent event(InputEvent::Kind kind, int id = 0, Vec2 pos = {}, bool down = false) {
    return InputEvent::make(kind, id, pos, down);
}
}  // namespace

void Input::deliver(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::TouchDown: touch_down(e.id, e.pos); break;
        case K::TouchMove: touch_move(e.id, e.pos); break;
        case K::TouchUp: touch_up(e.id, e.pos); break;
        case K::TouchCancel: touch_cancel(e.id); break;
        case K::MouseMove: mouse_move(e.pos); break;
        case K::MouseButton: mouse_button(e.down, e.pos); break;
        case K::KeyDown: key_down(e.key); break;
        case K::KeyUp: key_up(e.key); break;
        case K::Text: text_typed(e.text); break;
        case K::Swipe: queue_swipe(e.pos, e.deg, e.length, e.frames); break;
        case K::Pause:
        case K::TimeAway: break;
    }
}

void Input::touch_down(int id, Vec2 pos) {
    // Noted with the id as it came, so that handing the event to deliver adds the 1 only once.
    note(event(InputEvent::Kind::TouchDown, id, pos));
    // Real fingers use ids from 1 so that 0 stays the mouse's.
    set_touch(id + 1, pos, TouchPhase::Began);
    pointer_ = pos;
}

void Input::touch_move(int id, Vec2 pos) {
    note(event(InputEvent::Kind::TouchMove, id, pos));
    set_touch(id + 1, pos, TouchPhase::Moved);
    pointer_ = pos;
}

void Input::touch_up(int id, Vec2 pos) {
    note(event(InputEvent::Kind::TouchUp, id, pos));
    set_touch(id + 1, pos, TouchPhase::Ended);
    pointer_ = pos;
}

void Input::touch_cancel(int id) {
    note(event(InputEvent::Kind::TouchCancel, id));
    for (auto& t : touches_) {
        if (t.id == id + 1) t.phase = TouchPhase::Canceled;
    }
}

void Input::mouse_move(Vec2 pos) {
    note(event(InputEvent::Kind::MouseMove, 0, pos));
    pointer_ = pos;
    if (mouse_touch_active_) set_touch(0, pos, TouchPhase::Moved);
}

void Input::mouse_button(bool down, Vec2 pos) {
    note(event(InputEvent::Kind::MouseButton, 0, pos, down));
    pointer_ = pos;
    // A repeated state only moves the pointer, so each flag below stands for a real change.
    if (down == mouse_down_) return;
    mouse_down_ = down;
    primary_down_ = down;
    if (down) {
        primary_pressed_ = true;
        // While a finger is down, the press sets only the primary flags. mouse_touch_active_
        // remembers which case it was, so the release ends touch 0 only if this press began it.
        if (!real_finger_down()) {
            mouse_touch_active_ = true;
            set_touch(0, pos, TouchPhase::Began);
        }
    } else {
        primary_released_ = true;
        if (mouse_touch_active_) {
            mouse_touch_active_ = false;
            set_touch(0, pos, TouchPhase::Ended);
        }
    }
}

void Input::key_down(Key key) {
    InputEvent e = event(InputEvent::Kind::KeyDown);
    e.key = key;
    note(e);
    keys_.push_back(key);
    // A repeated key_down counts as pressed again, but the key is held once, so one key_up frees
    // it.
    if (!key_held(key)) held_.push_back(key);
}

void Input::key_up(Key key) {
    const auto it = std::find(held_.begin(), held_.end(), key);
    if (it == held_.end()) return;
    InputEvent e = event(InputEvent::Kind::KeyUp);
    e.key = key;
    note(e);
    held_.erase(it);
    released_.push_back(key);
}

void Input::release_keys() {
    // A copy, because key_up erases from held_ while the loop runs.
    const std::vector<Key> held = held_;
    for (Key k : held)
        key_up(k);
}

bool Input::key_swipe(Key key, float& deg) const {
    const auto it = key_swipes_.find(key);
    if (it == key_swipes_.end()) return false;
    deg = it->second;
    return true;
}

void Input::text_typed(const std::string& utf8) {
    InputEvent e = event(InputEvent::Kind::Text);
    e.text = utf8;
    note(e);
    typed_ += utf8;
}

void Input::queue_swipe(Vec2 from, float deg, float length, int frames) {
    InputEvent e = event(InputEvent::Kind::Swipe, 0, from);
    e.deg = deg;
    e.length = length;
    e.frames = frames;
    note(e);
    // At least one move is queued. With the press and the release, a swipe of 4 moves takes 6
    // frames to play.
    frames = std::max(frames, 1);
    const float r = deg * 3.14159265358979f / 180.0f;
    const Vec2 dir{std::cos(r), std::sin(r)};
    synthetic_.push_back({Pending::Down, from});
    // Length 300 in 3 frames gives 100, 200 and 300; the last move reaches the end, so the release
    // adds no distance.
    for (int i = 1; i <= frames; ++i) synthetic_.push_back({Pending::Move, from + dir * (length * i / frames)});
    synthetic_.push_back({Pending::Up, from + dir * length});
}

}  // namespace rt
