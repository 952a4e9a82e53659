// Plays the first-play tutorial through the driver: every forced swipe, tap and the hold, each as
// soon as the script asks for it, by touch or from the keyboard. For the end-to-end tests that boot from an empty save.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/live_game.h"

namespace test_support {

// One input of the script: the state that asks for it and the driver commands that give it.
struct TutorialInput {
    const char* waitFor;
    std::vector<std::string> commands;
};

// The tutorial's own inputs in order: swipes toward the screen's diagonals (the board stands on
// its corner), taps to go on and a still press held past the long-press time.
inline const std::vector<TutorialInput>& TutorialInputs() {
    static const std::vector<TutorialInput> inputs = {
        {"MOVE_RD", {"swipe 315"}},
        {"MOVE_RU", {"swipe 45"}},
        {"TAP_WAIT", {"touch down 414 896", "frames 2", "touch up"}},
        {"TAP_WAIT2", {"touch down 414 896", "frames 2", "touch up"}},
        {"MOVE_RU2", {"swipe 45"}},
        {"MOVE_LU2", {"swipe 135"}},
        {"MOVE_LD", {"swipe 225"}},
        {"SCREEN_PUSH", {"touch down 414 700", "frames 25"}},
        {"SCREEN_RELEASE", {"touch up"}},
        {"TAP_WAIT3", {"touch down 414 896", "frames 2", "touch up"}},
        {"MOVE_LU3", {"swipe 135"}},
    };
    return inputs;
}

// The same inputs from the keyboard alone: the arrow keys for the swipes (each swipes 45 degrees
// counter-clockwise of its arrow), Enter and Space for the taps, Space held down for the hold.
inline const std::vector<TutorialInput>& TutorialKeyInputs() {
    static const std::vector<TutorialInput> inputs = {
        {"MOVE_RD", {"key down"}},
        {"MOVE_RU", {"key right"}},
        {"TAP_WAIT", {"key enter"}},
        {"TAP_WAIT2", {"key space"}},
        {"MOVE_RU2", {"key right"}},
        {"MOVE_LU2", {"key up"}},
        {"MOVE_LD", {"key left"}},
        {"SCREEN_PUSH", {"key space down", "frames 25"}},
        {"SCREEN_RELEASE", {"key space up"}},
        {"TAP_WAIT3", {"key enter"}},
        {"MOVE_LU3", {"key up"}},
    };
    return inputs;
}

// Waits (a few frames at a time, for up to `tries` polls) until the game's state is `state`.
inline nlohmann::json WaitForState(LiveGame& game, const std::string& state, int tries = 200) {
    for (int i = 0; i < tries; ++i) {
        const nlohmann::json s = game.send("state");
        if (s.is_object() && s.value("state", "") == state) return s;
        game.send("frames 3");
    }
    ADD_FAILURE() << "the state " << state << " never came";
    return nlohmann::json::object();
}

// Plays the tutorial from its first prompt to the change to home (the clear movie and the opening
// movie run their course); answers the state seen at each input.
inline std::vector<nlohmann::json> PlayFirstTutorial(LiveGame& game,
                                                     const std::vector<TutorialInput>& inputs = TutorialInputs()) {
    std::vector<nlohmann::json> seen;
    for (const TutorialInput& input : inputs) {
        seen.push_back(WaitForState(game, input.waitFor));
        for (const std::string& c : input.commands)
            game.send(c);
        game.send("frames 3");
    }
    for (int i = 0; i < 200; ++i) {
        const nlohmann::json s = game.send("state");
        if (!s.is_object() || s.value("scene", "") == "scn_01_00_home") break;
        game.send("frames 10");
    }
    return seen;
}

}  // namespace test_support
