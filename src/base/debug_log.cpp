/*
 * Prints log messages to stderr for worlds whose echo flag is on. The flag sits among the current
 * world's services, so Log and LogError ask Echo() first and turn their arguments into text only
 * when it is on; Write then formats the line and prints it.
 */
#include "base/debug_log.h"

#include <cstdio>

#include "runtime/world.h"

namespace {

struct LogEcho {
    bool on = false;
};

}  // namespace

void DebugLog::SetEcho(bool on) {
    if (rt::World* world = rt::World::current()) world->services().get<LogEcho>().on = on;
}

bool DebugLog::Echo() {
    const rt::World* world = rt::World::current();
    const LogEcho* echo = world ? world->services().find<LogEcho>() : nullptr;
    return echo && echo->on;
}

std::string DebugLog::Format(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            const std::size_t close = format.find('}', i + 1);
            // A placeholder holds one to three digits, so n stays below 1000 and cannot overflow;
            // {} and {1234} are copied as written.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::size_t n = 0;
                bool digits = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (format[k] < '0' || format[k] > '9') {
                        digits = false;
                        break;
                    }
                    n = n * 10 + static_cast<std::size_t>(format[k] - '0');
                }
                if (digits && n < args.size()) {
                    // The argument goes straight to the output and is not scanned again, so braces
                    // inside it stay as they are.
                    out += args[n];
                    i = close + 1;
                    continue;
                }
            }
        }
        out += format[i];
        ++i;
    }
    return out;
}

void DebugLog::Write(const char* prefix, std::string_view format, const std::vector<std::string>& args) {
    const std::string line = Format(format, args);
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
