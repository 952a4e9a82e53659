/*
 * Converts wall-clock times to and from a count of seconds and ISO text, and tells the current
 * time. Dates go through std::chrono's day count, so month lengths and leap years need no code
 * here. DeviceClock reads the system's local time until it is overridden; from then on now() is a
 * base in seconds plus whatever advance() has added.
 */
#include "runtime/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace rt {

namespace {
namespace ch = std::chrono;

ch::year_month_day to_ymd(int y, int m, int d) {
    return ch::year_month_day{ch::year{y}, ch::month{static_cast<unsigned>(m)}, ch::day{static_cast<unsigned>(d)}};
}

bool valid(const DateTime& t) {
    // ok() refuses a day the month lacks, such as 30 February.
    return to_ymd(t.year, t.month, t.day).ok() && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}
}  // namespace

std::int64_t DateTime::to_seconds() const {
    const ch::sys_days days{to_ymd(year, month, day)};
    return static_cast<std::int64_t>(days.time_since_epoch().count()) * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::from_seconds(std::int64_t s) {
    std::int64_t days = s / 86400;
    std::int64_t rem = s % 86400;
    // Division truncates towards zero, so a time before 1970 needs a borrowed day: s = -1 gives
    // day 0 and rem -1, which become day -1 and 86399, or 1969-12-31T23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    const ch::year_month_day ymd{ch::sys_days{ch::days{days}}};
    DateTime t;
    t.year = static_cast<int>(ymd.year());
    t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>((rem % 3600) / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

int DateTime::day_of_week() const {
    return static_cast<int>(ch::weekday{ch::sys_days{to_ymd(year, month, day)}}.c_encoding());
}

std::string DateTime::iso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::parse_iso(std::string_view text) {
    // The exact length keeps every fixed index below in range, and refuses fractions and zone
    // suffixes.
    if (text.size() != 19) return std::nullopt;
    const char seps[] = {'-', '-', 'T', ':', ':'};
    const int at[] = {4, 7, 10, 13, 16};
    for (int i = 0; i < 5; ++i) {
        const char c = text[at[i]];
        if (c != seps[i] && !(i == 2 && c == ' ')) return std::nullopt;
    }
    auto num = [&](int from, int len, int& out) {
        out = 0;
        for (int i = from; i < from + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    DateTime t;
    if (!num(0, 4, t.year) || !num(5, 2, t.month) || !num(8, 2, t.day) || !num(11, 2, t.hour) ||
        !num(14, 2, t.minute) || !num(17, 2, t.second))
        return std::nullopt;
    if (!valid(t)) return std::nullopt;
    return t;
}

DateTime DeviceClock::now() const {
    // The cast drops the fraction only from the reading; elapsed_ keeps it, so short frames still
    // add up to whole seconds.
    if (overridden_) return DateTime::from_seconds(base_ + static_cast<std::int64_t>(elapsed_));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    // A leap second may read 60, which valid() would refuse.
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return t;
}

void DeviceClock::set(const DateTime& t) {
    overridden_ = true;
    held_ = false;
    base_ = t.to_seconds();
    elapsed_ = 0.0;
}

void DeviceClock::advance(double seconds) {
    if (overridden_ && !held_) elapsed_ += seconds;
}

}  // namespace rt
