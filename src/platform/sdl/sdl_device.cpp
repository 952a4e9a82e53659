#include "platform/sdl/sdl_device.h"

#include <SDL.h>

#include <cstdlib>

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
    if (base.empty() || base == "C" || base == "POSIX") return {};
    for (char& c : base) {
        if (c == '_') c = '-';
    }
    return base;
}

std::string SdlDevice::detect_language() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string tag = locale_tag(locales[0].language, locales[0].country);
        SDL_free(locales);
        if (!tag.empty()) return tag;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        // The first variable that is set decides, as for the C library.
        const std::string tag = tag_from_posix_locale(v);
        return tag.empty() ? "en" : tag;
    }
    return "en";
}

SdlDevice::SdlDevice(const SdlWindow* window, IntSize fixed_screen)
    : window_(window), fixed_(fixed_screen), language_(detect_language()),
      opener_([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }) {
    set_language(language_);
    set_screen_size(fixed_);
}

IntSize SdlDevice::screen_size() const { return window_ ? window_->game_screen_size() : fixed_; }

bool SdlDevice::open_url(const std::string& url) {
    if (!Device::open_url(url)) return false;  // checks the address and records it
    return opener_ ? opener_(url) : false;
}

}  // namespace rt
