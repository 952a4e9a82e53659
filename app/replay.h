// Plays of a stage kept as replays, and their playback.
//
// While a stage is played, the recorder writes beside the save (PATH.replays/stage-S-U-D.qrep, one
// file per substage and difficulty; daily-N.qrep per daily scene, tutorial.qrep, refill.qrep and
// winter.qrep; the last play of each) what decides the play: the build, the
// whole save as it stood when the stage's scene was built, the state of the random source, the
// device clock and the frame counters at that moment, the screen size and the language, then every
// input with the frame it arrived on (touches, mouse, keys, typed text, the driver's swipes, pauses
// and the time spent away, clock changes, window size changes, frames of another length), the
// driver's commands that reach into the game other than through the input, and checks along the
// way: a hash of the random state, the board and the score on frames with input and every second,
// and a hash of the whole save whenever it was written. The play ends when the stage's scene is
// left or the game quits, with the board, the score and the save as they ended (the values that
// differ from the start).
//
// A play that was killed and taken up again by the next start continues the same file: a new
// part begins with the save as that start found it and as the stage found it.
//
// `quillory --replay FILE` plays the file back headless in a fresh world per part and says, as
// one JSON line, that it ended on the same board, score and save, or where it first went another
// way (the part, the frame, and what: the state hash, the save, the board, the score). A file
// past kMaxReplayBytes stops growing; its playback checks the play up to there and says so.
// With --watch the same playback is also shown in a window at the play's own pace, with its
// sound: the world keeps the recorded screen size, each frame is drawn offscreen at that size
// and the picture is shown letterboxed; the window's own input never reaches the game.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "runtime/input.h"
#include "runtime/prefs.h"

namespace rt {
class World;
}

namespace app {

class AutomationDriver;

constexpr std::size_t kMaxReplayBytes = 8u << 20;

// One saved value: the key, its kind and the value as text (floats exactly, in hexadecimal).
struct SaveRow {
    std::string key;
    int kind = 0;
    std::string value;
    bool operator==(const SaveRow&) const = default;
};
std::vector<SaveRow> ReadSaveRows(const rt::PreferenceStore& store);
std::uint64_t HashSaveRows(const std::vector<SaveRow>& rows);
void WriteSaveRows(rt::PreferenceStore& store, const std::vector<SaveRow>& rows);

// Where the replays of the save at `save_path` are kept.
std::string ReplayFolder(const std::string& save_path);

// What a kept play is of: the scene that was built for it.
struct PlayOf {
    enum class Kind { None, Normal, Daily, Tutorial, Refill, Winter };
    Kind kind = Kind::None;
    int index = 0;  // a normal play's stage (0 ... 4), a daily play's scene (0 ... 4)
};

class PlayRecorder {
public:
    // The store must be the world's; what it holds now is the save as this start found it.
    PlayRecorder(rt::World& world, std::string save_path);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    // The driver's commands that reach into the game are kept too.
    void watch(AutomationDriver& driver);
    // The frame loop: before and after the input's begin_frame, before World::step, after it.
    void before_input();
    void frame_begun() { after_frame_ = false; }
    void before_step(float dt);
    void after_step();
    // Quitting: after the loop (the world still stands; the recorder lets go of it), and once
    // the world is gone and the store closed.
    void at_quit();
    void after_close(const rt::PreferenceStore& store);

private:
    void on_build(const std::string& scene);
    void start_play(const PlayOf& play);
    void end_play(const char* how);
    void end_play(const char* how, const rt::PreferenceStore& store);
    void add(std::string line);
    void write(const std::string& line);
    void take_board();

    rt::World& world_;
    std::string save_path_;
    std::uint64_t boot_hash_ = 0;
    std::ofstream out_;
    std::string path_;
    std::size_t bytes_ = 0;
    bool active_ = false;
    bool too_long_ = false;
    bool after_frame_ = true;  // events now arrive before the next frame's begin_frame
    std::vector<std::string> pending_;
    std::uint64_t frame_ = 0;
    std::uint64_t revision_ = 0;
    bool pending_save_ = false;  // the store held changes not yet saved after the last frame
    std::uint64_t durable_revision_ = 0;  // the store's content the last "d" line says was saved
    rt::IntSize size_{};
    bool clock_overridden_ = false;
    std::int64_t clock_base_ = 0;
    double clock_elapsed_ = 0.0;
    std::int64_t system_seconds_ = -1;
    std::vector<SaveRow> start_rows_;
    std::vector<int> board_;
    int score_ = 0;
};

// Plays a replay file back; the exit code (0 the same end, 1 it went another way, 2 unreadable or,
// with options.watch, no window could be opened, 3 the window was closed before the end).
// options.save_path, when given, names a file that does not exist yet where the playback's save
// is kept (otherwise it goes to a temporary folder).
int RunReplay(const Options& options);

}  // namespace app
