#include "platform/sqlite_prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// How long the open waits for another connection (the sqlite3 tool, say) to release the file. A save
// during play never waits (see set_lock_wait).
constexpr int open_lock_wait_ms = 500;

const char* const companion_suffixes[] = {"-wal", "-shm", "-journal"};

// What inspecting a file found: a usable store; the game's own store damaged, or a file that is not a
// database at all (moved aside); another program's database (left as it is); or a failure that says
// nothing about the file itself (locked, unreadable folder, out of memory), which leaves it alone too.
enum class Verdict { Good, Broken, Foreign, Failed };

struct Attempt {
    Verdict verdict = Verdict::Failed;
    sqlite3* db = nullptr;
    bool created = false;
    StoreFault fault = StoreFault::Other;  // why, when Failed
    std::string why;
};

bool shows_corruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

StoreFault fault_of_errno(int e) {
    if (e == ENOSPC || e == EDQUOT) return StoreFault::Full;
    if (e == EROFS || e == EACCES || e == EPERM) return StoreFault::ReadOnly;
    return StoreFault::Other;
}

bool path_exists(const std::string& path);
std::string parent_of(const std::string& path);

// Why SQLite refused the store at path. An I/O error says little by itself (the errno SQLite keeps
// may already be another call's), so the file system is asked: a read-only mount, a full disk, or a
// file that may not be written.
StoreFault fault_of(const std::string& path, sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreFault::Busy;
        case SQLITE_FULL:
            return StoreFault::Full;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return StoreFault::ReadOnly;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            break;
        default:
            return StoreFault::Other;
    }
    const std::string dir = parent_of(path);
    struct statvfs fs;
    if (::statvfs(dir.empty() ? "." : dir.c_str(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return StoreFault::ReadOnly;
        if (fs.f_bavail == 0 || fs.f_favail == 0) return StoreFault::Full;
    }
    for (const char* suffix : {"", "-wal"}) {
        const std::string file = path + suffix;
        if (path_exists(file) && ::access(file.c_str(), W_OK) != 0) return StoreFault::ReadOnly;
    }
    return fault_of_errno(db ? sqlite3_system_errno(db) : 0);
}

PrefsOpenReport::Problem problem_of(StoreFault fault) {
    switch (fault) {
        case StoreFault::Busy:
            return PrefsOpenReport::Problem::Busy;
        case StoreFault::Full:
            return PrefsOpenReport::Problem::Full;
        case StoreFault::ReadOnly:
            return PrefsOpenReport::Problem::ReadOnly;
        case StoreFault::None:
        case StoreFault::Other:
            break;
    }
    return PrefsOpenReport::Problem::Failed;
}

std::string lock_path_of(const std::string& path) {
    return path + ".lock";
}

// Locks "<path>.lock" (creating it) for this process. Returns the descriptor that holds the lock, or -1
// with err set: EWOULDBLOCK when another process holds it. A holder removes the file when it lets go, so
// a file that was replaced between opening and locking it is opened again.
int take_lock(const std::string& lock_path, int& err) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            err = errno;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            err = errno == EAGAIN ? EWOULDBLOCK : errno;
            ::close(fd);
            return -1;
        }
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(lock_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    err = EAGAIN;
    return -1;
}

void release_lock(const std::string& lock_path, int fd) {
    if (fd < 0) return;
    // Removed while still held, so that whoever opens it next finds either no file or a new one.
    ::unlink(lock_path.c_str());
    ::close(fd);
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
        for (const char* suffix : companion_suffixes)
            taken = taken || path_exists(target + suffix);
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
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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

// Reads one integer pragma; false when it cannot be read.
bool pragma_int(sqlite3* db, const char* sql, sqlite3_int64& out, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) return false;
    rc = SQLITE_OK;
    return true;
}

