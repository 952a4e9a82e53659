/*
 * Checks SqlitePrefs, a typed key-value store kept in one SQLite file, through its public
 * interface and from outside it. A typical test opens a store in a fresh temporary folder, changes
 * and saves it, lets it close, then reopens it or queries the file with plain SQLite to see what
 * really reached the disk. Closing comes first because the store holds its path exclusively while
 * open. Other tests bring on trouble with second connections that hold locks, a killed child
 * process, damaged or foreign files and a fault-injecting VFS, then look at the open report, the
 * last fault and the changes still pending.
 */
#include "platform/sqlite_prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/faulty_vfs.h"
#include "platform/paths.h"

namespace fs = std::filesystem;
using rt::PrefKind;
using rt::PrefsOpenReport;
using rt::SqlitePrefs;

namespace {

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected bytes fails instead of throwing.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on the file with plain SQLite, as a player's tool would.
void raw_exec(const std::string& path, const std::string& sql) {
    // The ASSERT leaves only this helper, not the calling test, which goes on after recording the
    // failure. The connection is closed before returning, so no lock of its own is left for the
    // store opened next.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << "\n" << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

// The rows of a query, each row's columns joined with '|' (NULL shows as "NULL").
std::vector<std::string> raw_rows(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    // Only EXPECT can be used here, since ASSERT needs a function that returns void. After a
    // failed prepare stmt stays null, the loop below ends at once and the caller gets an empty
    // list.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // SQLite converts numbers to text here, so an integer 120 comes back as "120" and a
            // real 0.5 as "0.5". The pointer is good only until the next step, which is why it is
            // copied at once.
            const unsigned char* t = sqlite3_column_text(stmt, c);
            row += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the XXXXXX in place, so it needs this string's own
        // buffer. A folder of its own for each test keeps leftovers and parallel runs apart.
        std::string tmpl = (fs::temp_directory_path() / "sqlite_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The save folder does not exist yet: open() creates it.
        path_ = dir_ + "/saves/save.db";
    }
    void TearDown() override {
        // With the error code a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Opens a store that must come up without anything being moved aside. The checks only record a
    // failure, so the result can still be null, and a test that has to stop there must assert on
    // it itself. The path is free again once the returned pointer is destroyed.
    std::unique_ptr<SqlitePrefs> open_ok(const std::string& path) {
        PrefsOpenReport report;
        auto store = SqlitePrefs::open(path, report);
        EXPECT_TRUE(store && report.ok) << report.message;
        EXPECT_FALSE(report.moved_aside) << report.message;
        return store;
    }
    std::unique_ptr<SqlitePrefs> open_ok() { return open_ok(path_); }

    std::string dir_;
    std::string path_;
};

TEST_F(SqlitePrefsTest, ValuesOfEachKindSurviveReopenOnlyAfterSave) {
    // The explicit length keeps the zero byte in the middle. Built from the literal alone the
    // string would end after "a", and the test would not notice a store that cuts text at a NUL.
    const std::string with_nul("a\0b", 3);
    {
        PrefsOpenReport report;
        auto store = SqlitePrefs::open(path_, report);
        ASSERT_TRUE(store) << report.message;
        EXPECT_TRUE(report.ok && report.created);
        EXPECT_TRUE(report.message.empty()) << report.message;
        store->set_int("max", INT_MAX);
        store->set_int("min", INT_MIN);
        store->set_float("tenth", 0.1f);
        store->set_float("inf", INFINITY);
        store->set_float("whole", -2.0f);  // must stay a REAL, not turn into an integer
        store->set_string("name", "Füße 日本");
        store->set_string("empty", "");
        store->set_string("nul", with_nul);
        store->set_int("changed", 1);
        store->set_int("changed", 2);
        EXPECT_TRUE(store->save());
        EXPECT_FALSE(store->has_pending_changes());

        // Never saved: gone after reopening.
        store->set_int("unsaved", 5);
        // These two undo saved values in memory only. Leaving the block destroys the store with
        // the changes pending, so the checks after reopening also show that closing does not save:
        // "max" is still INT_MAX and "name" still exists.
        store->set_int("max", 0);
        store->delete_key("name");
    }
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(path_, report);
    ASSERT_TRUE(store);
    EXPECT_TRUE(report.ok);
    EXPECT_FALSE(report.created);
    EXPECT_EQ(store->get_int("max"), INT_MAX);
    EXPECT_EQ(store->get_int("min"), INT_MIN);
    // Exact equality is right here: a float widened to SQLite's 8-byte REAL and narrowed again
    // gives the same float, even for 0.1f, which has no exact binary form.
    EXPECT_EQ(store->get_float("tenth"), 0.1f);
    EXPECT_EQ(store->get_float("inf"), INFINITY);
    EXPECT_EQ(store->get_float("whole"), -2.0f);
    EXPECT_EQ(store->get_string("name"), "Füße 日本");
    EXPECT_EQ(store->kind_of("empty"), PrefKind::String);
    EXPECT_EQ(store->get_string("nul"), with_nul);
    EXPECT_EQ(store->get_int("changed"), 2);
    EXPECT_FALSE(store->has_key("unsaved"));
    // The expected list is in sorted order, not in the order the keys were set, so keys() has to
    // keep that order. "unsaved" must be missing from it.
    EXPECT_EQ(store->keys(),
              (std::vector<std::string>{"changed", "empty", "inf", "max", "min", "name", "nul", "tenth", "whole"}));
}

TEST_F(SqlitePrefsTest, SettingTheValueAKeyHoldsIsNoChange) {
    {
        auto store = open_ok();
        store->set_int("i", 3);
        store->set_float("zero", 0.0f);
        store->set_string("s", "x");
        ASSERT_TRUE(store->save());
        store->set_int("i", 3);
        store->set_string("s", "x");
        EXPECT_FALSE(store->has_pending_changes());
        store->set_float("zero", -0.0f);  // equal by ==, but another value
        EXPECT_TRUE(store->has_pending_changes());
        ASSERT_TRUE(store->save());
        // Same value, other kind: a change.
        store->set_float("i", 3.0f);
        EXPECT_TRUE(store->has_pending_changes());
        // Set back to what the file holds after a pending change: still written, the last value wins.
        store->set_int("i", 3);
        // The file holds Int 3, the pending change is Float 3.0 and the last call sets Int 3
        // again. If that call were dropped because it matches the file, the pending float would be
        // written and the kind after reopening would be Float.
        ASSERT_TRUE(store->save());
    }
    auto store = open_ok();
    // Comparing with == could not tell -0.0 from 0.0, so the sign bit is read. The default 1.0f is
    // positive, so a missing key would fail here too.
    EXPECT_TRUE(std::signbit(store->get_float("zero", 1.0f)));
    EXPECT_EQ(store->kind_of("i"), PrefKind::Int);
    EXPECT_EQ(store->get_int("i"), 3);
}

TEST_F(SqlitePrefsTest, DeleteKeyAndDeleteAll) {
    {
        auto store = open_ok();
        for (const char* k : {"a", "b", "c"})
            store->set_int(k, 1);
        ASSERT_TRUE(store->save());
        store->delete_key("b");
        // Deleting a key that does not exist is no error, and the save after it must still
        // succeed.
        store->delete_key("never-there");
        ASSERT_TRUE(store->save());
    }
    {
        auto store = open_ok();
        EXPECT_EQ(store->keys(), (std::vector<std::string>{"a", "c"}));
        // What is set after delete_all in the same save survives it; nothing else does.
        store->delete_all();
        store->set_string("after", "x");
        // keys() already shows the state with the pending changes applied, before anything is
        // written.
        EXPECT_EQ(store->keys(), std::vector<std::string>{"after"});
        ASSERT_TRUE(store->save());
    }
    {
        auto store = open_ok();
        EXPECT_EQ(store->keys(), std::vector<std::string>{"after"});
        store->delete_all();
        ASSERT_TRUE(store->save());
    }
    // The temporary store closes at the end of this statement. The row count below is then taken
    // from the file itself, because keys() would also be empty if rows were left behind that the
    // loader ignores.
    EXPECT_TRUE(open_ok()->keys().empty());
    EXPECT_EQ(raw_rows(path_, "SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
}

TEST_F(SqlitePrefsTest, KeysThatLookLikeSqlAreJustKeys) {
    // Each of these would do harm or go missing if keys were pasted into SQL text, treated as
    // patterns or cut at a zero byte. The empty string is a valid key as well.
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --", "x' OR '1'='1", "a\"b", "?1", "", std::string("k\0ey", 4), "%_*", "prefs",
    };
    {
        auto store = open_ok();
        for (size_t i = 0; i < keys.size(); ++i)
            store->set_string(keys[i], keys[i] + "!");
        ASSERT_TRUE(store->save());
        // Pasted between quotes this key would give the condition key = 'x' OR '1'='1', which is
        // true for each row and would empty the table. Bound as a value it deletes one row, so 7
        // of the 8 keys remain.
        store->delete_key("x' OR '1'='1");
        ASSERT_TRUE(store->save());
    }
    auto store = open_ok();
    EXPECT_EQ(store->keys().size(), keys.size() - 1);
    for (const std::string& k : keys) {
        if (k == "x' OR '1'='1") {
            EXPECT_FALSE(store->has_key(k));
        } else {
            EXPECT_EQ(store->get_string(k), k + "!") << k;
        }
    }
}

TEST_F(SqlitePrefsTest, ReadingAnotherKindGivesTheDefault) {
    {
        auto store = open_ok();
        store->set_int("i", 7);
        store->set_float("f", 2.5f);
        store->set_string("s", "7");
        ASSERT_TRUE(store->save());
    }
    auto store = open_ok();
    // One row for each stored kind and one for a missing key. The defaults -1, -1.0f and "def"
    // differ from the stored values, so a default cannot be mistaken for a read. Key "s" holds the
    // text "7" and still reads as -1 through get_int: text is not parsed into a number.
    struct Case {
        const char* key;
        PrefKind kind;
        int as_int;
        float as_float;
        const char* as_string;
    };
    const Case cases[] = {
        {"i", PrefKind::Int, 7, -1.0f, "def"},
        {"f", PrefKind::Float, -1, 2.5f, "def"},
        {"s", PrefKind::String, -1, -1.0f, "7"},
        {"none", PrefKind::None, -1, -1.0f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->kind_of(c.key), c.kind);
        EXPECT_EQ(store->get_int(c.key, -1), c.as_int);
        EXPECT_EQ(store->get_float(c.key, -1.0f), c.as_float);
        EXPECT_EQ(store->get_string(c.key, "def"), c.as_string);
    }
    // Setting another kind replaces the value and its kind.
    store->set_string("i", "now text");
    EXPECT_EQ(store->get_int("i", -1), -1);
    EXPECT_EQ(store->kind_of("i"), PrefKind::String);
}

TEST_F(SqlitePrefsTest, FileIsAPlainSqliteTableInWalMode) {
    {
        auto store = open_ok();
        store->set_int("coins", 120);
        store->set_float("volume", 0.5f);
        store->set_string("lang", "en");
        ASSERT_TRUE(store->save());
        // While the game holds it open another reader sees the saved rows.
        EXPECT_EQ(raw_rows(path_, "SELECT value FROM prefs WHERE key = 'coins'"), std::vector<std::string>{"120"});
    }
    // The journal mode is recorded in the database file, so a fresh connection still reports it
    // after the store has closed.
    EXPECT_EQ(raw_rows(path_, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(raw_rows(path_, "SELECT type, name FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{"table|prefs"});
    // The quotes are needed because NOTNULL is an SQL keyword. The value column has no declared
    // type, so SQLite stores what it is given without converting it, and typeof() below can tell
    // integer, real and text apart.
    EXPECT_EQ(raw_rows(path_, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')"),
              (std::vector<std::string>{"key|TEXT|0|1", "kind|INTEGER|1|0", "value||0|0"}));
    // This fixes the numbers stored for the kinds: 0 for int, 1 for float, 2 for string.
    // Renumbering them would make existing save files load wrongly. 0.5 is exact in binary, so its
    // text form is predictable.
    EXPECT_EQ(raw_rows(path_, "SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins|0|integer|120", "lang|2|text|en", "volume|1|real|0.5"}));
}

// The rows that the database file holds by itself, without its log: what a power loss that also
// took the log's unsynced pages would leave. -1 when that file has no prefs table (yet).
int rows_without_log(const std::string& path, const std::string& scratch) {
    std::error_code ec;
    // copy_file refuses to overwrite, so a scratch file left by an earlier call has to go first. A
    // missing one is not an error, and the copy sets ec anew.
    fs::remove(scratch, ec);
    fs::copy_file(path, scratch, ec);
    sqlite3* db = nullptr;
    int rows = -1;
    if (!ec && sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            rows = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // A failed open can still hand back a connection that has to be closed, and closing a null one
    // does nothing, so this line serves each path through the function.
    sqlite3_close(db);
    fs::remove(scratch, ec);
    return rows;
}

// A save only writes the log: it never waits for the disk. sync() is what makes the saves durable
// beyond the process: the log synced, copied into the database file, and that synced.
TEST_F(SqlitePrefsTest, SavesWaitForNoDiskAndSyncPutsThemInTheDatabaseFile) {
    using test_support::FaultyVfs;
    FaultyVfs::install();
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(path_, report, FaultyVfs::kName);
    ASSERT_TRUE(store) << report.message;
    const std::string scratch = dir_ + "/alone.db";
    // The counters are static and shared by the whole process. Zeroing them after the open leaves
    // only syncs made by the saves below.
    FaultyVfs::log_syncs = 0;
    FaultyVfs::db_syncs = 0;
    for (int i = 0; i < 20; ++i) {
        store->set_int("k" + std::to_string(i), i);
        ASSERT_TRUE(store->save());
    }
    EXPECT_EQ(store->commits(), 20);
    EXPECT_EQ(FaultyVfs::log_syncs + FaultyVfs::db_syncs, 0) << "a save waited for the disk";
    EXPECT_GT(store->log_pages(), 0);
    // Fewer than 20 is the claim, not exactly 0: the result is -1 if not even the table has
    // reached the database file yet.
    EXPECT_LT(rows_without_log(path_, scratch), 20) << "the saves live in the log until a sync";

    EXPECT_TRUE(store->sync());
    EXPECT_GE(FaultyVfs::log_syncs, 1);
    EXPECT_GE(FaultyVfs::db_syncs, 1);
    // An empty log together with the 20 rows found in the lone file shows that sync() copied the
    // pages over and did not just flush the log.
    EXPECT_EQ(store->log_pages(), 0);
    EXPECT_EQ(rows_without_log(path_, scratch), 20);

    // Another program reading an older state keeps the log from being copied; the log is synced anyway.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &reader), SQLITE_OK);
    // A plain BEGIN takes no lock. The SELECT is what fixes the reader's view at the 20 rows, and
    // it stays fixed until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("late", 1);
    ASSERT_TRUE(store->save());
    const int syncs = FaultyVfs::log_syncs;
    EXPECT_TRUE(store->sync());
    // sync() still reports success, since the log itself reached the disk and that is enough for
    // the save to last.
    EXPECT_GT(FaultyVfs::log_syncs, syncs);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    // The reader has to be gone before the store closes. SQLite copies the log in and deletes it
    // when the last connection closes, and an open reader would prevent that.
    sqlite3_close(reader);

    // Closing the store (quitting) copies the rest in.
    store.reset();
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
    // 20 keys from the loop and "late" make 21.
    EXPECT_EQ(rows_without_log(path_, scratch), 21);
}

// A session that never syncs still keeps its log bounded: the save that passes the mark copies it in.
TEST_F(SqlitePrefsTest, ALongSessionWithoutASyncKeepsItsLogBounded) {
    auto store = open_ok();
    // With 3000 bytes a value fills most of a usual 4096-byte page, so the log grows by a few
    // pages on each save and reaches the mark in a reasonable number of rounds.
    const std::string bulk(3000, 'x');
    int most = 0;
    bool copied = false;
    // The log shrinks only when it has been copied in, so a smaller page count after a save than
    // before it ends the loop. The upper limit of three times the mark makes the test fail, not
    // hang, if that never happens.
    for (int i = 0; i < 3 * SqlitePrefs::kLogPagesBeforeCheckpoint && !copied; ++i) {
        const int before = store->log_pages();
        // Keys repeat after 50 rounds, but the round number at the end makes each value new.
        // Setting a value the key already holds is no change, so without it the later saves would
        // add nothing to the log.
        store->set_string("bulk" + std::to_string(i % 50), bulk + std::to_string(i));
        ASSERT_TRUE(store->save());
        most = std::max(most, store->log_pages());
        copied = store->log_pages() < before;
    }
    // Copied by the save that passed the mark, not before (each save here adds a few pages).
    EXPECT_TRUE(copied);
    // The margin of 10 pages allows for the last save before the copy, which can stop a few pages
    // short of the mark.
    EXPECT_GT(most, SqlitePrefs::kLogPagesBeforeCheckpoint - 10) << "the log was copied in before the mark";
    // The save that reaches the mark copies the log in before it returns, so a page count read
    // after a save stays below the mark.
    EXPECT_LT(most, SqlitePrefs::kLogPagesBeforeCheckpoint);
    EXPECT_EQ(rows_without_log(path_, dir_ + "/alone.db"), 50);
}

// The revision tells a writer whether the store still holds what it left: it moves with every change
// and only then, and no two stores share one.
TEST_F(SqlitePrefsTest, TheRevisionMovesWithEveryChangeAndOnlyThen) {
    auto store = open_ok();
    store->set_int("i", 1);
    store->set_float("f", 0.0f);
    ASSERT_TRUE(store->save());
    // The steps share one store and build on each other, so their order matters: "a delete"
    // removes the key that "a new key" has just made, and "another kind" needs the Int 2 set
    // before it. Adding a step means checking what the earlier ones leave behind.
    const struct {
        const char* step;
        std::function<void(SqlitePrefs&)> run;
        bool changes;
    } steps[] = {
        {"the value it holds", [](SqlitePrefs& s) { s.set_int("i", 1); }, false},
        {"a save", [](SqlitePrefs& s) { s.save(); }, false},
        {"another value", [](SqlitePrefs& s) { s.set_int("i", 2); }, true},
        {"another kind", [](SqlitePrefs& s) { s.set_float("i", 2.0f); }, true},
        {"-0.0 over 0.0", [](SqlitePrefs& s) { s.set_float("f", -0.0f); }, true},
        {"a new key", [](SqlitePrefs& s) { s.set_string("s", ""); }, true},
        {"a delete", [](SqlitePrefs& s) { s.delete_key("s"); }, true},
        {"deleting everything", [](SqlitePrefs& s) { s.delete_all(); }, true},
    };
    std::vector<std::uint64_t> seen = {store->revision()};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const std::uint64_t before = store->revision();
        step.run(*store);
        // Both directions are checked at once: a change must move the revision, and a step that
        // changes nothing, such as a save, must leave it alone.
        EXPECT_EQ(store->revision() != before, step.changes);
        if (step.changes) seen.push_back(store->revision());
    }
    EXPECT_NE(store->revision(), 0u);
    PrefsOpenReport report;
    auto other = SqlitePrefs::open(dir_ + "/other.db", report);
    ASSERT_TRUE(other);
    // seen holds the starting revision and one for each of the six changing steps. A store that
    // counted from a fixed start would probably hit one of them, and a writer could then take
    // another store for its own.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), other->revision()), 0);
}

TEST_F(SqlitePrefsTest, FailedSaveKeepsChangesForTheNextSave) {
    auto store = open_ok();
    store->set_int("a", 1);
    ASSERT_TRUE(store->save());

    // Another connection holds the write lock, so the save cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL mode
    // reading stays possible, but a second writer is turned away as busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("a", 2);
    // The order of these pending changes matters: delete_all cancels the value just given to "a",
    // and "b" comes after it and survives. The failed save has to keep that result for the retry.
    store->delete_all();
    store->set_int("b", 3);
    EXPECT_FALSE(store->save());
    EXPECT_TRUE(store->has_pending_changes());
    EXPECT_FALSE(store->last_error().empty());
    EXPECT_EQ(store->last_fault(), rt::StoreFault::Busy);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"b"});
    // A change made after the failure joins those still waiting, and the next save writes both "b"
    // and "c".
    store->set_string("c", "later");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store->save());
    EXPECT_TRUE(store->last_error().empty());
    EXPECT_EQ(store->last_fault(), rt::StoreFault::None);
    store.reset();
    auto reopened = open_ok();
    EXPECT_EQ(reopened->keys(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(reopened->get_int("b"), 3);
}

// Save number i writes "n" = i, "s" = "save i" and k0..k99 = i, except that on odd i every third k is
// deleted instead. A state that mixes two saves shows up as keys that disagree with "n".
void write_pattern(rt::PreferenceStore& store, int i) {
    // Takes the interface, not SqlitePrefs, and leaves saving to the caller. Deleting keys on odd
    // i that the even save before it had set means that a lost delete shows up as well as a lost
    // write.
    store.set_int("n", i);
    store.set_string("s", "save " + std::to_string(i));
    for (int j = 0; j < 100; ++j) {
        std::string key = "k" + std::to_string(j);
        if (i % 2 == 1 && j % 3 == 0) {
            store.delete_key(key);
        } else {
            store.set_int(key, i);
        }
    }
}

void expect_one_whole_save(const SqlitePrefs& store, int& n) {
    // n is handed back through the reference, before any check, because a store without "n" is
    // also valid: no save had completed, and then it must hold no key at all.
    n = store.get_int("n", 0);
    if (!store.has_key("n")) {
        EXPECT_TRUE(store.keys().empty());
        return;
    }
    // Starts at 2 for "n" and "s". An even n gives 2 + 100 = 102 keys. An odd n leaves out the 34
    // multiples of 3 from 0 to 99 and gives 68. The total also catches stray keys that the loop
    // does not ask for.
    size_t expected = 2;
    for (int j = 0; j < 100; ++j) {
        std::string key = "k" + std::to_string(j);
        if (n % 2 == 1 && j % 3 == 0) {
            EXPECT_FALSE(store.has_key(key)) << key << " at n=" << n;
        } else {
            ++expected;
            EXPECT_EQ(store.get_int(key, -1), n) << key;
        }
    }
    EXPECT_EQ(store.get_string("s"), "save " + std::to_string(n));
    EXPECT_EQ(store.keys().size(), expected);
}

TEST_F(SqlitePrefsTest, KillAtAnyInstantLeavesTheLastCompletedSave) {
    // The seed is new on each run and printed with a failure. It brings back the same delays,
    // though not the exact instant at which the kill lands.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_ms(1, 50);
    int last_n = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefsOpenReport report;
            auto store = SqlitePrefs::open(path_, report);
            // The child must leave through _exit: a normal return would run the rest of the test
            // and the fixture's teardown in the child, removing the folder the parent still uses.
            // The codes 2 and 3 tell a failed open from a failed save in the status printed below.
            if (!store) _exit(2);
            // Goes on from the n in the file, so the numbers rise across rounds. The check against
            // last_n relies on that.
            for (int i = store->get_int("n", 0) + 1;; ++i) {
                write_pattern(*store, i);
                if (!store->save()) _exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting until the child is really gone matters: its locks and open files go with it, and
        // only then can the parent open the same path.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended early, status " << status;

        // This store closes at the end of the round, before the next fork, otherwise the next
        // child would be refused the path.
        auto store = open_ok();
        ASSERT_TRUE(store);
        int n = 0;
        expect_one_whole_save(*store, n);
        EXPECT_GE(n, last_n) << "a completed save was lost";
        last_n = n;
    }
    // Kills before a first save are allowed in single rounds, but if that happened in all 12 the
    // test would have shown nothing.
    EXPECT_GT(last_n, 0) << "no save completed in any round";
}

// A file that is not a database, or the game's own store damaged, is renamed aside with its bytes
// intact, and a new store starts.
TEST_F(SqlitePrefsTest, UnreadableFilesAreMovedAsideAndANewStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const std::string& p) { write_file(p, std::string(3000, 'G') + "not a database"); }},
        {"junk page",
         [](const std::string& p) {
             {
                 PrefsOpenReport r;
                 auto store = SqlitePrefs::open(p, r);
                 ASSERT_TRUE(store);
                 // 3000 values of 80 bytes make at least 240000 bytes, far more than the 10 pages
                 // asked for below at the usual 4096 bytes a page.
                 for (int i = 0; i < 3000; ++i)
                     store->set_string("key" + std::to_string(i), std::string(80, 'v'));
                 ASSERT_TRUE(store->save());
             }
             ASSERT_FALSE(fs::exists(p + "-wal"));  // checkpointed on close: every page is in the file
             std::string bytes = read_file(p);
             // SQLite keeps the page size in bytes 16 and 17 of the file, high byte first: 0x10
             // 0x00 gives 4096. The casts matter because a plain char may be negative.
             size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
             size_t pages = bytes.size() / page;
             ASSERT_GT(pages, 10u);
             // Overwrites one page in the middle and leaves the first one, with its header,
             // intact. The file still looks like a database, so the damage has to be found by
             // reading further.
             for (size_t i = 0; i < page; ++i)
                 bytes[pages / 2 * page + i] = static_cast<char>(0xA5 ^ i);
             write_file(p, bytes);
         }},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(cases[c].name);
        std::string path = dir_ + "/case" + std::to_string(c) + "/save.db";
        fs::create_directories(fs::path(path).parent_path());
        cases[c].make(path);
        const std::string original = read_file(path);
        // Written after the original bytes are read. The log next to a broken file must move along
        // with it: left behind, it could be taken for the log of the new store.
        write_file(path + "-wal", "stale wal");

        testing::internal::CaptureStderr();
        PrefsOpenReport report;
        auto store = SqlitePrefs::open(path, report);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store) << report.message;
        EXPECT_TRUE(report.ok && report.created && report.moved_aside);
        EXPECT_EQ(report.problem, PrefsOpenReport::Problem::MovedAside);
        // rfind with position 0 can match only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(report.moved_to.rfind(path + ".broken-", 0), 0u) << report.moved_to;
        EXPECT_NE(report.message.find(report.moved_to), std::string::npos) << report.message;
        EXPECT_NE(err.find(report.moved_to), std::string::npos) << err;
        EXPECT_EQ(read_file(report.moved_to), original);
        EXPECT_EQ(read_file(report.moved_to + "-wal"), "stale wal");

        EXPECT_TRUE(store->keys().empty());
        store->set_int("fresh", 1);
        ASSERT_TRUE(store->save());
        store.reset();
        EXPECT_EQ(open_ok(path)->get_int("fresh"), 1);
    }
}

// The names in a folder with the bytes of each file.
std::map<std::string, std::string> folder_contents(const std::string& dir) {
    // A map sorts by name, so two snapshots compare equal whatever order the folder is listed in.
    // Comparing them catches renamed, added and missing files as well as changed bytes.
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out[entry.path().filename()] = read_file(entry.path());
    return out;
}

// A mistyped --save naming another program's database: nothing is renamed, added or left behind.
TEST_F(SqlitePrefsTest, AnotherProgramsDatabaseIsLeftExactlyAsItIs) {
    // The two prefs cases show that the name alone is not enough: the object must also be a table
    // with the store's own columns. In the last case there are no tables, but the version number
    // marks the file as someone's.
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"tables of its own", "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)"},
        {"in WAL mode", "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(2)"},
        {"a prefs table of another shape", "CREATE TABLE prefs(k TEXT, v); INSERT INTO prefs VALUES('a', 1)"},
        {"a prefs view", "CREATE TABLE t(x); CREATE VIEW prefs AS SELECT x FROM t"},
        {"an empty database with a version", "PRAGMA user_version = 3"},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].name);
        const std::string folder = dir_ + "/foreign" + std::to_string(c);
        fs::create_directories(folder);
        const std::string path = folder + "/their.db";
        raw_exec(path, cases[c].sql);
        // Taken after raw_exec has closed its connection, so no log of its own is still coming or
        // going. The refused open must in turn leave no -wal, -shm or .lock file behind.
        const auto before = folder_contents(folder);

