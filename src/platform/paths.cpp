/*
 * Works out the save file and the asset folder, each with a fallback when the preferred source
 * gives nothing.
 */
#include "platform/paths.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace rt {

namespace {

// Unset and empty variables both come back as an empty string, so callers need only one test.
std::string non_empty_env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string with_slash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string home_dir() {
    std::string home = non_empty_env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    // With no home at all the save path becomes relative to the working directory:
    // "./.local/share/quillory/save.db".
    return ".";
}

}  // namespace

std::string default_save_path() {
    if (char* pref = SDL_GetPrefPath("quillory", "quillory")) {
        std::string dir = pref;
        // The string from SDL_GetPrefPath belongs to the caller, so it is freed once copied.
        SDL_free(pref);
        if (!dir.empty()) return with_slash(dir) + "save.db";
    }
    std::string data = non_empty_env("XDG_DATA_HOME");
    if (data.empty()) data = with_slash(home_dir()) + ".local/share";
    return with_slash(data) + "quillory/save.db";
}

std::string asset_dir() {
    std::string dir = non_empty_env("QUILLORY_ASSETS");
    return dir.empty() ? std::string(QUILLORY_ASSET_DIR) : dir;
}

}  // namespace rt