// Opens path (creating it when absent) and checks that it is a healthy store, creating the prefs table
// in an empty database. On Good the connection is returned ready for use (WAL, synchronous=NORMAL).
// Whose file it is gets decided from its schema before anything is written, so that another program's
// database is only ever read.
Attempt open_and_inspect(const std::string& path, const char* vfs) {
    Attempt a;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        a.why = "it is not a regular file";
        return a;
    }
    const bool had_companion[] = {path_exists(path + "-wal"), path_exists(path + "-shm")};
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    auto finish = [&](Verdict v, std::string why) {
        a.verdict = v;
        a.why = std::move(why);
        if (v != Verdict::Good) {
            sqlite3_close(a.db);
            a.db = nullptr;
        }
        // Reading a database in WAL mode makes its -wal and -shm; those are not left behind another
        // program's file.
        if (v == Verdict::Foreign) {
            std::error_code ec;
            if (!had_companion[0] && std::filesystem::file_size(path + "-wal", ec) == 0 && !ec)
                ::unlink((path + "-wal").c_str());
            if (!had_companion[1]) ::unlink((path + "-shm").c_str());
        }
        return a;
    };
    auto from_rc = [&](int code, const std::string& what) {
        if (!shows_corruption(code)) a.fault = fault_of(path, a.db, code);
        return finish(shows_corruption(code) ? Verdict::Broken : Verdict::Failed, what + ": " + db_error(a.db, code));
    };
    if (rc != SQLITE_OK) return from_rc(rc, "cannot open it");
    // SQLite quietly falls back to read-only for a file it may not write; every save would then fail.
    if (sqlite3_db_readonly(a.db, "main") == 1) {
        a.fault = StoreFault::ReadOnly;
        return finish(Verdict::Failed, "it is read-only");
    }
    sqlite3_extended_result_codes(a.db, 1);
    // Closing a file that is not kept must not checkpoint its WAL into it: it stays as it was found.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(a.db, open_lock_wait_ms);

    std::vector<std::string> prefs_type, objects;
    rc = query_column(a.db,
                      "SELECT type FROM sqlite_master "
                      "WHERE name = 'prefs' COLLATE NOCASE AND type IN ('table', 'view')",
                      prefs_type);
    if (rc == SQLITE_OK) rc = query_column(a.db, "SELECT name FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return from_rc(rc, "cannot read its schema");
    const bool need_table = prefs_type.empty();
    if (need_table && !objects.empty()) return finish(Verdict::Foreign, "it is a database without a prefs table");
    if (need_table) {
        // No tables at all, but marked by the program that made it.
        sqlite3_int64 app_id = 0, user_version = 0;
        if (!pragma_int(a.db, "PRAGMA application_id", app_id, rc) ||
            !pragma_int(a.db, "PRAGMA user_version", user_version, rc))
            return from_rc(rc, "cannot read its header");
        if (app_id != 0 || user_version != 0)
            return finish(Verdict::Foreign, "it is an empty database marked by another program");
    } else {
        if (prefs_type[0] != "table")
            return finish(Verdict::Foreign, "its prefs is a " + prefs_type[0] + ", not a table");
        std::string why;
        rc = check_table_shape(a.db, why);
        if (shows_corruption(rc)) return from_rc(rc, "cannot read its prefs table");
        // A prefs table whose definition cannot even be read (unknown module, ...) is not ours.
        if ((rc & 0xff) == SQLITE_ERROR)
            return finish(Verdict::Foreign, "cannot read its prefs table: " + db_error(a.db, rc));
        if (rc != SQLITE_OK) return from_rc(rc, "cannot read its prefs table");
        if (!why.empty()) return finish(Verdict::Foreign, why);
    }

    std::vector<std::string> problems;
    rc = query_column(a.db, "PRAGMA integrity_check", problems);
    if (rc != SQLITE_OK) return from_rc(rc, "the integrity check could not run");
    if (problems.size() != 1 || problems[0] != "ok")
        return finish(Verdict::Broken, "the integrity check failed: " + (problems.empty() ? "?" : problems[0]));

    std::vector<std::string> mode;
    rc = query_column(a.db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return from_rc(rc, "cannot switch it to WAL");
    if (mode.empty() || mode[0] != "wal") return finish(Verdict::Failed, "cannot switch it to WAL");
    // A commit writes the log without waiting for the disk: it survives the process being killed at
    // any instant; sync() makes it survive a power loss too.
    rc = exec(a.db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return from_rc(rc, "cannot set synchronous=NORMAL");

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

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, PrefsOpenReport& report, const char* vfs) {
    using Problem = PrefsOpenReport::Problem;
    report = PrefsOpenReport{};
    auto refuse = [&report](Problem problem, std::string message) {
        report.problem = problem;
        report.message = std::move(message);
        std::cerr << "quillory: " << report.message << "\n";
        return std::unique_ptr<SqlitePrefs>();
    };

    std::string parent = parent_of(path);
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec)
            return refuse(problem_of(fault_of_errno(ec.value())),
                          "Cannot create the save folder " + parent + ": " + ec.message());
    }

    // Taken before the file is even read: a second copy of the game must not judge, move or write a file
    // that the first one has open.
    const std::string lock_path = lock_path_of(path);
    int lock_error = 0;
    int lock_fd = take_lock(lock_path, lock_error);
    if (lock_fd < 0 && lock_error == EWOULDBLOCK)
        return refuse(Problem::InUse, "The save file " + path + " is open in another copy of the game (" + lock_path +
                                          " is locked); this copy does not use it.");
    if (lock_fd < 0)
        std::cerr << "quillory: cannot lock " << lock_path << " (" << std::strerror(lock_error)
                  << "); a second copy of the game would not be kept off this save\n";
    struct LockKeeper {
        const std::string& path;
        int fd;
        ~LockKeeper() { release_lock(path, fd); }
    } keeper{lock_path, lock_fd};

    // Wraps a healthy connection in a store and loads its rows; on failure a says why.
    auto adopt = [&path, &keeper](Attempt& a) {
        std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(a.db, path, keeper.fd));
        if (store->prepare_statements() && store->load()) {
            // Closing the store copies the log into the database file, synced: quitting is a sync.
            sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            // The log is copied into the database at the store's own moments (see sync()), never by
            // SQLite in the middle of a save.
            sqlite3_wal_hook(a.db, &SqlitePrefs::count_log_pages, store.get());
            // From now on nothing waits for a lock: a save that finds the file busy fails at once.
            sqlite3_busy_timeout(a.db, 0);
            keeper.fd = -1;
            return store;
        }
        store->lock_fd_ = -1;  // still the keeper's
        int rc = sqlite3_extended_errcode(a.db);
        a.verdict = shows_corruption(rc) ? Verdict::Broken : Verdict::Failed;
        a.fault = fault_of(path, a.db, rc);
        a.why = "cannot read its rows: " + db_error(a.db, rc);
        a.db = nullptr;
        return std::unique_ptr<SqlitePrefs>();
    };

    Attempt a = open_and_inspect(path, vfs);
    std::unique_ptr<SqlitePrefs> store;
    if (a.verdict == Verdict::Good) {
        // Corruption can also surface only while reading the rows.
        store = adopt(a);
    }

    if (a.verdict == Verdict::Broken) {
        std::string error;
        std::string moved_to = move_aside(path, error);
        if (moved_to.empty())
            return refuse(Problem::Failed, "The save file " + path + " is unreadable (" + a.why + ") and " + error);
        report.moved_aside = true;
        report.moved_to = moved_to;
        report.message = "The save file " + path + " was unreadable (" + a.why + "); it was kept as " + moved_to +
                         " and a new save was started.";
        std::cerr << "quillory: " << report.message << "\n";

        a = open_and_inspect(path, vfs);
        if (a.verdict == Verdict::Good) {
            store = adopt(a);
            if (!store) a.verdict = Verdict::Failed;
        }
        if (a.verdict != Verdict::Good) {
            report.moved_aside = false;
            report.message += " Creating the new save failed: " + a.why;
            return refuse(problem_of(a.fault), report.message);
        }
        report.problem = Problem::MovedAside;
    } else if (a.verdict == Verdict::Foreign) {
        return refuse(Problem::Foreign,
                      "The save file " + path + " is not this game's (" + a.why + "); it was left as it is.");
    } else if (a.verdict == Verdict::Failed) {
        return refuse(problem_of(a.fault), "Cannot open the save file " + path + ": " + a.why);
    }

    report.ok = true;
    report.created = a.created;
    if (store->ignored_rows_ > 0 && report.message.empty()) {
        report.message = std::to_string(store->ignored_rows_) + " unreadable rows in " + path + " were ignored.";
        std::cerr << "quillory: " << report.message << "\n";
    }
    return store;
}

