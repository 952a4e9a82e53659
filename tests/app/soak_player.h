// A seeded random player that drives the real game binary headless for a number of frames: it
// swipes, taps whatever a tap reaches (the driver's `targets` and the open windows' controls),
// presses the back key and others, jumps the clock, pauses and resumes, kills the game outright
// and starts it again on the same save. A watchdog ends the run with a failure on a crash or a
// non-zero exit, a sanitizer report, a game that stops answering, a screen with no way on for a
// long stretch (nothing to tap and nothing changing) or memory growing beyond a bound.
//
// Every command sent is written to a script (with `start ARGS`, `kill` and `quit` lines for the
// process's lives); playing that script back (`Config::replay`) gives the same run, so a failure's
// seed and script are its reproduction.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/live_game.h"

namespace soak {

using Json = nlohmann::json;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

struct Config {
    std::uint64_t seed = 1;
    long frames = 6000;  // game frames to drive, over all the lives of the game
    // A screen with nothing to tap whose state does not change for this many frames has no way on.
    int stall_frames = 1800;
    // Within one life: resident memory above what it was once the first screen stood, and the peak.
    // The growth takes in the music: the clip library keeps the two long tunes asked for last
    // (about 27 MB each), and the one still playing and the one being made can come on top.
    // (The sanitizers' own bookkeeping and quarantine of freed memory come on top.)
    long growth_kb = kSanitized ? 512 * 1024 : 160 * 1024;
    long peak_kb = kSanitized ? 1536 * 1024 : 256 * 1024;
    int answer_timeout_s = kSanitized ? 300 : 60;
    fs::path binary;
    fs::path dir;     // the save file, the script and the error output of each life
    fs::path replay;  // a script written by an earlier run, played instead of choosing
};

struct Figures {
    long frames = 0;
    long commands = 0;
    int lives = 0;
    int kills = 0;
    std::set<std::string> scenes;
    std::set<std::string> windows;
    std::set<std::string> states;  // scene and its state
    long peak_rss_kb = 0;
    long peak_hwm_kb = 0;
    long max_growth_kb = 0;
    int longest_still = 0;  // frames of the longest stretch without a change on the screen
    double seconds = 0;
};

struct Outcome {
    std::string failure;  // empty when the run passed
    Figures figures;
    fs::path script;
};

// The game as a child process driven through its standard input and output.
class Child {
public:
    Child(const fs::path& binary, const fs::path& save, const std::vector<std::string>& extra, const fs::path& err) {
        pid_ = test_support::SpawnScripted(binary, save, extra, err, to_, from_);
    }
    ~Child() { kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    enum class Got { Answer, Gone, Silent };
    // Sends a line and waits for its one-line answer.
    Got send(const std::string& line, int timeout_s, Json& answer) {
        const std::string text = line + "\n";
        if (to_ < 0 || ::write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return Got::Gone;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                answer = Json::parse(pending_.substr(0, end), nullptr, false);
                pending_.erase(0, end + 1);
                return Got::Answer;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Got::Silent;
            pollfd p{from_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[65536];
            const ssize_t n = ::read(from_, buf, sizeof buf);
            if (n <= 0) return Got::Gone;
            pending_.append(buf, static_cast<std::size_t>(n));
        }
    }

    // Ends the script; answers the wait status (or -1 when it did not end within timeout_s).
    int finish(int timeout_s) {
        if (pid_ <= 0) return -1;
        ::close(to_);
        to_ = -1;
        for (int i = 0; i < timeout_s * 10; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                close_pipes();
                return status;
            }
            ::usleep(100000);
        }
        kill();
        return -1;
    }

    // The wait status of a game that has gone by itself.
    int reap() {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        close_pipes();
        return status;
    }

    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        reap();
    }

    // VmRSS and VmHWM of the game, in kB.
    std::pair<long, long> memory() const {
        std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        long rss = 0, hwm = 0;
        while (f >> key) {
            if (key == "VmRSS:") f >> rss;
            if (key == "VmHWM:") f >> hwm;
        }
        return {rss, hwm};
    }

private:
    void close_pipes() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        to_ = from_ = -1;
    }
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string pending_;
};

// What a wait status says, or "" for a clean exit.
inline std::string DescribeStatus(int status) {
    if (status == -1) return "did not exit";
    if (WIFSIGNALED(status))
        return "died of signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return "exited with code " + std::to_string(WEXITSTATUS(status));
    return "";
}

// The first line of a sanitizer's report in an error output, or "".
inline std::string SanitizerReport(const fs::path& err) {
    std::ifstream f(err);
    std::string line;
    while (std::getline(f, line)) {
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos) {
            return line;
        }
    }
    return "";
}