        testing::internal::CaptureStderr();
        PrefsOpenReport report;
        auto store = SqlitePrefs::open(path, report);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(store, nullptr);
        EXPECT_FALSE(report.ok || report.moved_aside || report.created);
        EXPECT_EQ(report.problem, PrefsOpenReport::Problem::Foreign);
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(folder_contents(folder), before);
    }
}

// An empty file, or a database with nothing in it and no mark of its maker, becomes a new store.
TEST_F(SqlitePrefsTest, AnEmptyFileOrDatabaseBecomesANewStore) {
    fs::create_directories(dir_ + "/saves");
    for (const char* sql : {"", "PRAGMA page_size = 1024; VACUUM"}) {
        SCOPED_TRACE(sql);
        fs::remove(path_);
        write_file(path_, "");
        // With the empty string the zero-byte file goes to open() as it is. The other case first
        // lets SQLite work on the file, without creating any table.
        if (*sql) raw_exec(path_, sql);
        PrefsOpenReport report;
        auto store = SqlitePrefs::open(path_, report);
        ASSERT_TRUE(store) << report.message;
        EXPECT_TRUE(report.created);
        EXPECT_EQ(report.problem, PrefsOpenReport::Problem::None);
        store->set_int("x", 1);
        EXPECT_TRUE(store->save());
    }
}

