/*
 * Runs the editing of a one-line text field. A click leads to focus(), which makes the field the
 * event system's selection; on_step then ends the edit once that selection is lost, and otherwise
 * applies the frame's typing and Backspace to a copy of the text. change_text stores the result
 * and reports it, and end_edit reports the final text. The UTF-8 helpers count and cut by code
 * point, not by byte.
 */
#include "runtime/ui/input_field.h"

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

namespace {
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t utf8_length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if (!is_continuation(c)) ++n;
    }
    return n;
}

std::string utf8_truncate(const std::string& s, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_continuation(static_cast<unsigned char>(s[i]))) continue;
        // Reached only on the first byte of a character, so the cut never splits one: with a limit
        // of 1, "a" followed by a two-byte character gives 1 byte.
        if (chars == max_chars) return s.substr(0, i);
        ++chars;
    }
    return s;
}

void utf8_pop_back(std::string& s) {
    while (!s.empty()) {
        const auto c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if (!is_continuation(c)) return;
    }
}

UiText* InputField::display() const {
    if (UiText* t = text_component.get()) return t;
    return object() ? object()->get_in_children<UiText>(true) : nullptr;
}

void InputField::refresh_display() {
    UiText* t = display();
    if (!t) return;
    // The text's own colour is captured once, before the placeholder colour first overwrites it;
    // reading it later could pick up the placeholder's colour.
    if (!text_color_known_) {
        text_color_ = t->color;
        text_color_known_ = true;
    }
    const bool show_placeholder = text_.empty() && !focused_;
    t->set_text(show_placeholder ? placeholder : text_);
    t->color = show_placeholder ? placeholder_color : text_color_;
}

void InputField::set_text(std::string text) {
    text_ = character_limit > 0 ? utf8_truncate(text, static_cast<std::size_t>(character_limit)) : std::move(text);
    refresh_display();
}

void InputField::change_text(std::string t) {
    // Listeners hear only real changes, so a frame without typing sends nothing.
    if (t == text_) return;
    text_ = std::move(t);
    refresh_display();
    on_value_changed.invoke(text_);
}

void InputField::focus() {
    if (focused_ || !interactable()) return;
    focused_ = true;
    if (EventSystem* es = world() ? EventSystem::of(*world()) : nullptr) es->set_selected(this);
    refresh_display();
}

void InputField::end_edit() {
    if (!focused_) return;
    // Cleared before the listeners run, so a listener that calls end_edit again returns at once.
    focused_ = false;
    refresh_display();
    on_end_edit.invoke(text_);
}

void InputField::on_start() { refresh_display(); }

void InputField::on_pointer_click(const PointerEvent& /*e*/) {
    if (active_and_enabled()) focus();
}

void InputField::on_disable() {
    Selectable::on_disable();
    if (destroying() || object()->destroying()) {
        // Going away: no end-of-edit report to listeners that may be gone too.
        focused_ = false;
        return;
    }
    end_edit();
}

void InputField::on_step(float dt) {
    Selectable::on_step(dt);
    if (!focused_) return;
    // A press on anything else takes the selection and ends the editing.
    if (!interactable() || !is_selected()) {
        end_edit();
        return;
    }
    Input& in = world()->input();
    std::string t = text_;
    for (char ch : in.typed_text()) {
        // One line: control characters (new lines, tabs) are dropped.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) continue;
        t.push_back(ch);
    }
    // The limit applies before Backspace: with a limit of 3, "abc" plus a typed "d" and one
    // Backspace becomes "abcd", "abc", then "ab".
    if (character_limit > 0) t = utf8_truncate(t, static_cast<std::size_t>(character_limit));
    for (Key k : in.keys_pressed()) {
        if (k == Key::Backspace) utf8_pop_back(t);
    }
    change_text(std::move(t));
    // Comes after change_text, so text typed in the same frame as Enter is reported as a change
    // before the edit ends.
    if (in.key_pressed(Key::Enter)) end_edit();
}

void InputField::expose(Exposed& out) const {
    Selectable::expose(out);
    out.add("text", text_);
    out.add("focused", focused_);
}

}  // namespace rt
