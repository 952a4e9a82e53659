// Shared pieces of the data tests: a store that records every write and flush in order, and a
// world of the test's own that holds a given store for SaveDataControl.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "data/save_data_control.h"
#include "runtime/prefs.h"
#include "runtime/world.h"

namespace data_test {

// One write as (key, kind, value text), or a flush as ("<save>", "", "").
struct Row {
    std::string key;
    std::string kind;
    std::string value;
    bool operator==(const Row&) const = default;
};

inline void PrintTo(const Row& r, std::ostream* os) {
    *os << "(" << r.key << ", " << r.kind << ", " << r.value << ")";
}

inline std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}

inline Row IntRow(std::string key, int v) {
    return {std::move(key), "int", std::to_string(v)};
}
inline Row BoolRow(std::string key, bool v) {
    return {std::move(key), "int", v ? "1" : "0"};
}
inline Row FloatRow(std::string key, float v) {
    return {std::move(key), "float", FloatText(v)};
}
inline Row StringRow(std::string key, std::string v) {
    return {std::move(key), "string", std::move(v)};
}
inline Row SaveRow() {
    return {"<save>", "", ""};
}

class RecordingPrefs : public rt::MemoryPrefs {
public:
    void set_int(const std::string& key, int value) override {
        log.push_back(IntRow(key, value));
        MemoryPrefs::set_int(key, value);
    }
    void set_float(const std::string& key, float value) override {
        log.push_back(FloatRow(key, value));
        MemoryPrefs::set_float(key, value);
    }
    void set_string(const std::string& key, const std::string& value) override {
        log.push_back(StringRow(key, value));
        MemoryPrefs::set_string(key, value);
    }
    bool save() override {
        log.push_back(SaveRow());
        return MemoryPrefs::save();
    }

    std::vector<Row> log;
};

// A recording store that keeps a revision, as the on-disk store does, so that the hub writes only
// the keys whose value it does not hold yet. It also records syncs, as ("<sync>", "", "").
class TrackedPrefs : public RecordingPrefs {
public:
    void set_int(const std::string& key, int value) override {
        RecordingPrefs::set_int(key, value);
        revision_ = new_revision();
    }
    void set_float(const std::string& key, float value) override {
        RecordingPrefs::set_float(key, value);
        revision_ = new_revision();
    }
    void set_string(const std::string& key, const std::string& value) override {
        RecordingPrefs::set_string(key, value);
        revision_ = new_revision();
    }
    void delete_key(const std::string& key) override {
        RecordingPrefs::delete_key(key);
        revision_ = new_revision();
    }
    void delete_all() override {
        RecordingPrefs::delete_all();
        revision_ = new_revision();
    }
    bool sync() override {
        log.push_back({"<sync>", "", ""});
        return true;
    }
    std::uint64_t revision() const override { return revision_; }

private:
    std::uint64_t revision_ = new_revision();
};

// A folder of its own below the system's temporary folder, removed when the scope ends (also when
// a test stops at a failed assertion).
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A world that holds the store; as the latest world made it is the one SaveDataControl reaches.
class StoreScope {
public:
    explicit StoreScope(rt::PreferenceStore* store,
                        SaveDataControl::eSTORE_STATE state = SaveDataControl::eSTORE_STATE::Ready) {
        SaveDataControl::SetStore(world_, store, state);
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;
    rt::World& world() { return world_; }

private:
    rt::World world_;
};

}  // namespace data_test