SqlitePrefs::SqlitePrefs(sqlite3* db, std::string path, int lock_fd)
    : db_(db), path_(std::move(path)), lock_fd_(lock_fd), revision_(new_revision()) {}

int SqlitePrefs::count_log_pages(void* self, sqlite3* /*db*/, const char* /*schema*/, int pages) {
    static_cast<SqlitePrefs*>(self)->log_pages_ = pages;
    return SQLITE_OK;
}

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(erase_all_);
    sqlite3_close(db_);
    release_lock(lock_path_of(path_), lock_fd_);
}

void SqlitePrefs::set_lock_wait(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds > 0 ? milliseconds : 0);
}

bool SqlitePrefs::prepare_statements() {
    auto prep = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
    };
    return prep(
               "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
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
    for (const auto& [k, v] : values_)
        out.push_back(k);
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
    revision_ = new_revision();
}

void SqlitePrefs::delete_key(const std::string& key) {
    values_.erase(key);
    // Recorded even for a key that reads as absent, so that deleting it also removes an ignored row.
    pending_[key] = std::nullopt;
    revision_ = new_revision();
}

void SqlitePrefs::delete_all() {
    values_.clear();
    pending_.clear();
    clear_pending_ = true;
    revision_ = new_revision();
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
        last_fault_ = StoreFault::None;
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
        last_fault_ = fault_of(path_, db_, rc);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        std::cerr << "quillory: saving " << path_ << " failed: " << last_error_ << "\n";
        return false;
    }
    pending_.clear();
    clear_pending_ = false;
    last_error_.clear();
    last_fault_ = StoreFault::None;
    ++commits_;
    // A session that never reaches a sync moment still keeps its log bounded, at the cost of one
    // slower save now and then. When another program's reader keeps the copy from finishing, the
    // next try waits for a good deal more log rather than slowing every save.
    if (log_pages_ >= next_checkpoint_at_) {
        next_checkpoint_at_ = checkpoint() ? kLogPagesBeforeCheckpoint : log_pages_ + kLogPagesBeforeCheckpoint / 4;
    }
    return true;
}

bool SqlitePrefs::checkpoint() {
    int logged = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc != SQLITE_OK || copied < logged) return false;
    log_pages_ = 0;
    next_checkpoint_at_ = kLogPagesBeforeCheckpoint;
    return true;
}

bool SqlitePrefs::sync() {
    // The checkpoint syncs the log, copies it into the database file and syncs that. Another program
    // reading the file, or a disk too full for the database file to grow, can keep it from finishing;
    // the log is then synced on its own, which is what keeps the saves.
    if (checkpoint()) return true;
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && log && log->pMethods) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc == SQLITE_OK) return true;
    std::cerr << "quillory: syncing " << path_ << " failed: " << db_error(db_, rc) << "\n";
    return false;
}

}  // namespace rt
