// The command line of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/math.h"

namespace app {

// A substage picked on the command line: stage 1..5, substage 1..5, difficulty
// 0 Easy, 1 Normal, 2 Hard.
struct StageChoice {
    int stage = 1;
    int substage = 1;
    int difficulty = 1;
    // Stage 1's skill tutorial of the substage is played when it has not been done (otherwise a
    // substage opened directly starts as if it had been).
    bool skill_tutorial = false;
    // An event stage instead (--stage ex, --stage xmas): 1 the refill stage, 2 the winter stage.
    int event = 0;
    // A replay's playback opens the other stages the same way: a daily scene (1 ... 5) or the
    // first-play tutorial. (No command line names them: they are entered from home and the boot.)
    int daily = 0;
    bool tutorial = false;
    // False: everything is made ready and the scene is left to be asked for through the system root.
    bool load = true;
};

struct Options {
    bool headless = false;
    rt::IntSize size{828, 1792};
    bool size_given = false;
    std::string save_path;  // empty: the user's data folder
    std::optional<std::uint32_t> seed;
    std::string script;  // "-" for standard input
    std::optional<StageChoice> stage;
    std::string lang;  // empty: the device's language
    std::string sound_out;  // headless: the mix is written to this WAV file
    std::string replay;  // a replay file to play back instead of playing
    bool watch = false;  // with replay: show the playback in a window at the play's pace
    bool first_frame_exit = false;  // draw one frame, say when it was shown, and stop
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace app
