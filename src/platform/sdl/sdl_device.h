// The device as SDL sees it: the user's language, the game screen and the browser.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "runtime/device.h"

namespace rt {

class SdlWindow;
class DesktopMotionQuery;

// "ja" + "" -> "ja", "zh" + "TW" -> "zh-TW".
std::string locale_tag(const char* language, const char* country);
// A POSIX locale name such as "zh_TW.UTF-8" or "sr_RS@latin" -> "zh-TW" / "sr-RS";
// "" for "C", "POSIX" and empty names.
std::string tag_from_posix_locale(const std::string& name);

class SdlDevice : public Device {
public:
    using OpenUrlFn = std::function<bool(const std::string& url)>;

    // With a window the screen follows its game area; without one (headless) it is
    // `fixed_screen`. The language is read once, here.
    explicit SdlDevice(const SdlWindow* window = nullptr, IntSize fixed_screen = {828, 1792});
    ~SdlDevice() override;

    std::string system_language() const override { return language_; }
    IntSize screen_size() const override;
    // Only http and https addresses, handed to the system browser without a shell.
    bool open_url(const std::string& url) override;
    // QUILLORY_REDUCED_MOTION=1 or 0 when set (tests, or a player who wants it without touching the
    // desktop); else, with a window, the desktop's animations switch, read again at most once a
    // second so that a change there is followed; headless, what was set (false).
    bool prefers_reduced_motion() const override;
    // "1" -> true, "0" -> false, anything else (or unset) -> none.
    static std::optional<bool> ReducedMotionOverride(const char* value);

    // Replaces the browser launch (tests).
    void set_url_opener(OpenUrlFn fn) { opener_ = std::move(fn); }
    // The language from SDL's preferred locales, then LC_ALL, LC_MESSAGES and LANG; "en" when none says.
    static std::string detect_language();

private:
    const SdlWindow* window_;
    IntSize fixed_;
    std::string language_;
    OpenUrlFn opener_;
    std::optional<bool> motion_override_;
    std::unique_ptr<DesktopMotionQuery> desktop_motion_;
    mutable bool desktop_reduced_ = false;
    mutable std::chrono::steady_clock::time_point desktop_read_{};
    mutable bool desktop_read_once_ = false;
};

}  // namespace rt
