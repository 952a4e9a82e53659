// The automation driver: reads one command per line, runs it at a frame boundary
// and answers each with one JSON object on one line.
//
// The front end calls prepare_frame() after the platform's input for the frame
// has been gathered and before World::step, and frame_done() after it.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/world.h"

namespace app {

using Json = nlohmann::json;

class AutomationDriver {
public:
    // Writes a PNG of what the player sees; false with a message on failure.
    using ScreenshotFn = std::function<bool(const std::string& path, std::string& error)>;
    // A command of the game's own: the words after the command name; the reply is
    // merged into the answer. Throw CommandError to answer with an error.
    using Handler = std::function<Json(const std::vector<std::string>& args)>;
    // A command that needs frames to pass: returns the frames to wait and the reply
    // to send afterwards (built when the frames have passed).
    struct Deferred {
        explicit Deferred(int frames_ = 1, std::function<Json()> reply_ = {})
            : frames(frames_), reply(std::move(reply_)) {}
        int frames;
        std::function<Json()> reply;
        // Optional: once `frames` have passed, the command waits on, a frame at a time, until
        // this answers true (it may act: it runs between frames), for at most `patience` more
        // frames. Then the reply is sent, or an error when it never came true.
        std::function<bool()> until;
        int patience = 0;
        // Optional: input to play one a frame, from the frame after the command on (before
        // each frame is stepped, as a player's input arrives).
        std::vector<std::function<void()>> actions;
    };
    using DeferredHandler = std::function<Deferred(const std::vector<std::string>& args)>;

    struct CommandError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    AutomationDriver(rt::World& world, std::istream& in, std::ostream& out, ScreenshotFn screenshot);

    void add_command(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }
    void add_deferred_command(const std::string& name, DeferredHandler handler) {
        deferred_handlers_[name] = std::move(handler);
    }

    // Sees each command's words before it runs (the recorder of plays keeps those that reach into
    // the game other than through the input).
    void set_command_observer(std::function<void(const std::vector<std::string>&)> observer) {
        observer_ = std::move(observer);
    }

    // Runs commands until one needs a frame. False when the script has ended or quit.
    bool prepare_frame();
    void frame_done();
    bool finished() const { return finished_; }

    // Runs one command line now (tests); returns its answer, or null when it waits for frames.
    Json run_line(const std::string& line);

    // Where an object's centre is on the screen (pixels, origin bottom-left).
    static rt::Vec2 screen_point_of(rt::World& world, const rt::Object& obj);
    static Json dump(const rt::Object& obj);

private:
    void emit(const Json& j);
    Json execute(const std::string& cmd, const std::vector<std::string>& args, bool& waits);

    rt::World& world_;
    std::istream& in_;
    std::ostream& out_;
    ScreenshotFn screenshot_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, DeferredHandler> deferred_handlers_;

    // The command now waiting for frames.
    int pending_frames_ = 0;
    std::string pending_cmd_;
    std::function<Json()> pending_reply_;
    std::function<bool()> pending_until_;
    int pending_patience_ = 0;
    // Input actions of a multi-frame command, one per frame.
    std::vector<std::function<void()>> actions_;
    bool finished_ = false;
    std::function<void(const std::vector<std::string>&)> observer_;
};

}  // namespace app
