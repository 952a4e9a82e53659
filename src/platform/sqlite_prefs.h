// The on-disk preference store: one SQLite file holding a single table
//
//     prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)
//
// where kind 0 is an integer, 1 a float (stored as REAL) and 2 a string (TEXT), so a save can be read
// with the sqlite3 tool. Reads are served from an in-memory copy loaded at open; set/delete change
// that copy and queue the change, and save() writes every queued change in one WAL transaction.
// Setting a key to the value it already holds queues nothing, so saving a whole record again writes
// only the fields that changed.
//
// What survives what:
//   - save() writes the log without waiting for the disk (synchronous=NORMAL). A process killed at
//     any instant, also in the middle of a save, leaves exactly the state of the last save() that
//     returned true: the log's checksums end it at the last whole transaction.
//   - sync() makes the saves so far survive a power loss or a crash of the system as well: it copies
//     the log into the database file, syncing both (or, when another reader keeps it from that, syncs
//     the log). The game calls it where a phone syncs its storage: leaving for the background, at
//     scene changes and when quitting; closing the store does it too. A power loss in between takes
//     back the saves made since the last sync (at most; the system writes the log out on its own
//     within seconds), never a part of one.
//   - SQLite never copies the log in the middle of a save (that would sync inside the frame), except
//     in a session that fills the log with kLogPagesBeforeCheckpoint pages without any sync.
//
// One process at a time: while a store is open, "<path>.lock" beside the file is held with flock(), and
// a second open of the same path (a second copy of the game) is refused before the file is even read.
// The lock file is removed again when the store closes.
//
// save() never waits for a lock: when another program holds the file it fails at once with
// StoreFault::Busy and keeps every change queued for the next save(). The wait before giving up can be
// raised for a last save at exit (set_lock_wait).
//
// What open() does with the file it finds:
//   - none, an empty file, or an empty database: a new store;
//   - the game's own store (a prefs table with the columns above): opened, after an integrity check;
//   - the game's own store that fails the integrity check, or a file that is not a database at all:
//     renamed aside (see open()) and a new store started;
//   - a database of another program (its tables are readable and none is a prefs table of that shape):
//     left exactly as it is, and no store is returned;
//   - a file that is locked, read-only, or cannot be read for another reason: left alone, no store.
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

#include <cstdint>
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
    // What kept open() from a clean start, in the terms the player is told.
    enum class Problem {
        None,
        MovedAside,  // an unreadable file was renamed to moved_to; the store returned is new
        InUse,       // another process has this store open
        Foreign,     // the file is another program's database; it was left as it is
        Busy,        // another program holds the file locked
        ReadOnly,    // the file or its folder cannot be written
        Full,        // no space left on the disk
        Failed,      // anything else
    };

    bool ok = false;           // a store was returned
    bool created = false;      // the store is new and empty (first run, or after moving a broken file aside)
    bool moved_aside = false;  // an unreadable file was found and renamed to moved_to
    std::string moved_to;
    Problem problem = Problem::None;
    std::string message;  // what went wrong in technical terms, for the error output; empty on a clean open
};

class SqlitePrefs : public PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Opens or creates the store at path (creating its folder). A damaged store or a file that is not a
    // database is never deleted: it is renamed next to the original as "<path>.broken-YYYYMMDD-HHMMSS"
    // (with its -wal/-shm/-journal companions) and a new empty store is created. Returns nullptr with
    // report.ok == false when no store could be opened or created at all. vfs names the SQLite VFS to
    // use (nullptr: the default one).
    static std::unique_ptr<SqlitePrefs> open(const std::string& path, PrefsOpenReport& report,
                                             const char* vfs = nullptr);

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
    bool sync() override;
    std::vector<std::string> keys() const override;

    bool has_pending_changes() const override { return clear_pending_ || !pending_.empty(); }
    StoreFault last_fault() const override { return last_fault_; }
    std::uint64_t revision() const override { return revision_; }

    const std::string& path() const { return path_; }
    // How long save() waits for another program to release the file before it fails: 0 (do not wait)
    // unless raised here.
    void set_lock_wait(int milliseconds);
    // Rows found at open that read as absent (see the list above).
    int ignored_rows() const { return ignored_rows_; }
    // The SQLite error of the last failed save(), empty after a successful one.
    const std::string& last_error() const { return last_error_; }
    // Saves that wrote something, since the store was opened.
    int commits() const { return commits_; }
    // Pages in the log that a sync has yet to copy into the database file.
    int log_pages() const { return log_pages_; }

    // A save that leaves more pages than this in the log copies the log into the database file
    // (about a thousand moves; sync() does it at every sync moment).
    static constexpr int kLogPagesBeforeCheckpoint = 2000;

private:
    SqlitePrefs(sqlite3* db, std::string path, int lock_fd);
    static int count_log_pages(void* self, sqlite3* db, const char* schema, int pages);
    // Copies the whole log into the database file, syncing both; false when it could not finish.
    bool checkpoint();

    void set(const std::string& key, Value value);
    bool prepare_statements();
    bool load();
    bool write_pending();

    sqlite3* db_ = nullptr;
    std::string path_;
    int lock_fd_ = -1;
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
    StoreFault last_fault_ = StoreFault::None;
    std::uint64_t revision_ = 0;
    int commits_ = 0;
    int log_pages_ = 0;
    int next_checkpoint_at_ = kLogPagesBeforeCheckpoint;
};

}  // namespace rt