// One process at a time: a second open of the same path is refused before the file is read, and the
// first store goes on saving. Once it closes, the path opens again.
TEST_F(SqlitePrefsTest, ASecondOpenOfAnOpenStoreIsRefused) {
    auto first = open_ok();
    first->set_int("n", 1);
    ASSERT_TRUE(first->save());
    EXPECT_TRUE(fs::exists(path_ + ".lock"));

    testing::internal::CaptureStderr();
    PrefsOpenReport report;
    auto second = SqlitePrefs::open(path_, report);
    // The text is thrown away, but the call is needed: it ends the capture, and gtest allows only
    // one capture of a stream at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(report.problem, PrefsOpenReport::Problem::InUse);
    EXPECT_FALSE(report.ok || report.moved_aside || report.created);

    // The refused open must not have disturbed the first store's hold on the file.
    first->set_int("n", 2);
    EXPECT_TRUE(first->save());
    first.reset();
    EXPECT_FALSE(fs::exists(path_ + ".lock")) << "the lock file goes with the store";
    EXPECT_EQ(open_ok()->get_int("n"), 2);
}

// A save during play never waits for another program's lock: it fails at once, says why, and the
// next save after the lock is gone writes everything.
TEST_F(SqlitePrefsTest, ASaveNeverWaitsForALock) {
    auto store = open_ok();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The lock goes away on its own a while later: a save that waited for it would succeed.
    std::atomic<bool> released{false};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The flag is set before the lock is released. A save that got in after the ROLLBACK would
        // therefore find it true, and with the opposite order a waiting save could slip through
        // unnoticed.
        released = true;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    // All five attempts have to finish within the 300 ms the lock is held. Each adds a key to the
    // pending changes, so the one save after the lock is gone writes k0 to k4 together.
    for (int i = 0; i < 5; ++i) {
        store->set_int("k" + std::to_string(i), i);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(store->save());
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(released) << "save " << i << " waited for the lock";
        EXPECT_EQ(store->last_fault(), rt::StoreFault::Busy);
    }
    // The join comes before the close because the thread still uses this connection for its
    // ROLLBACK.
    holder.join();
    sqlite3_close(other);
    EXPECT_TRUE(store->save());
    store.reset();
    EXPECT_EQ(open_ok()->keys(), (std::vector<std::string>{"k0", "k1", "k2", "k3", "k4"}));
}

