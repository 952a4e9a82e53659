// The platform's key-value preference store: int, float and string values that
// become durable only at save(). The SQLite store lives in the platform layer;
// MemoryPrefs is its in-memory twin for tests and for a store that cannot open.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace rt {

enum class PrefKind { None = -1, Int = 0, Float = 1, String = 2 };

// Why the latest save() failed, in the terms the player is told.
enum class StoreFault {
    None,      // the latest save() succeeded (or none failed yet)
    Busy,      // another program holds the file locked
    Full,      // no space left on the disk
    ReadOnly,  // the file or its folder cannot be written
    Other,
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual void set_int(const std::string& key, int value) = 0;
    virtual void set_float(const std::string& key, float value) = 0;
    virtual void set_string(const std::string& key, const std::string& value) = 0;
    // The stored value, or def when the key is absent or holds another kind.
    virtual int get_int(const std::string& key, int def = 0) const = 0;
    virtual float get_float(const std::string& key, float def = 0.0f) const = 0;
    virtual std::string get_string(const std::string& key, const std::string& def = "") const = 0;
    virtual bool has_key(const std::string& key) const = 0;
    virtual PrefKind kind_of(const std::string& key) const = 0;
    virtual void delete_key(const std::string& key) = 0;
    virtual void delete_all() = 0;
    // Makes every change since the last save durable at once: a process killed at any instant
    // afterwards leaves it. False on failure (the changes stay pending and the next save tries
    // again).
    virtual bool save() = 0;
    // Makes what save() has made durable also survive a power loss or a crash of the system (the
    // moments a phone syncs its storage: leaving for the background, a scene change, quitting).
    // It does not save pending changes. False when the disk refused.
    virtual bool sync() { return true; }
    // Every key present, in key order (tests and tools).
    virtual std::vector<std::string> keys() const = 0;
    // Changes that a save() has yet to make durable.
    virtual bool has_pending_changes() const { return false; }
    // Why the latest save() failed; None once a save() has succeeded.
    virtual StoreFault last_fault() const { return StoreFault::None; }
    // A stamp of the values the store holds: it changes with every change (a set to another value,
    // a delete) and is never shared with another store, nor with an earlier content of this one. A
    // writer that remembers the stamp it left behind knows, while it reads the same, that nobody
    // else has changed the store. 0: the store keeps no stamp, and a writer must assume anything.
    virtual std::uint64_t revision() const { return 0; }

protected:
    // A stamp no store has had yet.
    static std::uint64_t new_revision();
};

class MemoryPrefs : public PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    void set_int(const std::string& key, int value) override { values_[key] = value; }
    void set_float(const std::string& key, float value) override { values_[key] = value; }
    void set_string(const std::string& key, const std::string& value) override { values_[key] = value; }
    int get_int(const std::string& key, int def = 0) const override;
    float get_float(const std::string& key, float def = 0.0f) const override;
    std::string get_string(const std::string& key, const std::string& def = "") const override;
    bool has_key(const std::string& key) const override { return values_.count(key) != 0; }
    PrefKind kind_of(const std::string& key) const override;
    void delete_key(const std::string& key) override { values_.erase(key); }
    void delete_all() override { values_.clear(); }
    bool save() override {
        ++saves_;
        return true;
    }
    std::vector<std::string> keys() const override;
    int save_count() const { return saves_; }

private:
    std::map<std::string, Value> values_;
    int saves_ = 0;
};

}  // namespace rt
