/*
 * Decides whether a text passes as a web address by its lower-case scheme and a byte scan.
 */
#include "runtime/device.h"

namespace rt {

bool is_web_address(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://") {
        rest = url.substr(7);
    } else if (url.substr(0, 8) == "https://") {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || rest.size() > 2048) return false;
    for (const char ch : rest) {
        // Unsigned, so bytes from 0x80 up stay large and are not refused by the 0x20 test.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    }
    return true;
}

}  // namespace rt
