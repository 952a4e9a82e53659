#include "app/app.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "app/driver.h"
#include "app/game_setup.h"
#include "app/replay.h"
#include "app/save_notices.h"
#include "app/sound_recorder.h"
#include "app/stage_launch.h"
#include "data/save_data_control.h"
#include "platform/sdl/offscreen_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_window.h"
#include "runtime/clip_library.h"
#include "runtime/world.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
// As near the start of the process as the program can see: before main, once the libraries are loaded.
const Clock::time_point process_started = Clock::now();


std::unique_ptr<std::istream> open_script(const std::string& script, std::string& error) {
    if (script.empty()) return nullptr;
    if (script == "-") return std::make_unique<std::istream>(std::cin.rdbuf());
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) {
        error = "cannot read script '" + script + "': it is a folder";
        return nullptr;
    }
    auto f = std::make_unique<std::ifstream>(script);
    if (!*f) {
        error = "cannot read script '" + script + "'";
        return nullptr;
    }
    return f;
}

}  // namespace

void MapSwipeKeys(rt::Input& input) {
    const struct {
        rt::Key keys[3];
        float deg;
    } map[] = {
        {{rt::Key::Right, rt::Key::D, rt::Key::E}, 45.0f},
        {{rt::Key::Up, rt::Key::W, rt::Key::Q}, 135.0f},
        {{rt::Key::Left, rt::Key::A, rt::Key::Z}, 225.0f},
        {{rt::Key::Down, rt::Key::S, rt::Key::C}, 315.0f},
    };
    for (const auto& m : map) {
        for (rt::Key k : m.keys) input.map_key_to_swipe(k, m.deg);
    }
}

