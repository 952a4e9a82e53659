// Cost of making a typical batch of changes durable: SqlitePrefs::save() of 110 changed keys in a store
// of 6 200 keys (mixed kinds), beside rewriting all 6 200 pairs as one file (write + fsync + rename).
//
// The files go to $QUILLORY_BENCH_DIR, else the system temp folder; the filesystem type is reported in
// the benchmark context, since on tmpfs fsync costs nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;

constexpr int total_keys = 6200;
constexpr int changed_keys = 110;

std::string bench_root() {
    const char* dir = std::getenv("QUILLORY_BENCH_DIR");
    return dir && *dir ? dir : fs::temp_directory_path().string();
}

std::string filesystem_name(const std::string& dir) {
    struct statfs st;
    if (statfs(dir.c_str(), &st) != 0) return "unknown";
    switch (st.f_type) {
    case TMPFS_MAGIC: return "tmpfs";
    case EXT4_SUPER_MAGIC: return "ext2/3/4";
    case BTRFS_SUPER_MAGIC: return "btrfs";
    case XFS_SUPER_MAGIC: return "xfs";
    case OVERLAYFS_SUPER_MAGIC: return "overlayfs";
    default: return "type 0x" + std::to_string(static_cast<unsigned long>(st.f_type));
    }
}

// A fresh folder under the bench root, removed when the benchmark ends.
struct TempDir {
    std::string path;
    TempDir() {
        fs::create_directories(bench_root());
        std::string tmpl = bench_root() + "/prefs_bench_XXXXXX";
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

std::string key_of(int i) { return "LevelStageData_" + std::to_string(i) + "_Score"; }

// Key i holds an int, a float or a string, by i % 3; round changes the value.
void set_value(rt::PreferenceStore& store, int i, int round) {
    switch (i % 3) {
    case 0: store.set_int(key_of(i), i + round); break;
    case 1: store.set_float(key_of(i), static_cast<float>(i + round) * 0.25f); break;
    default: store.set_string(key_of(i), "moves:" + std::to_string(i * 7 + round) + ";stars:3"); break;
    }
}

// Which keys are set in each round, by the benchmark argument:
//   0: 110 keys spread evenly over the whole key range, all with new values (every B-tree page of the
//      store changes: the worst case for SQLite);
//   1: 110 neighbours in key order, all with new values (one record's fields);
//   2: the same 110 neighbours set again, only 10 of them to new values (a record saved after a move,
//      where most fields keep their value).
int changed_key(int n, int pattern) {
    return pattern == 0 ? n * (total_keys / changed_keys) : total_keys / 2 + n;
}

void BM_SqliteSaveChangedKeys(benchmark::State& state) {
    TempDir dir;
    const int pattern = static_cast<int>(state.range(0));
    rt::PrefsOpenReport report;
    auto store = rt::SqlitePrefs::open(dir.path + "/save.db", report);
    if (!store) {
        state.SkipWithError(report.message.c_str());
        return;
    }
    for (int i = 0; i < total_keys; ++i) set_value(*store, i, 0);
    store->save();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int n = 0; n < changed_keys; ++n) {
            bool changes = pattern != 2 || n % 11 == 0;
            set_value(*store, changed_key(n, pattern), changes ? round : 0);
        }
        if (!store->save()) state.SkipWithError(store->last_error().c_str());
    }
    state.counters["keys_set"] = changed_keys;
}

// The same values as a plain map, for the whole-file baseline.
using Pairs = std::map<std::string, std::variant<int, float, std::string>>;

void set_pair(Pairs& pairs, int i, int round) {
    switch (i % 3) {
    case 0: pairs[key_of(i)] = i + round; break;
    case 1: pairs[key_of(i)] = static_cast<float>(i + round) * 0.25f; break;
    default: pairs[key_of(i)] = "moves:" + std::to_string(i * 7 + round) + ";stars:3"; break;
    }
}

void append_pair(std::string& out, const std::string& key, const Pairs::mapped_type& value) {
    char num[64];
    out += key;
    out += '\t';
    out += static_cast<char>('0' + value.index());
    out += '\t';
    if (const int* i = std::get_if<int>(&value)) {
        out.append(num, std::to_chars(num, num + sizeof num, *i).ptr);
    } else if (const float* f = std::get_if<float>(&value)) {
        out.append(num, std::to_chars(num, num + sizeof num, *f).ptr);
    } else {
        out += std::get<std::string>(value);
    }
    out += '\n';
}

// The whole-file baseline: every pair serialized, written to a temp file, fsynced, renamed over the
// save; with range(0) == 1 the folder is fsynced too, as a rename needs that to be durable.
void BM_WholeFileRewrite(benchmark::State& state) {
    TempDir dir;
    const bool sync_folder = state.range(0) != 0;
    Pairs pairs;
    for (int i = 0; i < total_keys; ++i) set_pair(pairs, i, 0);
    const std::string target = dir.path + "/save.dat";
    const std::string temp = target + ".tmp";
    std::string buffer;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int n = 0; n < changed_keys; ++n) set_pair(pairs, changed_key(n, 0), round);
        buffer.clear();
        for (const auto& [key, value] : pairs) append_pair(buffer, key, value);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size()) &&
                  ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
        if (ok && sync_folder) {
            int dfd = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ok = dfd >= 0 && ::fsync(dfd) == 0;
            if (dfd >= 0) ::close(dfd);
        }
        if (!ok) state.SkipWithError(std::strerror(errno));
    }
    state.counters["bytes_written"] = static_cast<double>(buffer.size());
}

const bool context_added = [] {
    std::error_code ec;
    fs::create_directories(bench_root(), ec);
    benchmark::AddCustomContext("bench_dir", bench_root());
    benchmark::AddCustomContext("bench_filesystem", filesystem_name(bench_root()));
    return true;
}();

}  // namespace

BENCHMARK(BM_SqliteSaveChangedKeys)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("pattern")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFileRewrite)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("sync_folder")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
