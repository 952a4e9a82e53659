// A one-line text input. A click focuses it; while focused it takes the
// frame's typed text and Backspace, and Enter (or a press elsewhere) ends the
// editing. The text is shown by a UiText (the one on the same object, else the
// first in its children); the placeholder shows while the text is empty and
// the field is not being edited.
#pragma once

#include <string>

#include "runtime/ui/event.h"
#include "runtime/ui/selectable.h"
#include "runtime/ui/text.h"

namespace rt {

class InputField : public Selectable {
public:
    // Longest text in characters (code points); 0 = no limit.
    int character_limit = 0;
    std::string placeholder;
    Color placeholder_color{0.5f, 0.5f, 0.5f, 1.0f};
    Handle<UiText> text_component;
    UiEvent<std::string> on_value_changed;
    UiEvent<std::string> on_end_edit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) without sending events.
    void set_text(std::string text);
    bool focused() const { return focused_; }
    void focus();
    void end_edit();

    void on_start() override;
    void on_step(float dt) override;
    void on_disable() override;
    void on_pointer_click(const PointerEvent& e) override;
    void expose(Exposed& out) const override;

private:
    UiText* display() const;
    void refresh_display();
    void change_text(std::string t);
    std::string text_;
    Color text_color_{0, 0, 0, 1};
    bool text_color_known_ = false;
    bool focused_ = false;
};

// UTF-8 helpers used by the input field.
std::size_t utf8_length(const std::string& s);
std::string utf8_truncate(const std::string& s, std::size_t max_chars);
void utf8_pop_back(std::string& s);

}  // namespace rt
