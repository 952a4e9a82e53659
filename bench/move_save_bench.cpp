// The save a player meets after every move, measured on the real stage: the board manager's snapshot
// save (SavePnlData: both generations, the play record, the shop and daily keys, the flush) on the
// on-disk store, opened session by session as the game opens it (each session starts with an empty
// write-ahead log). The moves are real moves of a 5-5 play, so each save carries what a real move
// changes: the squares that moved, the score, the cooldowns and now and then a gallery unlock.
//
// Beside every move's save the same save is rewritten as one whole file (every key serialised,
// written to a temporary file, fsynced and renamed over the old one) in the same folder, so both
// figures come from the same disk under the same load; "ratio" is the rewrite's median over the
// save's median.
//
// Everything is written below $QUILLORY_BENCH_DIR, else the system's temporary folder, in a folder
// of its own that is removed afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/stage_launch.h"
#include "board/board_model.h"
#include "board/pnl_manager.h"
#include "data/game_data_control.h"
#include "data/save_data_control.h"
#include "platform/sqlite_prefs.h"
#include "runtime/time.h"
#include "runtime/world.h"
#include "base/utils_control.h"
#include "stage/field_base_control.h"
#include "stage/stage_scenes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using eSTATE_LIST = scr_02_00_FieldBaseControl::eSTATE_LIST;
using eDIR_LIST = scr_02_00_PnlControl::eDIR_LIST;

// The play: stage 5, substage 5 on Normal, whose target (RANK13) a bench player never reaches, so
// plays end only when the board is stuck.
constexpr int kStage = 5;
constexpr int kSubStage = 5;
constexpr int kDifficulty = 1;

std::string BenchRoot() {
    const char* dir = std::getenv("QUILLORY_BENCH_DIR");
    return dir && *dir ? dir : fs::temp_directory_path().string();
}

struct TempDir {
    std::string path;
    TempDir() {
        std::error_code ec;
        fs::create_directories(BenchRoot(), ec);
        std::string tmpl = BenchRoot() + "/quillory-move-save-XXXXXX";
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Nearest-rank percentile of the samples from..to (p in 0..100).
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t rank = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size()) + 0.999999);
    return v[std::min(v.size(), std::max<std::size_t>(rank, 1)) - 1];
}

double PeakRssMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double RssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The whole-file way of saving: a store that keeps every value in memory and rewrites all of them
// as "key<TAB>kind<TAB>value" lines to a temporary file beside the save, fsynced and renamed over it.
// It sits between the game and the real store and takes every write the game makes, so both stores
// hold the same save.
class WholeFileStore : public rt::PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    WholeFileStore(rt::PreferenceStore& real, const std::string& folder)
        : real_(real), target_(folder + "/save.txt"), temp_(target_ + ".tmp") {
        for (const std::string& key : real.keys()) {
            switch (real.kind_of(key)) {
                case rt::PrefKind::Int:
                    values_.emplace(key, real.get_int(key));
                    break;
                case rt::PrefKind::Float:
                    values_.emplace(key, real.get_float(key));
                    break;
                default:
                    values_.emplace(key, real.get_string(key));
                    break;
            }
        }
    }

    void set_int(const std::string& key, int value) override {
        values_[key] = value;
        real_.set_int(key, value);
    }
    void set_float(const std::string& key, float value) override {
        values_[key] = value;
        real_.set_float(key, value);
    }
    void set_string(const std::string& key, const std::string& value) override {
        values_[key] = value;
        real_.set_string(key, value);
    }
    int get_int(const std::string& key, int def) const override { return real_.get_int(key, def); }
    float get_float(const std::string& key, float def) const override { return real_.get_float(key, def); }
    std::string get_string(const std::string& key, const std::string& def) const override {
        return real_.get_string(key, def);
    }
    bool has_key(const std::string& key) const override { return real_.has_key(key); }
    rt::PrefKind kind_of(const std::string& key) const override { return real_.kind_of(key); }
    void delete_key(const std::string& key) override {
        values_.erase(key);
        real_.delete_key(key);
    }
    void delete_all() override {
        values_.clear();
        real_.delete_all();
    }
    bool save() override { return real_.save(); }
    bool sync() override { return real_.sync(); }
    std::vector<std::string> keys() const override { return real_.keys(); }
    bool has_pending_changes() const override { return real_.has_pending_changes(); }
    rt::StoreFault last_fault() const override { return real_.last_fault(); }
    std::uint64_t revision() const override { return real_.revision(); }

    // The time of one rewrite in microseconds, or a negative number when it failed.
    double Rewrite() {
        const auto start = Clock::now();
        buffer_.clear();
        char num[64];
        for (const auto& [key, value] : values_) {
            buffer_ += key;
            buffer_ += '\t';
            buffer_ += static_cast<char>('0' + value.index());
            buffer_ += '\t';
            if (const int* i = std::get_if<int>(&value)) {
                buffer_.append(num, std::to_chars(num, num + sizeof num, *i).ptr);
            } else if (const float* f = std::get_if<float>(&value)) {
                buffer_.append(num, std::to_chars(num, num + sizeof num, *f).ptr);
            } else {
                buffer_ += std::get<std::string>(value);
            }
            buffer_ += '\n';
        }
        const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = fd >= 0 && ::write(fd, buffer_.data(), buffer_.size()) == static_cast<ssize_t>(buffer_.size()) &&
                  ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ok = ok && std::rename(temp_.c_str(), target_.c_str()) == 0;
        return ok ? Micros(Clock::now() - start) : -1.0;
    }
    std::size_t bytes() const { return buffer_.size(); }
    std::size_t size() const { return values_.size(); }

