// The video player: plays a VideoClip from world.videos() and draws its frames.
//
// Timeline of one movie:
//   prepare()   the clip named clip_name is looked up; on a LATER frame exactly one
//               of on_prepared / on_error fires (never both, never neither, unless
//               stop() or another prepare() supersedes the request)
//   play()      prepares first when needed; playback begins in the player's next
//               step, which fires on_started and shows time 0
//   the end     a non-looping clip fires on_ended once when time reaches duration
//               (time advances by dt x playback_speed); a looping one wraps and
//               fires on_loop_point instead
//   stop()      back to idle, nothing drawn, no event
// The picture shows from the frame on_started fires; an ended clip keeps its last
// frame on screen until stop().
// Events are plain std::function fields, called only when set, always from the
// player's own step. A handler may stop, re-prepare or destroy the player (or its
// object); the player touches nothing of itself after such a handler returns.
//
// The player steps and draws only while its object is active: deactivating it
// freezes the movie where it is (a pending preparation waits as well); use
// `visible` to hide the picture while it keeps running.
//
// Drawing: `FullScreen` letterboxes the 828 x 1792 frame into the whole screen;
// `Rect` letterboxes it into a rectangle of size `target_rect` centred on the
// object (in the object's space: canvas pixels under a Canvas, world units
// otherwise).
//
// Music: when the clip names music, it is fetched from the clip library and plays
// on a voice of world.audio() in step with the picture (pitch = playback_speed),
// respecting `mute` and `volume`. Unknown music leaves the movie silent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/audio_source.h"
#include "runtime/component.h"
#include "runtime/video.h"

namespace rt {

class ClipLibrary;

enum class VideoTarget { FullScreen, Rect };

class VideoPlayer : public Component {
public:
    enum class State { Idle, Preparing, Prepared, Playing, Ended, Failed };

    std::string clip_name;
    bool loop = false;
    float playback_speed = 1.0f;  // negative counts as 0 (time stands still)
    bool mute = false;
    float volume = 1.0f;
    VideoTarget target = VideoTarget::FullScreen;
    Vec2 target_rect{828.0f, 1792.0f};
    bool visible = true;
    Color letterbox{0, 0, 0, 1};  // fills the target area around the frame; alpha 0: none
    int sorting_order = 0;        // outside a canvas
    ClipLibrary* music_library = nullptr;  // nullptr: ClipLibrary::shared()

    std::function<void()> on_prepared;
    std::function<void(const std::string&)> on_error;
    std::function<void()> on_started;
    std::function<void()> on_ended;
    std::function<void()> on_loop_point;

    void prepare();
    // Starts a prepared clip, prepares first when needed, resumes after pause()
    // (resuming fires no on_started), or replays an ended clip from the start.
    void play();
    void stop();
    void pause();

    State state() const { return state_; }
    bool is_prepared() const { return state_ == State::Prepared || state_ == State::Playing || state_ == State::Ended; }
    // Playing and not paused (a clip whose on_started is still due counts).
    bool is_playing() const { return state_ == State::Playing && !paused_; }
    bool is_paused() const { return state_ == State::Playing && paused_; }
    double time() const { return time_; }
    // Moves the playhead of a prepared clip (clamped to 0..duration).
    void set_time(double seconds);
    double duration() const { return clip_ ? clip_->duration : 0.0; }
    const VideoClip* clip() const { return clip_.get(); }
    const std::string& error() const { return error_; }
    bool has_music() const { return music_.clip() != nullptr; }

    void on_step(float dt) override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void collect_draw(DrawCollector& out) const override;
    void expose(Exposed& out) const override;

private:
    bool fire(const std::function<void()>& handler);
    bool fire_error(const std::string& message);
    bool still_here() const;
    void resolve();
    void begin_music();
    void sync_music();
    void advance(float dt);

    State state_ = State::Idle;
    std::shared_ptr<const VideoClip> clip_;
    std::string pending_name_;
    std::string error_;
    std::uint64_t request_frame_ = 0;
    bool play_requested_ = false;
    bool started_pending_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    AudioPlayback music_;
};

}  // namespace rt