// A word the driver reads as one, quoted when it holds a blank or a quote.
inline std::string Quote(const std::string& word) {
    if (word.find_first_of(" \t\"\\") == std::string::npos && !word.empty()) return word;
    std::string q = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

class Player {
public:
    explicit Player(Config config) : config_(std::move(config)), rng_(config_.seed) {}

    Outcome run() {
        const auto began = std::chrono::steady_clock::now();
        fs::create_directories(config_.dir);
        const fs::path save = config_.dir / "save.db";
        for (const char* suffix : {"", "-wal", "-shm", ".lock", ".notices"})
            fs::remove(save.string() + suffix);
        outcome_.script = config_.dir / ("soak-" + std::to_string(config_.seed) + ".script");
        script_.open(outcome_.script);
        script_ << "# soak seed " << config_.seed << ", " << config_.frames << " frames, on an empty save\n";
        if (!config_.replay.empty()) load_replay();
        while (outcome_.failure.empty() && more()) {
            if (!game_) start_life(save);
            if (!outcome_.failure.empty()) break;
            act();
        }
        if (game_ && outcome_.failure.empty()) end_life(false);
        game_.reset();
        outcome_.figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        script_.close();
        return outcome_;
    }

private:
    // --- the lives of the game ---

    bool more() const {
        if (!config_.replay.empty()) return next_ < replay_.size();
        return outcome_.figures.frames < config_.frames;
    }

    void start_life(const fs::path& save) {
        std::vector<std::string> args;
        if (!config_.replay.empty()) {
            const std::string& line = replay_[next_];
            if (line.rfind("start", 0) != 0) {
                fail("the replay does not start a game where it should: " + line);
                return;
            }
            ++next_;
            std::istringstream words(line.substr(5));
            for (std::string w; words >> w;)
                args.push_back(w);
        } else {
            args = {"--seed", std::to_string(pick(1, 1000000))};
            // Now and then the game starts straight on a substage, as its command line allows.
            if (outcome_.figures.lives > 0 && chance(0.25)) {
                args.push_back("--stage");
                args.push_back(std::to_string(pick(1, 5)) + "-" + std::to_string(pick(1, 5)));
            }
        }
        std::string line = "start";
        for (const auto& a : args)
            line += " " + a;
        script_ << line << "\n";
        ++outcome_.figures.lives;
        life_ = outcome_.figures.lives;
        err_ = config_.dir / ("err-" + std::to_string(life_) + ".txt");
        game_ = std::make_unique<Child>(config_.binary, save, args, err_);
        life_frame_ = 0;
        baseline_kb_ = 0;
        if (config_.replay.empty()) {
            // The device's time goes on from where the last life left it.
            send("clock " + device_time());
        }
    }

    void end_life(bool killed) {
        if (killed) {
            script_ << "kill\n";
            game_->kill();
            ++outcome_.figures.kills;
        } else {
            script_ << "quit\n";
            const std::string how = DescribeStatus(game_->finish(config_.answer_timeout_s));
            if (!how.empty()) fail("the game " + how + " at the end of its script");
        }
        game_.reset();
        if (const std::string report = SanitizerReport(err_); !report.empty()) fail("sanitizer: " + report);
    }

    // --- talking to the game ---

    // Sends a driver command and keeps what it tells; answers null when the run has failed.
    Json send(const std::string& line) {
        if (!outcome_.failure.empty() || !game_) return nullptr;
        script_ << line << "\n";
        ++outcome_.figures.commands;
        Json answer;
        switch (game_->send(line, config_.answer_timeout_s, answer)) {
            case Child::Got::Answer:
                break;
            case Child::Got::Gone: {
                const std::string how = DescribeStatus(game_->reap());
                if (!how.empty()) {
                    fail("the game " + how + " on '" + line + "'");
                    return nullptr;
                }
                // The player quit the game (the back key on home asks): this life is over.
                script_ << "exited\n";
                game_.reset();
                if (const std::string report = SanitizerReport(err_); !report.empty()) fail("sanitizer: " + report);
                return nullptr;
            }
            case Child::Got::Silent:
                fail("the game did not answer '" + line + "' within " + std::to_string(config_.answer_timeout_s) +
                     " s");
                return nullptr;
        }
        if (!answer.is_object()) {
            fail("the game answered '" + line + "' with something that is not JSON");
            return nullptr;
        }
        if (answer.contains("frame") && answer["frame"].is_number()) {
            const long frame = answer["frame"].get<long>();
            if (frame > life_frame_) {
                outcome_.figures.frames += frame - life_frame_;
                clock_seconds_ += static_cast<double>(frame - life_frame_) / 30.0;
                life_frame_ = frame;
            }
        }
        return answer;
    }

    void fail(const std::string& what) {
        if (!outcome_.failure.empty()) return;
        outcome_.failure = what + " (seed " + std::to_string(config_.seed) + ", life " + std::to_string(life_) +
                           ", frame " + std::to_string(life_frame_) + ")";
        script_ << "# failed: " << what << "\n";
        script_.flush();
    }

    // --- looking ---

    void look() {
        const Json state = send("state");
        const Json windows = send("windows");
        const Json targets = send("targets");
        if (!outcome_.failure.empty() || !game_) return;
        Figures& f = outcome_.figures;
        const std::string scene = state.value("scene", "");
        if (!scene.empty()) f.scenes.insert(scene);
        f.states.insert(scene + " " + state.value("state", ""));
        windows_ = windows.value("windows", Json::array());
        targets_ = targets.value("targets", Json::array());
        std::string print = scene + "|" + state.value("state", "") + "|" + state.value("request", "") + "|" +
                            (state.value("fade", false) ? "fade" : "") + "|" + state.value("result", "");
        if (state.contains("cells")) print += state["cells"].dump();
        if (state.contains("score")) print += state["score"].dump();
        for (const auto& w : windows_) {
            f.windows.insert(w.value("kind", ""));
            print += "|" + w.value("kind", "");
        }
        for (const auto& t : targets_)
            print += "|" + t.value("path", "");

        // The watchdog: a screen with nothing to tap must change within the stall bound.
        if (print != print_ || life_frame_ < still_since_) {
            print_ = print;
            still_since_ = life_frame_;
            // What the screen shows, for whoever reads the script.
            std::string kinds;
            for (const auto& w : windows_)
                kinds += " " + w.value("kind", "");
            script_ << "# frame " << life_frame_ << ": " << scene << " " << state.value("state", "")
                    << (kinds.empty() ? "" : ", windows" + kinds) << ", " << targets_.size() << " to tap\n";
        }
        const int still = static_cast<int>(life_frame_ - still_since_);
        f.longest_still = std::max(f.longest_still, still);
        if (targets_.empty() && still > config_.stall_frames) {
            fail("no way on: nothing to tap and nothing changed for " + std::to_string(still) + " frames on " + scene +
                 " (" + state.value("state", "") + ")");
            return;
        }

        const auto [rss, hwm] = game_->memory();
        f.peak_rss_kb = std::max(f.peak_rss_kb, rss);
        f.peak_hwm_kb = std::max(f.peak_hwm_kb, hwm);
        if (baseline_kb_ == 0 && life_frame_ >= 150) baseline_kb_ = rss;
        if (baseline_kb_ > 0) {
            f.max_growth_kb = std::max(f.max_growth_kb, rss - baseline_kb_);
            if (rss - baseline_kb_ > config_.growth_kb) {
                fail("memory grew from " + std::to_string(baseline_kb_) + " kB to " + std::to_string(rss) + " kB");
            }
        }
        if (hwm > config_.peak_kb) fail("memory peaked at " + std::to_string(hwm) + " kB");
    }

    // --- acting ---

    void act() {
        if (!config_.replay.empty()) {
            replay_step();
            return;
        }
        look();
        if (!outcome_.failure.empty() || !game_) return;
        if (life_frame_ > 30 && chance(1.0 / 250)) {
            end_life(true);
            return;
        }
        if (!windows_.empty() && chance(0.6)) {
            window_action(windows_.front());
        } else {
            screen_action();
        }
        if (chance(0.3)) send("frames " + std::to_string(pick(1, 45)));
    }

    void window_action(const Json& window) {
        std::vector<std::string> buttons;
        for (const auto& b : window.value("buttons", Json::array())) {
            if (b.value("interactable", true)) buttons.push_back(b.value("path", ""));
        }
        const Json fields = window.value("fields", Json::array());
        const int roll = pick(0, 99);
        if (!fields.empty() && roll < 25) {
            const Json& field = fields[static_cast<std::size_t>(pick(0, static_cast<int>(fields.size()) - 1))];
            const std::string path = Quote(field.value("path", ""));
            const std::string kind = field.value("kind", "");
            if (kind == "list") {
                send("choose " + path + " " + std::to_string(pick(0, 6)));
            } else if (kind == "text") {
                send("type " + path + " " + std::to_string(pick(0, 120)));
            } else if (kind == "slider") {
                const double lo = field.value("min", 0.0), hi = field.value("max", 1.0);
                send("slide " + path + " " + std::to_string(lo + (hi - lo) * pick(0, 100) / 100.0));
            }
        } else if (!buttons.empty() && roll < 85) {
            send("tap " + Quote(buttons[static_cast<std::size_t>(pick(0, static_cast<int>(buttons.size()) - 1))]));
        } else if (roll < 93) {
            send("key escape");
        } else {
            screen_action();
        }
    }

    void screen_action() {
        static const std::vector<std::string> keys = {
            "up", "down", "left", "right", "w", "a", "s", "d", "q", "e", "z", "c", "return", "space", "tab", "backtab"};
        const int roll = pick(0, 99);
        if (roll < 30) {
            // Mostly toward the board's walls, sometimes anywhere, short or long.
            const int deg = chance(0.8) ? 45 + 90 * pick(0, 3) + pick(-20, 20) : pick(0, 359);
            send("swipe " + std::to_string(deg) + " " + std::to_string(pick(40, 500)));
        } else if (roll < 62) {
            if (targets_.empty()) {
                tap_anywhere();
            } else {
                const Json& t = targets_[static_cast<std::size_t>(pick(0, static_cast<int>(targets_.size()) - 1))];
                send("tap " + Quote(t.value("path", "")));
            }
        } else if (roll < 70) {
            tap_anywhere();
        } else if (roll < 73) {
            // A press held still.
            send("touch down " + std::to_string(pick(50, 778)) + " " + std::to_string(pick(300, 1500)));
            send("frames " + std::to_string(pick(15, 40)));
            send("touch up");
        } else if (roll < 79) {
            send("key escape");
        } else if (roll < 85) {
            send("key " + keys[static_cast<std::size_t>(pick(0, static_cast<int>(keys.size()) - 1))]);
        } else if (roll < 94) {
            send("frames " + std::to_string(pick(10, 120)));
        } else if (roll < 97) {
            // The device's clock moves: minutes, hours or days ahead, now and then back.
            static const int steps[] = {-3600, 60, 600, 3600, 6 * 3600, 20 * 3600, 26 * 3600, 3 * 86400};
            clock_seconds_ += steps[pick(0, 7)] * (0.5 + pick(0, 100) / 100.0);
            send("clock " + device_time());
        } else {
            send("pause");
            send("frames " + std::to_string(pick(1, 5)));
            const int away = chance(0.5) ? pick(1, 50) : pick(61, 7200);
            clock_seconds_ += away;
            send("resume " + std::to_string(away));
        }
    }

    void tap_anywhere() {
        send("touch down " + std::to_string(pick(0, 827)) + " " + std::to_string(pick(0, 1791)));
        send("touch up");
    }

    // The device's local time: a winter's day, then whatever the play and its jumps have added.
    std::string device_time() const {
        static const std::int64_t start = 1767952800;  // 2026-01-09 10:00:00
        const std::time_t t = static_cast<std::time_t>(start + static_cast<std::int64_t>(clock_seconds_));
        std::tm tm{};
        ::gmtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
        return buf;
    }

    // --- replaying ---

    void load_replay() {
        std::ifstream f(config_.replay);
        for (std::string line; std::getline(f, line);) {
            if (!line.empty() && line[0] != '#') replay_.push_back(line);
        }
    }

    void replay_step() {
        const std::string& line = replay_[next_++];
        if (line == "kill") {
            end_life(true);
        } else if (line == "quit") {
            end_life(false);
        } else if (line == "exited") {
            // The recorded game quit here; the one played back has too (or the replay diverged).
            if (game_) fail("the game played back did not quit where the recorded one did");
        } else if (line == "state") {
            // A look of the recorded run: the three queries come together.
            for (const char* query : {"windows", "targets"}) {
                if (next_ < replay_.size() && replay_[next_] == query) ++next_;
            }
            look();
        } else {
            send(line);
        }
    }

    // --- chance ---

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    Config config_;
    std::mt19937_64 rng_;
    Outcome outcome_;
    std::ofstream script_;
    std::unique_ptr<Child> game_;
    int life_ = 0;
    long life_frame_ = 0;
    long baseline_kb_ = 0;
    double clock_seconds_ = 0;
    fs::path err_;
    Json windows_ = Json::array();
    Json targets_ = Json::array();
    std::string print_;
    long still_since_ = 0;
    std::vector<std::string> replay_;
    std::size_t next_ = 0;
};

// The figures of a run on one line each.
inline std::string Report(const Outcome& o) {
    const Figures& f = o.figures;
    std::ostringstream s;
    auto join = [](const std::set<std::string>& set) {
        std::string out;
        for (const auto& x : set)
            out += (out.empty() ? "" : ", ") + x;
        return out;
    };
    s << "frames " << f.frames << ", commands " << f.commands << ", lives " << f.lives << " (" << f.kills
      << " killed), " << f.seconds << " s\n";
    s << "peak memory: VmRSS " << f.peak_rss_kb / 1024 << " MB, VmHWM " << f.peak_hwm_kb / 1024
      << " MB, largest growth in a life " << f.max_growth_kb / 1024 << " MB\n";
    s << "longest stretch without a change: " << f.longest_still << " frames\n";
    s << "scenes (" << f.scenes.size() << "): " << join(f.scenes) << "\n";
    s << "windows (" << f.windows.size() << "): " << join(f.windows) << "\n";
    s << "scene states (" << f.states.size() << ")\n";
    return s.str();
}

}  // namespace soak
