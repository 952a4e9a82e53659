// Start-up as the player meets it: the real game binary started as a new process, timed from the
// moment it is spawned until it says its first frame is drawn (--first-frame-exit), beside the same
// binary printing its help (the cost of starting any process of this size) in the same run.
//
// Headless always; in a window too when a display is there (run under xvfb-run, for instance), beside
// what the window system alone takes to open a window and show one empty frame.
//
// Save files go to a fresh folder under $QUILLORY_BENCH_DIR, else the system temp folder.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/sdl_window.h"
#include "runtime/draw.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string bench_root() {
    const char* dir = std::getenv("QUILLORY_BENCH_DIR");
    return dir && *dir ? dir : fs::temp_directory_path().string();
}

struct TempDir {
    std::string path;
    TempDir() {
        fs::create_directories(bench_root());
        std::string tmpl = bench_root() + "/startup_bench_XXXXXX";
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The environment of this process with the video driver set (or removed, for a real display).
std::vector<std::string> child_env(bool window) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("SDL_VIDEODRIVER=", 0) == 0 || kv.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        env.push_back(kv);
    }
    if (!window) env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
}

struct Run {
    double seconds = 0.0;  // spawn to the awaited line, or to the exit
    bool ok = false;
};

// Spawns program with args; times until a line starting with `line` arrives on its standard output,
// or until it exits when `line` is empty.
Run spawn_and_time(const std::string& program, const std::vector<std::string>& args, bool window,
                   const std::string& line, const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = child_env(window);
    env_s.insert(env_s.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> envp;
    for (auto& e : env_s)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    Run run;
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return {};
    }
    std::string got;
    bool seen = line.empty();
    char buf[512];
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        if (!seen && got.find(line) != std::string::npos && got.find('\n', got.find(line)) != std::string::npos) {
            run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            seen = true;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (line.empty()) run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.ok = seen && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

void time_runs(benchmark::State& state, const std::vector<std::string>& args, bool window, const std::string& line) {
    for (auto _ : state) {
        const Run r = spawn_and_time(QUILLORY_BINARY, args, window, line);
        if (!r.ok) {
            state.SkipWithError("the game did not run as expected");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
}

// The same binary doing nothing but print its help: loading it and starting a process.
void BM_ProcessHelp(benchmark::State& state) {
    time_runs(state, {"--help"}, false, "");
}
BENCHMARK(BM_ProcessHelp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Process start to the first drawn frame of stage `range(0)`-1, headless, a fresh save each time
// (a first run) or the same save again (a later start).
void BM_FirstFrameHeadless(benchmark::State& state) {
    TempDir dir;
    const std::string stage = std::to_string(state.range(0)) + "-1";
    const bool fresh = state.range(1) != 0;
    int n = 0;
    for (auto _ : state) {
        const std::string save = dir.path + "/save" + (fresh ? std::to_string(n++) : std::string()) + ".db";
        const Run r =
            spawn_and_time(QUILLORY_BINARY, {"--headless", "--save", save, "--stage", stage, "--first-frame-exit"},
                           false, "first frame:");
        if (!r.ok) {
            state.SkipWithError("the game did not draw its first frame");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
}
BENCHMARK(BM_FirstFrameHeadless)
    ->ArgNames({"stage", "fresh_save"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({5, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// What the window system alone costs: this program started again as a window probe, which opens a
// window with the game's own window class, shows one empty frame and exits before any benchmark runs.
constexpr const char* kProbeVariable = "QUILLORY_BENCH_WINDOW_PROBE";

const bool window_probe = [] {
    if (!std::getenv(kProbeVariable)) return false;
    int code = 1;
    try {
        rt::ImageRegistry images;
        rt::SdlWindow window(images);
        rt::DrawList list;
        window.present(list);
        std::fputs("first frame: shown\n", stdout);
        std::fflush(stdout);
        code = 0;
    } catch (...) {
    }
    _exit(code);
}();

void BM_WindowSetUp(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display (run under xvfb-run to measure the window)");
        return;
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    self[n] = '\0';
    for (auto _ : state) {
        const Run r = spawn_and_time(self, {}, true, "first frame:", {std::string(kProbeVariable) + "=1"});
        if (!r.ok) {
            state.SkipWithError("cannot open a window");
            return;
        }
        state.SetIterationTime(r.seconds);
    }
}
BENCHMARK(BM_WindowSetUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Process start to the first frame shown in a window.
void BM_FirstFrameWindow(benchmark::State& state) {
    if (!have_display()) {
        state.SkipWithError("no display (run under xvfb-run to measure the window)");
        return;
    }
    TempDir dir;
    time_runs(state, {"--save", dir.path + "/save.db", "--first-frame-exit"}, true, "first frame:");
}
BENCHMARK(BM_FirstFrameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