// A disk that fills up: the save fails as Full, the file keeps the last completed save, and the
// changes made meanwhile are all written once there is room again.
TEST_F(SqlitePrefsTest, AFullDiskKeepsTheChangesUntilThereIsRoom) {
    test_support::FaultyVfs::install();
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(path_, report, test_support::FaultyVfs::kName);
    ASSERT_TRUE(store) << report.message;
    // Completes one save while there is room, so that the file has a known state, n = 1, to fall
    // back on.
    write_pattern(*store, 1);
    ASSERT_TRUE(store->save());

    test_support::FaultyVfs::full = true;
    testing::internal::CaptureStderr();
    // Only EXPECT is used while the flag is set. An ASSERT could leave the test early with the
    // shared flag still on, and later tests using this VFS would find the disk full.
    for (int i = 2; i <= 4; ++i) {
        write_pattern(*store, i);
        EXPECT_FALSE(store->save());
        EXPECT_EQ(store->last_fault(), rt::StoreFault::Full) << store->last_error();
    }
    testing::internal::GetCapturedStderr();
    test_support::FaultyVfs::full = false;
    EXPECT_EQ(raw_rows(path_, "SELECT value FROM prefs WHERE key = 'n'"), std::vector<std::string>{"1"});

    EXPECT_TRUE(store->save());
    EXPECT_EQ(store->last_fault(), rt::StoreFault::None);
    store.reset();
    auto reopened = open_ok();
    int n = 0;
    expect_one_whole_save(*reopened, n);
    // The three failed saves are merged, not replayed: save 3 deletes k0, k3 and so on, save 4
    // sets them again, and the file ends up as a whole save 4 with 102 keys.
    EXPECT_EQ(n, 4);
}

