// The device's local date and time. The desktop reads the system clock; tests and
// the automation driver set a time that then advances with game time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

struct DateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // Seconds since 1970-01-01T00:00:00 of this wall-clock time taken as UTC: a
    // plain count for date arithmetic, no time zone involved.
    std::int64_t to_seconds() const;
    static DateTime from_seconds(std::int64_t s);
    int day_of_week() const;  // 0 Sunday .. 6 Saturday
    std::string iso() const;  // YYYY-MM-DDTHH:MM:SS
    // Accepts YYYY-MM-DDTHH:MM:SS (or a space for the T); rejects impossible dates.
    static std::optional<DateTime> parse_iso(std::string_view text);
    bool operator==(const DateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// The system's local time, unless a time has been set; a set time advances with
// the game time passed to advance().
class DeviceClock : public Clock {
public:
    DateTime now() const override;
    void set(const DateTime& t);
    void clear_override() { overridden_ = false; }
    bool overridden() const { return overridden_; }
    void advance(double seconds);

    // What the clock reads from, for a replay to put back: a time that is held stays as
    // it is until the next restore.
    struct State {
        bool overridden = false;
        bool held = false;
        std::int64_t base = 0;
        double elapsed = 0.0;
    };
    State state() const { return {overridden_, held_, base_, elapsed_}; }
    void restore(const State& s) {
        overridden_ = s.overridden;
        held_ = s.held;
        base_ = s.base;
        elapsed_ = s.elapsed;
    }

private:
    bool overridden_ = false;
    bool held_ = false;
    std::int64_t base_ = 0;
    double elapsed_ = 0.0;
};

}  // namespace rt
