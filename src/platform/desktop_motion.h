// The desktop's own wish for less motion: GNOME's "enable-animations" switch
// (org.gnome.desktop.interface), read through GSettings. A desktop without that schema (or
// without the key) has no wish: the query answers false. On a phone the same question would be
// the system's animator duration scale set to off.
#pragma once

#include <string>

namespace rt {

class DesktopMotionQuery {
public:
    // The desktop's schemas and settings.
    DesktopMotionQuery();
    // The schemas compiled in `schema_dir` only, with settings that hold their defaults (tests).
    explicit DesktopMotionQuery(const std::string& schema_dir);
    ~DesktopMotionQuery();
    DesktopMotionQuery(const DesktopMotionQuery&) = delete;
    DesktopMotionQuery& operator=(const DesktopMotionQuery&) = delete;

    // The schema and its key were found.
    bool available() const { return settings_ != nullptr; }
    // Animations are switched off on the desktop; false when that cannot be known.
    bool reduced_motion() const;

    static constexpr const char* kSchema = "org.gnome.desktop.interface";
    static constexpr const char* kKey = "enable-animations";

private:
    void* settings_ = nullptr;  // GSettings
};

}  // namespace rt
