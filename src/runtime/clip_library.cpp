#include "runtime/clip_library.h"

#include <exception>
#include <memory>

namespace rt {

void ClipLibrary::add(const std::string& name, ClipRef clip) {
    Entry& e = entries_[name];
    e = Entry{};
    e.clip = std::move(clip);
    e.failed = !e.clip;
}

void ClipLibrary::add_builder(const std::string& name, Builder builder) {
    Entry& e = entries_[name];
    e = Entry{};
    e.builder = std::move(builder);
    e.failed = !e.builder;
}

void ClipLibrary::remove(const std::string& name) { entries_.erase(name); }

ClipRef ClipLibrary::get(std::string_view name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    if (it->second.clip || it->second.failed || it->second.building) return it->second.clip;
    const std::string key = it->first;
    // The builder may register or fetch other clips, which can move entries
    // around; keep it out of the map while it runs and look the entry up again.
    Builder builder = it->second.builder;
    it->second.building = true;
    ClipRef built;
    try {
        built = builder();
    } catch (const std::exception&) {
        built = nullptr;
    }
    it = entries_.find(key);
    if (it == entries_.end() || !it->second.building) return built;  // replaced or removed meanwhile
    it->second.building = false;
    it->second.clip = built;
    it->second.failed = !built;
    if (built) it->second.builder = nullptr;
    return built;
}

bool ClipLibrary::is_built(std::string_view name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.clip != nullptr;
}

void ClipLibrary::build_all() {
    for (const std::string& n : names()) get(n);
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [n, e] : entries_) out.push_back(n);
    return out;
}

ClipLibrary& ClipLibrary::shared() {
    static ClipLibrary library;
    return library;
}

}  // namespace rt