TEST_F(SqlitePrefsTest, MovingAsideNeverOverwritesAnEarlierBrokenFile) {
    fs::create_directories(dir_ + "/saves");
    std::vector<std::string> moved;
    for (const char* junk : {"first junk", "second junk", "third junk"}) {
        // Clears away the store made in the round before, so each round meets a new broken file at
        // the same path. The rounds follow each other quickly, so a name built from the clock in
        // seconds alone could repeat.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(path_ + suffix);
        write_file(path_, std::string(2000, '#') + junk);
        testing::internal::CaptureStderr();
        PrefsOpenReport report;
        auto store = SqlitePrefs::open(path_, report);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store && report.moved_aside);
        moved.push_back(report.moved_to);
    }
    EXPECT_NE(moved[0], moved[1]);
    EXPECT_NE(moved[1], moved[2]);
    // Reading the first file after the third move also shows that moved[2] did not land on
    // moved[0], a pair the two comparisons above leave out.
    EXPECT_EQ(read_file(moved[0]), std::string(2000, '#') + "first junk");
    EXPECT_EQ(read_file(moved[2]), std::string(2000, '#') + "third junk");
}

TEST_F(SqlitePrefsTest, NoStoreWhenTheFolderCannotBeMade) {
    // A regular file in place of a folder stops the creation even for root, whom permission bits
    // would not stop.
    write_file(dir_ + "/file", "a file where a folder should be");
    testing::internal::CaptureStderr();
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(dir_ + "/file/save.db", report);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(store, nullptr);
    EXPECT_FALSE(report.ok || report.created || report.moved_aside);
    EXPECT_FALSE(report.message.empty());
}