int run(const Options& o) {
    if (!o.replay.empty()) return RunReplay(o);
#ifdef __GLIBC__
    // Pictures and sounds are large and come and go, many made on other threads: above 256 KB each gets
    // pages of its own, given back to the system as soon as it is freed, rather than growing the heaps
    // of the threads that made them (and the threshold is not left to drift upwards).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // The game's sounds are made by a thread of the clip library's own, so that no frame waits for
    // one; offline mixing makes each when it is first asked for, so that it comes out the same on every
    // run. The thread is called off before anything the sounds' makers use goes away.
    struct SoundMaking {
        explicit SoundMaking(bool background) { rt::ClipLibrary::shared().set_background(background); }
        ~SoundMaking() { rt::ClipLibrary::shared().stop_background(); }
    } sound_making(o.sound_out.empty());
    PrepareStageSounds(o.stage ? o.stage->stage : 1);

    std::string error;
    auto script = open_script(o.script, error);
    if (!error.empty()) {
        std::cerr << "quillory: " << error << "\n";
        return 2;
    }

    // The platform outlives the world: components reach the store, the audio
    // device and the window until the world's last on_destroy. Declared first,
    // they are destroyed last. The world is the only holder of the store.
    StoreStatus store_status;
    std::unique_ptr<rt::PreferenceStore> store = OpenSaveStore(o, store_status);
    rt::SdlTextMetrics metrics;
    std::unique_ptr<rt::SdlAudioDevice> audio;
    std::unique_ptr<SoundRecorder> recorder;
    std::unique_ptr<rt::SdlWindow> window;
    std::unique_ptr<rt::OffscreenRenderer> offscreen;
    std::unique_ptr<rt::SdlDevice> device;
    auto world_owner = std::make_unique<rt::World>();
    rt::World& world = *world_owner;
    SaveDataControl::SetStore(world, store.get(), store_status.state);
    world.set_text_metrics(&metrics);

    if (o.headless) {
        offscreen = std::make_unique<rt::OffscreenRenderer>(world.images());
        device = std::make_unique<rt::SdlDevice>(nullptr, o.size);
        if (!o.sound_out.empty()) {
            recorder = std::make_unique<SoundRecorder>(o.sound_out);
            if (!recorder->ok()) {
                std::cerr << "quillory: " << recorder->error() << "\n";
                return 2;
            }
            world.set_audio(&recorder->mixer());
        }
    } else {
        try {
            window = std::make_unique<rt::SdlWindow>(world.images());
        } catch (const std::exception& e) {
            std::cerr << "quillory: cannot open a window: " << e.what()
                      << "\n(use --headless to run without a display)\n";
            return 1;
        }
        window->set_pause_callback([&world](bool paused) { world.notify_pause(paused); });
        device = std::make_unique<rt::SdlDevice>(window.get());
        audio = std::make_unique<rt::SdlAudioDevice>();
        world.set_audio(audio.get());
    }
    world.set_device(device.get());
    MapSwipeKeys(world.input());

    // The plays of stages are kept beside the save (not by a second copy that plays without saving).
    std::unique_ptr<PlayRecorder> plays;
    if (store_status.usable && !store_status.kept_file.empty())
        plays = std::make_unique<PlayRecorder>(world, store_status.path);

    GameSetup setup{o, store_status};
    setup_game(world, setup);

    rt::Renderer* renderer = window ? static_cast<rt::Renderer*>(window.get()) : offscreen.get();
    rt::DrawList list;
    auto screenshot = [&world, &list, renderer](const std::string& path, std::string& err) {
        rt::build_draw_list(world, list);
        return renderer->save_png(list, path, err);
    };
    std::unique_ptr<AutomationDriver> driver;
    if (script) {
        driver = std::make_unique<AutomationDriver>(world, *script, std::cout, screenshot);
        add_game_commands(world, *driver);
        if (plays) plays->watch(*driver);
    }

    const auto started = Clock::now();
    auto last = started;
    constexpr auto kFrame = std::chrono::microseconds(1000000 / rt::kFramesPerSecond);
    int idle_frames = 0;

    for (;;) {
        const auto frame_start = Clock::now();
        if (plays) plays->before_input();
        world.input().begin_frame();
        if (plays) plays->frame_begun();
        if (window && !window->pump(world.input())) break;
        if (world.device().quit_requested()) break;
        if (driver && !driver->prepare_frame()) break;

        float dt = rt::kFrameSeconds;
        if (!o.headless) {
            dt = std::chrono::duration<float>(frame_start - last).count();
            dt = dt <= 0.0f ? rt::kFrameSeconds : (dt > 0.1f ? 0.1f : dt);
            world.set_real_time(std::chrono::duration<double>(frame_start - started).count());
        }
        last = frame_start;

        // A paused application (minimised, hidden) does not run its frames.
        if (window && world.paused() && !driver) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (plays) plays->before_step(dt);
        world.step(dt);
        if (plays) plays->after_step();
        if (recorder) recorder->advance(dt);
        if (driver) driver->frame_done();

        if (o.first_frame_exit) {
            // The first frame as the player would see it: shown in the window, or drawn offscreen.
            rt::build_draw_list(world, list);
            std::string render_error;
            if (window) {
                window->present(list);
            } else if (!offscreen->render(list, render_error)) {
                std::cerr << "quillory: " << render_error << "\n";
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - process_started).count();
            std::cout << "first frame: " << ms << " ms" << std::endl;
            break;
        }
        if (window) {
            rt::build_draw_list(world, list);
            window->present(list);
            const auto spent = Clock::now() - frame_start;
            if (spent < kFrame) std::this_thread::sleep_for(kFrame - spent);
        } else if (!driver && ++idle_frames >= rt::kFramesPerSecond) {
            break;  // headless without a script: one second of game time
        }
    }
    if (plays) plays->at_quit();
    world.prefs().save();
    driver.reset();
    world_owner.reset();
    // The world, the store's only holder, is gone: nothing reaches the store any more.
    CloseSaveStore(*store, store_status);
    if (plays) plays->after_close(*store);
    plays.reset();
    if (recorder && !recorder->finish()) {
        std::cerr << "quillory: " << recorder->error() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace app
