// Small steps of the end-to-end tests on the game's windows and screens, through the driver: the
// top window, waiting for a window or a screen state, a window's button by its label.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/live_game.h"

namespace test_support {

// The top window's description, or an empty object when no window is open.
inline nlohmann::json Top(LiveGame& game) {
    const nlohmann::json w = game.send("windows");
    return w["windows"].empty() ? nlohmann::json::object() : w["windows"][0];
}

// Waits (a few frames at a time) until the top window is of `kind`; its description.
inline nlohmann::json WaitForWindow(LiveGame& game, const std::string& kind) {
    for (int i = 0; i < 80; ++i) {
        const nlohmann::json w = Top(game);
        if (w.value("kind", "") == kind) return w;
        game.send("frames 5");
    }
    ADD_FAILURE() << "no " << kind << " window";
    return nlohmann::json::object();
}

// The path of the window's button with this label.
inline std::string Button(const nlohmann::json& window, const std::string& label) {
    for (const nlohmann::json& b : window.value("buttons", nlohmann::json::array())) {
        if (b["label"] == label) return b["path"];
    }
    ADD_FAILURE() << "no button '" << label << "' in " << window.dump();
    return "";
}

// Waits until `scene` is up, no scene change runs and its state is `state` (any state when empty);
// the `state` answer.
inline nlohmann::json WaitFor(LiveGame& game, const std::string& scene, const std::string& state = "") {
    for (int i = 0; i < 150; ++i) {
        const nlohmann::json s = game.send("state");
        if (s["scene"] == scene && s["fade"] == false && (state.empty() || s["state"] == state)) return s;
        game.send("frames 5");
    }
    ADD_FAILURE() << "never " << scene << " " << state;
    return nlohmann::json::object();
}

}  // namespace test_support
