// The on-disk preference store: one SQLite file holding a single table
//
//     prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)
//
// where kind 0 is an integer, 1 a float (stored as REAL) and 2 a string (TEXT), so a save can be read
// with the sqlite3 tool. Reads are served from an in-memory copy loaded at open; set/delete change
// that copy and queue the change, and save() writes every queued change in one WAL transaction with
// synchronous=FULL. A process killed at any instant therefore leaves exactly the state of the last
// save() that returned true. Setting a key to the value it already holds queues nothing, so saving a
// whole record again writes only the fields that changed.
//
// Rows the game did not write itself are handled this way when loading:
//   - a key that is not TEXT, a kind outside 0..2, or a value whose SQLite type does not match its
//     kind (TEXT under kind 0, INTEGER under kind 1, ...) is ignored: the key reads as absent, and
//     the row stays in the file untouched until the game writes or deletes that key itself;
//   - an integer outside the 32-bit range is clamped to INT_MIN/INT_MAX;
//   - a REAL beyond the float range is clamped to -FLT_MAX/FLT_MAX (infinities stay infinite).
// A NaN float cannot be stored as REAL (SQLite turns it into NULL), so it reads as absent after the
// next open.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

struct PrefsOpenReport {
    bool ok = false;           // a store was returned
    bool created = false;      // the store is new and empty (first run, or after moving a broken file aside)
    bool moved_aside = false;  // an unreadable file was found and renamed to moved_to
    std::string moved_to;
    std::string message;       // what went wrong, for the log and the player; empty on a clean open
};

class SqlitePrefs : public PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Opens or creates the store at path (creating its folder). A file that is not a usable store is
    // never deleted: it is renamed next to the original as "<path>.broken-YYYYMMDD-HHMMSS" (with its
    // -wal/-shm/-journal companions) and a new empty store is created. Returns nullptr with
    // report.ok == false when no store could be opened or created at all.
    static std::unique_ptr<SqlitePrefs> open(const std::string& path, PrefsOpenReport& report);

    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    void set_int(const std::string& key, int value) override { set(key, value); }
    void set_float(const std::string& key, float value) override { set(key, value); }
    void set_string(const std::string& key, const std::string& value) override { set(key, value); }
    int get_int(const std::string& key, int def = 0) const override;
    float get_float(const std::string& key, float def = 0.0f) const override;
    std::string get_string(const std::string& key, const std::string& def = "") const override;
    bool has_key(const std::string& key) const override { return values_.count(key) != 0; }
    PrefKind kind_of(const std::string& key) const override;
    void delete_key(const std::string& key) override;
    void delete_all() override;
    bool save() override;
    std::vector<std::string> keys() const override;

    const std::string& path() const { return path_; }
    bool has_pending_changes() const { return clear_pending_ || !pending_.empty(); }
    // Rows found at open that read as absent (see the list above).
    int ignored_rows() const { return ignored_rows_; }
    // The SQLite error of the last failed save(), empty after a successful one.
    const std::string& last_error() const { return last_error_; }

private:
    SqlitePrefs(sqlite3* db, std::string path);

    void set(const std::string& key, Value value);
    bool prepare_statements();
    bool load();
    bool write_pending();

    sqlite3* db_ = nullptr;
    std::string path_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* erase_all_ = nullptr;

    std::map<std::string, Value> values_;
    // Changes since the last save: a value to write, or nullopt for a delete. When clear_pending_ is
    // set, every row is deleted first and pending_ holds only what was set after delete_all().
    std::map<std::string, std::optional<Value>> pending_;
    bool clear_pending_ = false;

    int ignored_rows_ = 0;
    std::string last_error_;
};

}  // namespace rt
