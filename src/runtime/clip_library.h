// A registry of audio clips by name. Clips may be registered ready-made or as a
// builder that synthesises them the first time they are asked for, so start-up
// only pays for the sounds a session actually plays.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio.h"

namespace rt {

class ClipLibrary {
public:
    using Builder = std::function<ClipRef()>;

    // Registering a name again replaces the clip or builder (a built clip is dropped).
    void add(const std::string& name, ClipRef clip);
    void add_builder(const std::string& name, Builder builder);
    void remove(const std::string& name);
    void clear() { entries_.clear(); }

    // The clip for a name, building it on first use; nullptr when the name is
    // unknown, its builder gives nothing or throws, or the builder asks for its
    // own name while building. A failed build is not retried.
    ClipRef get(std::string_view name);
    bool contains(std::string_view name) const { return entries_.find(name) != entries_.end(); }
    // True once the clip exists (registered ready-made or built).
    bool is_built(std::string_view name) const;
    // Builds everything still pending (a loading screen may call this).
    void build_all();
    std::vector<std::string> names() const;

    // The game's library, for code that has no other way to reach one.
    static ClipLibrary& shared();

private:
    struct Entry {
        ClipRef clip;
        Builder builder;
        bool building = false;
        bool failed = false;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace rt
