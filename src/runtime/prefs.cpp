/*
 * Holds the typed lookups of the in-memory store and the source of revision stamps. Each getter
 * finds the key and then asks the variant for exactly its own type.
 */
#include "runtime/prefs.h"

#include <atomic>

namespace rt {

// Counting from 1 keeps 0 free for stores without a stamp. Relaxed order is enough because only
// uniqueness matters.
std::uint64_t PreferenceStore::new_revision() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

int MemoryPrefs::get_int(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // No conversion takes place: an int read through get_float() yields def.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float MemoryPrefs::get_float(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string MemoryPrefs::get_string(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

PrefKind MemoryPrefs::kind_of(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return PrefKind::None;
    // Depends on PrefKind's numbers following the order of types in Value.
    return static_cast<PrefKind>(it->second.index());
}

std::vector<std::string> MemoryPrefs::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_)
        out.push_back(k);
    return out;
}

}  // namespace rt