private:
    rt::PreferenceStore& real_;
    std::string target_;
    std::string temp_;
    std::map<std::string, Value> values_;
    std::string buffer_;
};

// One session of the game on the save file at `path`: the store opened as at start-up, a world, the
// play launched the way the command line launches it.
class Session {
public:
    explicit Session(const std::string& path) {
        store_ = rt::SqlitePrefs::open(path, report_);
        if (!store_) return;
        whole_ = std::make_unique<WholeFileStore>(*store_, fs::path(path).parent_path().string());
        world_ = std::make_unique<rt::World>();
        world_->set_prefs(whole_.get());
        UtilsControl::SetSeed(seed_++);
        app::LaunchStage(*world_, kStage, kSubStage, kDifficulty);
        ok_ = WaitForPlay();
    }
    ~Session() {
        world_.reset();
        SaveDataControl::SetStore(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return report_.message; }
    rt::SqlitePrefs& store() { return *store_; }
    WholeFileStore& whole() { return *whole_; }
    scr_GameDataControl& hub() { return *scr_GameDataControl::Instance(); }
    int plays() const { return plays_; }

    // Plays one move and returns the time of the save that follows it, in microseconds; a negative
    // number when the play could not go on (stuck or cleared), and a new play has been started.
    double Move() {
        scr_02_00_FieldBaseControl* control = FindStageControl(*world_);
        scr_02_00_PnlManager* board = control ? control->Board() : nullptr;
        if (!board || control->m_State != eSTATE_LIST::MOVE) return Restart();
        const eDIR_LIST dir = Choose(*board);
        if (dir == eDIR_LIST::None) return Restart();

        // The swipe as the stage controller reads it, then the frames of the panels' travel; the merges
        // complete in them.
        control->m_DirType = dir;
        for (int frame = 0; frame < 120 && control->m_State != eSTATE_LIST::RESETTING; ++frame) {
            Step();
            if (control->m_State != eSTATE_LIST::MOVE_WAIT && control->m_State != eSTATE_LIST::RESETTING &&
                control->m_State != eSTATE_LIST::MOVE)
                return Restart();
        }
        if (control->m_State != eSTATE_LIST::RESETTING) return Restart();

        // The controller's RESETTING step, with the board's save timed on its own: the cooldowns count
        // down, the new panel is added, the snapshot is written and saved.
        for (eSKILL_TYPE type : {eSKILL_TYPE::Back, eSKILL_TYPE::Change, eSKILL_TYPE::Clean, eSKILL_TYPE::LvUp})
            control->SetCTSkillCountDown(type, 1);
        board->MakeObj(
            BoardModel::DrawSpawnLevel(board->Rules(), [](int max) { return UtilsControl::RandomRange(0, max); }),
            false);
        const auto start = Clock::now();
        board->SavePnlData(false);
        const double micros = Micros(Clock::now() - start);
        board->CatSwing();
        control->m_State = eSTATE_LIST::MOVE;
        Step();
        return micros;
    }

private:
    void Step() {
        world_->input().begin_frame();
        world_->step(rt::kFrameSeconds);
    }

    bool WaitForPlay() {
        for (int frame = 0; frame < 30; ++frame) {
            Step();
            const scr_02_00_FieldBaseControl* control = FindStageControl(*world_);
            if (control && control->m_State == eSTATE_LIST::MOVE) {
                ++plays_;
                return true;
            }
        }
        return false;
    }

    // A steady player: keeps the big panels in a corner, Left and Down first.
    static eDIR_LIST Choose(const scr_02_00_PnlManager& board) {
        for (eDIR_LIST dir : {eDIR_LIST::Left, eDIR_LIST::Down, eDIR_LIST::Up, eDIR_LIST::Right}) {
            BoardModel trial = board.m_Model;
            if (trial.Move(dir, board.Rules()).m_IsMove) return dir;
        }
        return eDIR_LIST::None;
    }

    // The redo of the stage menu: the play is discarded and the substage built afresh.
    double Restart() {
        const scr_02_00_FieldBaseControl::PlayKey play = scr_02_00_FieldBaseControl::CurrentPlay();
        hub().DiscardPlayData(play.s, play.u, play.d);
        world_->scenes().load(world_->scenes().current());
        ok_ = WaitForPlay();
        return -1.0;
    }

    static inline std::uint32_t seed_ = 7;
    rt::PrefsOpenReport report_;
    std::unique_ptr<rt::SqlitePrefs> store_;
    std::unique_ptr<WholeFileStore> whole_;
    std::unique_ptr<rt::World> world_;
    bool ok_ = false;
    int plays_ = 0;
};

// A save file as a player's would look after a while: the first start, then a full save on the way
// home, so that the store holds every key of the game.
bool PrepareSave(const std::string& path, std::string& error) {
    Session first(path);
    if (!first.ok()) {
        error = "the stage did not start: " + first.error();
        return false;
    }
    first.hub().AllSave();
    return true;
}

void BM_MoveSave(benchmark::State& state) {
    const int movesPerSession = static_cast<int>(state.range(0));
    TempDir dir;
    const std::string path = dir.path + "/save.db";
    std::string error;
    if (dir.path.empty() || !PrepareSave(path, error)) {
        state.SkipWithError(error.empty() ? "cannot make the bench folder" : error.c_str());
        return;
    }
    std::vector<double> saves, rewrites;
    std::size_t fileBytes = 0;
    std::unique_ptr<Session> session;
    int sessionMoves = 0, sessions = 0;
    for (auto _ : state) {
        double micros = -1.0;
        while (micros < 0.0) {
            if (!session || sessionMoves >= movesPerSession) {
                session.reset();
                session = std::make_unique<Session>(path);
                sessionMoves = 0;
                ++sessions;
                if (!session->ok()) {
                    state.SkipWithError(("cannot start a session: " + session->error()).c_str());
                    return;
                }
            }
            micros = session->Move();
        }
        ++sessionMoves;
        saves.push_back(micros);
        state.SetIterationTime(micros / 1e6);
        const double rewrite = session->whole().Rewrite();
        fileBytes = session->whole().bytes();
        if (rewrite < 0.0) {
            state.SkipWithError("the whole-file rewrite failed");
            return;
        }
        rewrites.push_back(rewrite);
    }
    const double saveMedian = Percentile(saves, 50);
    const double rewriteMedian = Percentile(rewrites, 50);
    state.counters["save_med_us"] = saveMedian;
    state.counters["save_p99_us"] = Percentile(saves, 99);
    state.counters["rewrite_med_us"] = rewriteMedian;
    state.counters["rewrite_p99_us"] = Percentile(rewrites, 99);
    state.counters["ratio"] = saveMedian > 0.0 ? rewriteMedian / saveMedian : 0.0;
    state.counters["sessions"] = sessions;
    state.counters["file_kb"] = static_cast<double>(fileBytes) / 1024.0;
    session.reset();
}

// A long session: 2 000 moves without leaving the stage. The saves of the first and the last 300
// moves show whether the save slows down as the session (and its log) grows; the memory figures are
// the process's (run this benchmark alone for a peak of its own).
void BM_MoveSaveLongSession(benchmark::State& state) {
    constexpr int kMoves = 2000;
    constexpr int kWindow = 300;
    TempDir dir;
    const std::string path = dir.path + "/save.db";
    std::string error;
    if (dir.path.empty() || !PrepareSave(path, error)) {
        state.SkipWithError(error.empty() ? "cannot make the bench folder" : error.c_str());
        return;
    }
    const double rssBefore = RssMb();
    std::vector<double> saves;
    int plays = 0;
    double walKb = 0.0;
    for (auto _ : state) {
        saves.clear();
        Session session(path);
        if (!session.ok()) {
            state.SkipWithError(("cannot start a session: " + session.error()).c_str());
            return;
        }
        double total = 0.0;
        while (static_cast<int>(saves.size()) < kMoves) {
            const double micros = session.Move();
            if (micros < 0.0) {
                if (!session.ok()) {
                    state.SkipWithError("a new play did not start");
                    return;
                }
                continue;
            }
            saves.push_back(micros);
            total += micros;
        }
        state.SetIterationTime(total / 1e6);
        plays = session.plays();
        std::error_code ec;
        const auto wal = fs::file_size(path + "-wal", ec);
        walKb = ec ? 0.0 : static_cast<double>(wal) / 1024.0;
    }
    const std::vector<double> first(saves.begin(), saves.begin() + kWindow);
    const std::vector<double> last(saves.end() - kWindow, saves.end());
    state.counters["first_med_us"] = Percentile(first, 50);
    state.counters["first_p99_us"] = Percentile(first, 99);
    state.counters["last_med_us"] = Percentile(last, 50);
    state.counters["last_p99_us"] = Percentile(last, 99);
    state.counters["all_p99_us"] = Percentile(saves, 99);
    state.counters["all_max_us"] = Percentile(saves, 100);
    state.counters["plays"] = plays;
    state.counters["wal_kb_end"] = walKb;
    state.counters["peak_rss_mb"] = PeakRssMb();
    state.counters["rss_growth_mb"] = RssMb() - rssBefore;
}

// What every start of the game pays for the save: opening the store and reading a full save into the
// hub (which also learns what the store holds, so that the first saves write only what changed).
void BM_StartUpRead(benchmark::State& state) {
    TempDir dir;
    const std::string path = dir.path + "/save.db";
    std::string error;
    if (dir.path.empty() || !PrepareSave(path, error)) {
        state.SkipWithError(error.empty() ? "cannot make the bench folder" : error.c_str());
        return;
    }
    for (auto _ : state) {
        rt::PrefsOpenReport report;
        auto store = rt::SqlitePrefs::open(path, report);
        if (!store) {
            state.SkipWithError(report.message.c_str());
            return;
        }
        rt::World world;
        SaveDataControl::SetStore(world, store.get());
        {
            scr_GameDataControl hub;
            hub.StartUpDataSet();
            hub.Load();
            benchmark::DoNotOptimize(hub.GetCoinPoint());
        }
        SaveDataControl::SetStore(nullptr);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}

const bool context_added = [] {
    benchmark::AddCustomContext("move_save_dir", BenchRoot());
    return true;
}();

}  // namespace

// 600 moves in sessions of 150.
BENCHMARK(BM_MoveSave)
    ->Arg(150)
    ->ArgName("moves_per_session")
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartUpRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSaveLongSession)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