TEST_F(SqlitePrefsTest, ALockedFileIsLeftAloneNotMovedAside) {
    {
        auto store = open_ok();
        store->set_int("keep", 1);
        ASSERT_TRUE(store->save());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode keeps
    // them out as well, so open() cannot look into the file at all and must report Busy, not treat
    // it as broken.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    testing::internal::CaptureStderr();
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(path_, report);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(store, nullptr);
    EXPECT_FALSE(report.ok || report.moved_aside || report.created);
    EXPECT_EQ(report.problem, PrefsOpenReport::Problem::Busy);
    EXPECT_FALSE(report.message.empty());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Being unable to read a file because of a lock must not count as damage, or a good save would
    // be renamed away while another program has it open.
    for (const auto& entry : fs::directory_iterator(dir_ + "/saves"))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();
    EXPECT_EQ(open_ok()->get_int("keep"), 1);
}

// Sets or clears the immutable flag, which makes a file unwritable even for root. False where the
// filesystem or the user's rights do not allow it.
bool set_immutable(const std::string& path, bool on) {
    // Read-only access is enough for these ioctls, and it is needed for clearing the flag, since
    // an immutable file cannot be opened for writing.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Runs only if the flags were read. Otherwise the value would be built on 0, and setting it
    // would wipe the file's other flags.
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST_F(SqlitePrefsTest, AFileThatCannotBeWrittenIsNoStore) {
    {
        auto store = open_ok();
        store->set_int("keep", 1);
        ASSERT_TRUE(store->save());
    }
    // Only root may normally set this flag, and root ignores permission bits, so chmod would not
    // do instead. Elsewhere the test is skipped, and the teardown still runs.
    if (geteuid() != 0 || !set_immutable(path_, true)) GTEST_SKIP() << "cannot make the file unwritable here";
    testing::internal::CaptureStderr();
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(path_, report);
    testing::internal::GetCapturedStderr();
    // Cleared before the checks, because an immutable file can be neither reopened for writing
    // below nor removed by the teardown.
    set_immutable(path_, false);
    EXPECT_EQ(store, nullptr);
    EXPECT_FALSE(report.ok || report.moved_aside || report.created);
    EXPECT_EQ(report.problem, PrefsOpenReport::Problem::ReadOnly);
    EXPECT_NE(report.message.find("read-only"), std::string::npos) << report.message;
    EXPECT_EQ(open_ok()->get_int("keep"), 1);
}

// Rows written by something other than the game: odd kinds and types read as absent and stay in the
// file; integers and floats beyond their range are clamped.
TEST_F(SqlitePrefsTest, HostileRowsLoadWithoutCrashing) {
    // The returned store is destroyed at once. What remains is a closed file with an empty prefs
    // table for the raw insert.
    open_ok();
    // The column types decide what is really stored: text and 0.5 stay as they are in the INTEGER
    // kind column, the untyped value column keeps 3 an integer under the float kind, a blob key
    // stays a blob, and a TEXT primary key accepts NULL. 10000000000000 is beyond INT_MAX and
    // 1e300 beyond FLT_MAX.
    raw_exec(path_,
             "INSERT INTO prefs VALUES"
             "('bad_kind', 7, 5), ('neg_kind', -1, 5), ('text_kind', 'zero', 5), ('real_kind', 0.5, 5),"
             "('text_as_int', 0, 'hello'), ('real_as_int', 0, 1.5), ('null_as_int', 0, NULL),"
             "('int_as_float', 1, 3), ('blob_as_string', 2, x'00ff'), ('int_as_string', 2, 12),"
             "(x'6b6579', 0, 1), (NULL, 0, 1), (42, 0, 1),"
             "('huge', 0, 10000000000000), ('tiny', 0, -10000000000000), ('huge_float', 1, 1e300),"
             "('tiny_float', 1, -1e300), ('fine', 0, 9)");
    PrefsOpenReport report;
    auto store = SqlitePrefs::open(path_, report);
    ASSERT_TRUE(store && report.ok) << report.message;
    EXPECT_FALSE(report.moved_aside);
    // "42" is stored as text through the key column's affinity, so it is a valid key.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"42", "fine", "huge", "huge_float", "tiny", "tiny_float"}));
    // 18 rows go in, 6 of them load and 12 are ignored. Clamped values count as loaded.
    EXPECT_EQ(store->ignored_rows(), 12);
    EXPECT_EQ(store->get_int("huge"), INT_MAX);
    EXPECT_EQ(store->get_int("tiny"), INT_MIN);
    EXPECT_EQ(store->get_float("huge_float"), FLT_MAX);
    EXPECT_EQ(store->get_float("tiny_float"), -FLT_MAX);
    EXPECT_EQ(store->get_int("bad_kind", -1), -1);
    EXPECT_EQ(store->get_string("text_as_int", "def"), "def");
    EXPECT_EQ(store->kind_of("blob_as_string"), PrefKind::None);

    // Saving other keys leaves the ignored rows where they are; deleting or setting the key replaces them.
    store->set_int("fine", 10);
    store->delete_key("bad_kind");
    store->set_int("text_as_int", 4);
    ASSERT_TRUE(store->save());
    // 18 rows less the deleted "bad_kind" make 17. Setting "text_as_int" replaces its row and adds
    // none.
    EXPECT_EQ(raw_rows(path_, "SELECT count(*) FROM prefs"), std::vector<std::string>{"17"});
    EXPECT_EQ(raw_rows(path_, "SELECT value FROM prefs WHERE key = 'neg_kind'"), std::vector<std::string>{"5"});
    store.reset();
    store = open_ok();
    EXPECT_EQ(store->get_int("text_as_int"), 4);
    // Of the 12 ignored rows one was deleted and one now holds a proper integer, which leaves 10.
    EXPECT_EQ(store->ignored_rows(), 10);
}

TEST(SqlitePrefsPaths, SaveAndAssetFolders) {
    std::string tmpl = (fs::temp_directory_path() / "sqlite_paths_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const char* old_data = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may change or free the text that getenv points to. The pointer
    // itself is used later only to tell an unset variable from an empty one.
    std::string saved_data = old_data ? old_data : "";
    setenv("XDG_DATA_HOME", tmpl.c_str(), 1);
    EXPECT_EQ(rt::default_save_path(), tmpl + "/quillory/quillory/save.db");
    // The environment belongs to the whole process, so the old state is put back for later tests.
    // A variable that was unset is unset again, not left empty. The check above is an EXPECT, so a
    // failure does not skip this.
    if (old_data) {
        setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(tmpl);

    const char* old_assets = std::getenv("QUILLORY_ASSETS");
    std::string saved_assets = old_assets ? old_assets : "";
    setenv("QUILLORY_ASSETS", "/somewhere/assets", 1);
    EXPECT_EQ(rt::asset_dir(), "/somewhere/assets");
    // An empty variable counts as not set, and the folder falls back to QUILLORY_ASSET_DIR.
    setenv("QUILLORY_ASSETS", "", 1);
    EXPECT_EQ(rt::asset_dir(), QUILLORY_ASSET_DIR);
    if (old_assets) {
        setenv("QUILLORY_ASSETS", saved_assets.c_str(), 1);
    } else {
        unsetenv("QUILLORY_ASSETS");
    }
}

}  // namespace
