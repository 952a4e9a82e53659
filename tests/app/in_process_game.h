// The whole game in the test's own process, set up as the headless front end sets it up (the
// real fonts measure the texts), on an in-memory save and a screen of a chosen size, driven by
// the automation driver's commands one at a time.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/game_setup.h"
#include "app/save_notices.h"
#include "data/save_data_control.h"
#include "platform/sdl/sdl_text.h"
#include "runtime/clip_library.h"
#include "runtime/prefs.h"
#include "runtime/world.h"

namespace test_support {

class InProcessGame {
public:
    using Json = nlohmann::json;

    // `seed_save` fills the save before the game starts; `status` is what opening it found.
    InProcessGame(rt::IntSize screen, app::Options options,
                  const std::function<void(rt::PreferenceStore&)>& seed_save = {}, app::StoreStatus status = {})
        : options_(std::move(options)), status_(std::move(status)) {
        // As in the game, sounds are made on the clip library's own thread: no frame waits for one.
        rt::ClipLibrary::shared().set_background(true);
        if (seed_save) seed_save(store_);
        world_ = std::make_unique<rt::World>();
        SaveDataControl::SetStore(*world_, &store_, status_.state);
        world_->set_text_metrics(&metrics_);
        world_->device().set_screen_size(screen);
        options_.headless = true;
        options_.size = screen;
        app::setup_game(*world_, app::GameSetup{options_, status_});
        driver_ = std::make_unique<app::AutomationDriver>(*world_, script_, answers_,
                                                          [](const std::string&, std::string&) { return true; });
        app::add_game_commands(*world_, *driver_);
    }
    ~InProcessGame() {
        driver_.reset();
        world_.reset();
        rt::ClipLibrary::shared().stop_background();
    }
    InProcessGame(const InProcessGame&) = delete;
    InProcessGame& operator=(const InProcessGame&) = delete;

    rt::World& world() { return *world_; }
    rt::PreferenceStore& store() { return store_; }

    // Runs one command, stepping frames until it has answered. As in the front end, a frame's input
    // begins before the command runs, so what the command presses arrives in that frame.
    Json send(const std::string& line) {
        world_->input().begin_frame();
        Json answer = driver_->run_line(line);
        if (!answer.is_null()) return answer;
        for (int frame = 0; frame < 100000; ++frame) {
            world_->step(rt::kFrameSeconds);
            driver_->frame_done();
            std::string out = answers_.str();
            if (!out.empty()) {
                answers_.str("");
                return Json::parse(out.substr(0, out.find('\n')), nullptr, false);
            }
            world_->input().begin_frame();
            driver_->prepare_frame();
        }
        return Json();
    }

private:
    app::Options options_;
    app::StoreStatus status_;
    rt::MemoryPrefs store_;
    rt::SdlTextMetrics metrics_;
    std::unique_ptr<rt::World> world_;
    std::istringstream script_;
    std::ostringstream answers_;
    std::unique_ptr<app::AutomationDriver> driver_;
};

}  // namespace test_support
