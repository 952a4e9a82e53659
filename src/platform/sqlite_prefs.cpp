#include "platform/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

namespace rt {

namespace {

// How long a save or the open waits for another connection (the sqlite3 tool, say) to release the file.
constexpr int busy_timeout_ms = 500;

const char* const companion_suffixes[] = {"-wal", "-shm", "-journal"};

// What inspecting a file found: a usable store, a file that is not one (moved aside), or a failure that
// says nothing about the file itself (locked, unreadable folder, out of memory), which leaves it alone.
enum class Verdict { Good, Broken, Failed };

struct Attempt {
    Verdict verdict = Verdict::Failed;
    sqlite3* db = nullptr;
    bool created = false;
    std::string why;
};

bool shows_corruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string db_error(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    return std::string(msg && *msg ? msg : sqlite3_errstr(rc)) + " (code " + std::to_string(rc) + ")";
}

bool path_exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string parent_of(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// rename() that never replaces an existing target. Falls back to check-then-rename on filesystems
// without RENAME_NOREPLACE.
int rename_no_replace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
    if (path_exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

std::string timestamp_now() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames path and its companions to "<path>.broken-<time>[-n]". Returns the new name, or "" with
// error set. Nothing is ever overwritten; a leftover -wal must not stay beside the new store, so a
// companion that cannot be moved is a failure.
std::string move_aside(const std::string& path, std::string& error) {
    const std::string base = path + ".broken-" + timestamp_now();
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = path_exists(target);
        for (const char* suffix : companion_suffixes) taken = taken || path_exists(target + suffix);
        if (taken) continue;
        if (rename_no_replace(path, target) != 0) {
            if (errno == EEXIST) continue;
            error = "cannot rename it to " + target + ": " + std::strerror(errno);
            return "";
        }
        for (const char* suffix : companion_suffixes) {
            if (!path_exists(path + suffix)) continue;
            if (rename_no_replace(path + suffix, target + suffix) != 0) {
                error = "moved it to " + target + " but cannot move " + path + suffix + ": " + std::strerror(errno);
                return "";
            }
        }
        sync_directory(parent_of(path));
        return target;
    }
    error = "no free name to move it to";
    return "";
}

// Runs a statement that returns no rows (or whose rows are not needed).
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a query and collects the first column of every row as text.
int query_column(sqlite3* db, const char* sql, std::vector<std::string>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Checks that the prefs table has exactly the columns key TEXT PRIMARY KEY, kind INTEGER, value.
int check_table_shape(sqlite3* db, std::string& why) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    struct Column {
        std::string name, type;
        int pk;
    };
    std::vector<Column> columns;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto text = [&](int i) {
            const unsigned char* t = sqlite3_column_text(stmt, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        columns.push_back({text(1), upper(text(2)), sqlite3_column_int(stmt, 5)});
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    bool good = columns.size() == 3 && columns[0].name == "key" && columns[0].type == "TEXT" && columns[0].pk == 1 &&
                columns[1].name == "kind" && columns[1].type == "INTEGER" && columns[1].pk == 0 &&
                columns[2].name == "value" && columns[2].pk == 0;
    if (!good) why = "its prefs table does not have the columns (key TEXT PRIMARY KEY, kind INTEGER, value)";
    return SQLITE_OK;
}

// Opens path (creating it when absent) and checks that it is a healthy store, creating the prefs table
// in an empty database. On Good the connection is returned ready for use (WAL, synchronous=FULL).
Attempt open_and_inspect(const std::string& path) {
    Attempt a;
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto finish = [&](Verdict v, std::string why) {
        a.verdict = v;
        a.why = std::move(why);
        if (v != Verdict::Good) {
            sqlite3_close(a.db);
            a.db = nullptr;
        }
        return a;
    };
    auto from_rc = [&](int code, const std::string& what) {
        return finish(shows_corruption(code) ? Verdict::Broken : Verdict::Failed, what + ": " + db_error(a.db, code));
    };
    if (rc != SQLITE_OK) return from_rc(rc, "cannot open it");
    // SQLite quietly falls back to read-only for a file it may not write; every save would then fail.
    if (sqlite3_db_readonly(a.db, "main") == 1) return finish(Verdict::Failed, "it is read-only");
    sqlite3_extended_result_codes(a.db, 1);
    // Closing a broken file must not checkpoint its WAL into it: the file is kept as it was found.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(a.db, busy_timeout_ms);

    std::vector<std::string> problems;
    rc = query_column(a.db, "PRAGMA integrity_check", problems);
    if (rc != SQLITE_OK) return from_rc(rc, "the integrity check failed");
    if (problems.size() != 1 || problems[0] != "ok")
        return finish(Verdict::Broken, "the integrity check failed: " + (problems.empty() ? "?" : problems[0]));

    std::vector<std::string> prefs_type, others;
    rc = query_column(a.db,
                      "SELECT type FROM sqlite_master "
                      "WHERE name = 'prefs' COLLATE NOCASE AND type IN ('table', 'view')",
                      prefs_type);
    if (rc == SQLITE_OK) rc = query_column(a.db, "SELECT name FROM sqlite_master WHERE type = 'table'", others);
    if (rc != SQLITE_OK) return from_rc(rc, "cannot read its schema");
    bool need_table = prefs_type.empty();
    if (need_table && !others.empty()) return finish(Verdict::Broken, "it is a database without a prefs table");
    if (!need_table) {
        if (prefs_type[0] != "table")
            return finish(Verdict::Broken, "its prefs is a " + prefs_type[0] + ", not a table");
        std::string why;
        rc = check_table_shape(a.db, why);
        // A prefs table whose definition cannot even be read (unknown module, ...) is not ours either.
        if (rc != SQLITE_OK && ((rc & 0xff) == SQLITE_ERROR || shows_corruption(rc)))
            return finish(Verdict::Broken, "cannot read its prefs table: " + db_error(a.db, rc));
        if (rc != SQLITE_OK) return from_rc(rc, "cannot read its prefs table");
        if (!why.empty()) return finish(Verdict::Broken, why);
    }

    std::vector<std::string> mode;
    rc = query_column(a.db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return from_rc(rc, "cannot switch it to WAL");
    if (mode.empty() || mode[0] != "wal") return finish(Verdict::Failed, "cannot switch it to WAL");
    rc = exec(a.db, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return from_rc(rc, "cannot set synchronous=FULL");

    if (need_table) {
        rc = exec(a.db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)");
        if (rc != SQLITE_OK) return from_rc(rc, "cannot create the prefs table");
        // The database file itself may be new: make its name durable too.
        sync_directory(parent_of(path));
        a.created = true;
    }
    return finish(Verdict::Good, "");
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, PrefsOpenReport& report) {
    report = PrefsOpenReport{};
    std::string parent = parent_of(path);
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            report.message = "Cannot create the save folder " + parent + ": " + ec.message();
            std::cerr << "quillory: " << report.message << "\n";
            return nullptr;
        }
    }

    // Wraps a healthy connection in a store and loads its rows; on failure a says why.
    auto adopt = [&path](Attempt& a) {
        std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(a.db, path));
        if (store->prepare_statements() && store->load()) {
            sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            return store;
        }
        int rc = sqlite3_extended_errcode(a.db);
        a.verdict = shows_corruption(rc) ? Verdict::Broken : Verdict::Failed;
        a.why = "cannot read its rows: " + db_error(a.db, rc);
        a.db = nullptr;
        return std::unique_ptr<SqlitePrefs>();
    };

    Attempt a = open_and_inspect(path);
    std::unique_ptr<SqlitePrefs> store;
    if (a.verdict == Verdict::Good) {
        // Corruption can also surface only while reading the rows.
        store = adopt(a);
    }

    if (a.verdict == Verdict::Broken) {
        std::string error;
        std::string moved_to = move_aside(path, error);
        if (moved_to.empty()) {
            report.message = "The save file " + path + " is unreadable (" + a.why + ") and " + error;
            std::cerr << "quillory: " << report.message << "\n";
            return nullptr;
        }
        report.moved_aside = true;
        report.moved_to = moved_to;
        report.message = "The save file " + path + " was unreadable (" + a.why + "); it was kept as " + moved_to +
                         " and a new save was started.";
        std::cerr << "quillory: " << report.message << "\n";

        a = open_and_inspect(path);
        if (a.verdict == Verdict::Good) {
            store = adopt(a);
            if (!store) a.verdict = Verdict::Failed;
        }
        if (a.verdict != Verdict::Good) {
            report.message += " Creating the new save failed: " + a.why;
            std::cerr << "quillory: creating the new save " << path << " failed: " << a.why << "\n";
            return nullptr;
        }
    } else if (a.verdict == Verdict::Failed) {
        report.message = "Cannot open the save file " + path + ": " + a.why;
        std::cerr << "quillory: " << report.message << "\n";
        return nullptr;
    }

    report.ok = true;
    report.created = a.created;
    if (store->ignored_rows_ > 0 && report.message.empty()) {
        report.message = std::to_string(store->ignored_rows_) + " unreadable rows in " + path + " were ignored.";
        std::cerr << "quillory: " << report.message << "\n";
    }
    return store;
}

SqlitePrefs::SqlitePrefs(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(erase_all_);
    sqlite3_close(db_);
}

bool SqlitePrefs::prepare_statements() {
    auto prep = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                &upsert_) &&
           prep("DELETE FROM prefs WHERE key = ?1", &erase_) && prep("DELETE FROM prefs", &erase_all_);
}

bool SqlitePrefs::load() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
            ++ignored_rows_;
            continue;
        }
        const char* key_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(key_text ? key_text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        sqlite3_int64 kind = sqlite3_column_int64(stmt, 1);
        int type = sqlite3_column_type(stmt, 2);
        if (kind == 0 && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            values_[key] = static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v);
        } else if (kind == 1 && type == SQLITE_FLOAT) {
            double v = sqlite3_column_double(stmt, 2);
            if (std::isfinite(v)) v = v < -FLT_MAX ? -FLT_MAX : v > FLT_MAX ? FLT_MAX : v;
            values_[key] = static_cast<float>(v);
        } else if (kind == 2 && type == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            values_[key] = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        } else {
            ++ignored_rows_;
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

int SqlitePrefs::get_int(const std::string& key, int def) const {
    auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SqlitePrefs::get_float(const std::string& key, float def) const {
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SqlitePrefs::get_string(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

PrefKind SqlitePrefs::kind_of(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? PrefKind::None : static_cast<PrefKind>(it->second.index());
}

std::vector<std::string> SqlitePrefs::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

void SqlitePrefs::set(const std::string& key, Value value) {
    // The game rewrites whole records on every save, mostly with the values they already hold. A key
    // whose current value is the same needs no row written: values_ holds what the file holds plus the
    // pending changes. Floats compare by bits, so that 0.0 over -0.0 is still a change.
    auto it = values_.find(key);
    if (it != values_.end() && it->second.index() == value.index()) {
        const float* old_f = std::get_if<float>(&it->second);
        bool same = old_f ? std::bit_cast<uint32_t>(*old_f) == std::bit_cast<uint32_t>(std::get<float>(value))
                          : it->second == value;
        if (same) return;
    }
    pending_[key] = value;
    values_[key] = std::move(value);
}

void SqlitePrefs::delete_key(const std::string& key) {
    values_.erase(key);
    // Recorded even for a key that reads as absent, so that deleting it also removes an ignored row.
    pending_[key] = std::nullopt;
}

void SqlitePrefs::delete_all() {
    values_.clear();
    pending_.clear();
    clear_pending_ = true;
}

bool SqlitePrefs::write_pending() {
    auto run = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    if (clear_pending_ && !run(erase_all_)) return false;
    for (const auto& [key, change] : pending_) {
        if (!change) {
            sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (!run(erase_)) return false;
            continue;
        }
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(change->index()));
        if (const int* i = std::get_if<int>(&*change)) {
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&*change)) {
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(*change);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (!run(upsert_)) return false;
    }
    return true;
}

bool SqlitePrefs::save() {
    if (!has_pending_changes()) {
        last_error_.clear();
        return true;
    }
    int rc = exec(db_, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && !write_pending()) {
        rc = sqlite3_extended_errcode(db_);
        if (rc == SQLITE_OK) rc = SQLITE_ERROR;
    }
    if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        last_error_ = db_error(db_, rc);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        std::cerr << "quillory: saving " << path_ << " failed: " << last_error_ << "\n";
        return false;
    }
    pending_.clear();
    clear_pending_ = false;
    last_error_.clear();
    return true;
}

}  // namespace rt
