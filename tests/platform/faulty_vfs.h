// A SQLite VFS named "faulty" that passes everything to the default VFS, except that every write
// fails as on a full disk while FaultyVfs::full is set. It stands in for a file system that fills up
// and empties again, which a test cannot make for real without privileges.
//
// It also counts the writes to the log and the syncs of the log and of the database file, and can
// kill the process in the middle of a write to the log (half of it written), as a phone's system
// kills a game at any instant.
#pragma once

#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace test_support {

class FaultyVfs {
public:
    static constexpr const char* kName = "faulty";

    // Registers the VFS once (not as the default); later calls do nothing.
    static void install() {
        static const bool installed = [] {
            sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
            static sqlite3_vfs vfs;
            std::memcpy(&vfs, real, sizeof vfs);
            vfs.zName = kName;
            vfs.pNext = nullptr;
            vfs.pAppData = real;
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = &open;
            return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
        }();
        (void)installed;
    }

    static inline std::atomic<bool> full{false};
    // Writes refused since the last reset.
    static inline std::atomic<int> refused{0};
    // Writes to the log, and syncs of the log and of the database file, so far.
    static inline std::atomic<int> log_writes{0};
    static inline std::atomic<int> log_syncs{0};
    static inline std::atomic<int> db_syncs{0};
    // When set to n > 0, the n-th write to the log from now on writes the first half of its bytes and
    // then the process is killed.
    static inline std::atomic<int> kill_at_log_write{0};

private:
    struct File {
        sqlite3_file base;
        int flags;           // what the file is (SQLITE_OPEN_WAL, SQLITE_OPEN_MAIN_DB, ...)
        sqlite3_file* real;  // placed right after this struct
    };

    static bool is_log(sqlite3_file* f) { return (reinterpret_cast<File*>(f)->flags & SQLITE_OPEN_WAL) != 0; }
    static bool is_db(sqlite3_file* f) { return (reinterpret_cast<File*>(f)->flags & SQLITE_OPEN_MAIN_DB) != 0; }

    static sqlite3_file* real_of(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
        auto* real_vfs = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->flags = flags;
        f->base.pMethods = nullptr;
        int rc = real_vfs->xOpen(real_vfs, name, f->real, flags, out_flags);
        if (f->real->pMethods) f->base.pMethods = methods_for(f->real->pMethods);
        return rc;
    }

    static const sqlite3_io_methods* methods_for(const sqlite3_io_methods* real) {
        static sqlite3_io_methods m;
        static const bool filled = [real] {
            m = *real;
            m.xClose = [](sqlite3_file* f) {
                sqlite3_file* r = real_of(f);
                int rc = r->pMethods->xClose(r);
                f->pMethods = nullptr;
                return rc;
            };
            m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
                return real_of(f)->pMethods->xRead(real_of(f), buf, n, at);
            };
            m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
                if (full) {
                    ++refused;
                    return SQLITE_FULL;
                }
                if (is_log(f)) {
                    ++log_writes;
                    if (kill_at_log_write > 0 && --kill_at_log_write == 0) {
                        real_of(f)->pMethods->xWrite(real_of(f), buf, n / 2, at);
                        ::raise(SIGKILL);
                    }
                }
                return real_of(f)->pMethods->xWrite(real_of(f), buf, n, at);
            };
            m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return real_of(f)->pMethods->xTruncate(real_of(f), size);
            };
            m.xSync = [](sqlite3_file* f, int flags) {
                if (is_log(f)) ++log_syncs;
                if (is_db(f)) ++db_syncs;
                return real_of(f)->pMethods->xSync(real_of(f), flags);
            };
            m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return real_of(f)->pMethods->xFileSize(real_of(f), size);
            };
            m.xLock = [](sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); };
            m.xUnlock = [](sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); };
            m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
            };
            m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
            };
            m.xSectorSize = [](sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); };
            m.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
            };
            m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); };
            m.xShmUnmap = [](sqlite3_file* f, int del) { return real_of(f)->pMethods->xShmUnmap(real_of(f), del); };
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return real_of(f)->pMethods->xFetch(real_of(f), at, n, out);
            };
            m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return real_of(f)->pMethods->xUnfetch(real_of(f), at, p);
            };
            return true;
        }();
        (void)filled;
        return &m;
    }
};

}  // namespace test_support
