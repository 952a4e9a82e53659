// The game's logging entry points. The game writes no log: both calls discard
// their arguments. Tests and development runs may switch on an echo to stderr,
// for the current world.
//
// The format uses numbered placeholders: DebugLog::Log("{0} of {1}", a, b).
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class DebugLog {
public:
    template <class... Args>
    static void Log(std::string_view format, const Args&... args) {
        if (Echo()) Write("", format, {ToText(args)...});
    }
    template <class... Args>
    static void LogError(std::string_view format, const Args&... args) {
        if (Echo()) Write("error: ", format, {ToText(args)...});
    }

    // Off by default, and without a world.
    static void SetEcho(bool on);
    static bool Echo();

    // The message with each {n} replaced by the n-th argument; a placeholder
    // without an argument stays as written.
    static std::string Format(std::string_view format, const std::vector<std::string>& args);

private:
    template <class T>
    static std::string ToText(const T& v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    static void Write(const char* prefix, std::string_view format, const std::vector<std::string>& args);
};
