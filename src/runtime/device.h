// What the game may ask of the device: its language, its screen, the browser, quit.
#pragma once

#include <string>
#include <string_view>

#include "runtime/math.h"

namespace rt {

// True for an absolute http or https address without spaces or control characters.
bool is_web_address(std::string_view url);

class Device {
public:
    virtual ~Device() = default;
    // A language tag such as "ja", "en-US", "zh-Hant-TW", "zh_CN".
    virtual std::string system_language() const { return language_; }
    // The screen in pixels (the drawable area, portrait).
    virtual IntSize screen_size() const { return screen_; }
    // Opens an http or https address in the system browser; false when refused.
    virtual bool open_url(const std::string& url) {
        if (!is_web_address(url)) return false;
        last_url_ = url;
        return true;
    }
    virtual void request_quit() { quit_ = true; }
    // The player asked the system for less motion (animations switched off). A desktop answers
    // from its own setting; on a phone it is the animator duration scale set to off.
    virtual bool prefers_reduced_motion() const { return reduced_motion_; }

    bool quit_requested() const { return quit_; }
    const std::string& last_opened_url() const { return last_url_; }
    void set_language(std::string lang) { language_ = std::move(lang); }
    void set_screen_size(IntSize s) { screen_ = s; }
    void set_prefers_reduced_motion(bool on) { reduced_motion_ = on; }

private:
    std::string language_ = "en";
    IntSize screen_{828, 1792};
    std::string last_url_;
    bool quit_ = false;
    bool reduced_motion_ = false;
};

}  // namespace rt
