/*
 * Answers for the user's language, the screen size and the wish for less motion, and opens web
 * addresses. The language and the motion override are settled in the constructor, while the
 * window's size is asked for on each call. The desktop's motion switch is polled through
 * DesktopMotionQuery, with its last answer kept between reads.
 */
#include "platform/sdl/sdl_device.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/desktop_motion.h"
#include "platform/sdl/sdl_window.h"

namespace rt {

std::string locale_tag(const char* language, const char* country) {
    std::string tag = language ? language : "";
    if (tag.empty()) return tag;
    if (country && *country) tag += std::string("-") + country;
    return tag;
}

std::string tag_from_posix_locale(const std::string& name) {
    std::string base = name.substr(0, name.find_first_of(".@"));
    // The encoding is already cut off, so "C.UTF-8" counts as "C" here.
    if (base.empty() || base == "C" || base == "POSIX") return {};
    for (char& c : base) {
        if (c == '_') c = '-';
    }
    return base;
}

std::string SdlDevice::detect_language() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string tag = locale_tag(locales[0].language, locales[0].country);
        // SDL returns the list as one allocation, freed once the tag holds its own copy of the
        // first, most preferred entry.
        SDL_free(locales);
        if (!tag.empty()) return tag;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        // The first variable that is set decides, as for the C library.
        const std::string tag = tag_from_posix_locale(v);
        // LC_ALL=C thus gives "en" even when LANG names another language.
        return tag.empty() ? "en" : tag;
    }
    return "en";
}

SdlDevice::SdlDevice(const SdlWindow* window, IntSize fixed_screen)
    : window_(window),
      fixed_(fixed_screen),
      language_(detect_language()),
      opener_([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }) {
    set_language(language_);
    set_screen_size(fixed_);
    motion_override_ = ReducedMotionOverride(std::getenv("QUILLORY_REDUCED_MOTION"));
    // Headless and overridden runs open no query, so the desktop's settings cannot change their
    // answer.
    if (window_ && !motion_override_) desktop_motion_ = std::make_unique<DesktopMotionQuery>();
}

// Defined here because the header only forward-declares DesktopMotionQuery, and unique_ptr needs
// the complete type to delete it.
SdlDevice::~SdlDevice() = default;

std::optional<bool> SdlDevice::ReducedMotionOverride(const char* value) {
    if (!value) return std::nullopt;
    const std::string v = value;
    if (v == "1") return true;
    if (v == "0") return false;
    return std::nullopt;
}

bool SdlDevice::prefers_reduced_motion() const {
    if (motion_override_) return *motion_override_;
    if (!desktop_motion_ || !desktop_motion_->available()) return Device::prefers_reduced_motion();
    const auto now = std::chrono::steady_clock::now();
    // The flag forces the first read, whatever the clock's starting point. After a read at 10.0 s,
    // a call at 10.9 s gets the kept answer and one at 11.0 s reads again.
    if (!desktop_read_once_ || now - desktop_read_ >= std::chrono::seconds(1)) {
        desktop_reduced_ = desktop_motion_->reduced_motion();
        desktop_read_ = now;
        desktop_read_once_ = true;
    }
    return desktop_reduced_;
}

IntSize SdlDevice::screen_size() const {
    return window_ ? window_->game_screen_size() : fixed_;
}

bool SdlDevice::open_url(const std::string& url) {
    if (!Device::open_url(url)) return false;  // checks the address and records it
    return opener_ ? opener_(url) : false;
}

}  // namespace rt
