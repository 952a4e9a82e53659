/*
 * Plays a registered clip by stepping a clock, keeping the music in line with it and drawing the
 * layers for the current time. A request goes through Preparing and Prepared to Playing, and from
 * there to Ended or round again when looping; a bad clip ends in Failed. on_step drives these
 * changes and fires the handlers. A handler may stop, restart or free the player, so code after
 * one must check before it touches members.
 */
#include "runtime/video_player.h"

#include <algorithm>
#include <cmath>

#include "runtime/clip_library.h"
#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

namespace {

// Clip time within this much of the end counts as the end (frame steps are floats).
constexpr double kEndSlack = 1e-6;

// Negative and NaN speeds count as 0, so the clock does not run backwards or turn into NaN.
float speed_of(float s) { return std::isnan(s) || s < 0.0f ? 0.0f : s; }

}  // namespace

// ---- control ----

void VideoPlayer::prepare() {
    // Drops whatever was loaded or playing. The name is copied, so changing clip_name afterwards
    // does not affect this request.
    World* w = world();
    if (w) music_.stop(w->audio());
    state_ = State::Preparing;
    pending_name_ = clip_name;
    request_frame_ = w ? w->time().frame : 0;
    clip_.reset();
    error_.clear();
    play_requested_ = false;
    started_pending_ = false;
    paused_ = false;
    time_ = 0.0;
}

void VideoPlayer::play() {
    // From Idle or Failed the clip is looked up again, so a failed player can be retried. The
    // other states keep the clip they have or are waiting for.
    switch (state_) {
        case State::Idle:
        case State::Failed:
            prepare();
            // Set after prepare(), which clears it.
            play_requested_ = true;
            break;
        case State::Preparing:
            play_requested_ = true;
            paused_ = false;
            break;
        case State::Prepared:
            state_ = State::Playing;
            // The next step starts the music and fires on_started; until then nothing is drawn.
            started_pending_ = true;
            play_requested_ = false;
            paused_ = false;
            break;
        case State::Ended:
            state_ = State::Playing;
            play_requested_ = false;
            started_pending_ = true;
            paused_ = false;
            time_ = 0.0;
            break;
        case State::Playing:
            if (paused_) {
                paused_ = false;
                // While the start is still pending there is no music to resume, as begin_music has
                // not run.
                if (World* w = world(); w && !started_pending_) music_.unpause(w->audio());
            }
            break;
    }
}

void VideoPlayer::stop() {
    if (World* w = world()) music_.stop(w->audio());
    state_ = State::Idle;
    clip_.reset();
    play_requested_ = false;
    started_pending_ = false;
    paused_ = false;
    time_ = 0.0;
}

void VideoPlayer::pause() {
    if (state_ == State::Preparing && play_requested_) {
        play_requested_ = false;  // stays prepared, waiting for play()
        return;
    }
    if (state_ != State::Playing || paused_) return;
    paused_ = true;
    if (World* w = world()) music_.pause(w->audio());
}

void VideoPlayer::set_time(double seconds) {
    // Seeking needs a resolved clip, because its duration is the upper limit.
    if (!clip_ || !is_prepared()) return;
    time_ = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, clip_->duration);
    // Music not started yet needs no seek: begin_music plays it from time_.
    if (World* w = world(); w && music_.started()) music_.seek(w->audio(), time_);
}

// ---- events ----

bool VideoPlayer::still_here() const {
    return !destroying() && object() && !object()->destroying() && active_and_enabled();
}

// Returns whether the caller may go on using this player: false once the handler has destroyed or
// deactivated it. An unset handler counts as success.
bool VideoPlayer::fire(const std::function<void()>& handler) {
    if (!handler) return true;
    // A copy: the handler may reassign its own field (or free this player).
    const std::function<void()> call = handler;
    const Handle<VideoPlayer> self(this);
    call();
    // The handle is tested first, since still_here() reads members that are gone if the player was
    // freed.
    return self && still_here();
}

bool VideoPlayer::fire_error(const std::string& message) {
    if (!on_error) return true;
    const std::function<void(const std::string&)> call = on_error;
    // The message is copied because the argument is error_ itself, which a handler calling
    // prepare() would clear.
    const std::string text = message;
    const Handle<VideoPlayer> self(this);
    call(text);
    return self && still_here();
}

// ---- the frame ----

void VideoPlayer::resolve() {
    // Uses the name stored by prepare(). An unknown name and a clip that fails its own check both
    // lead to Failed with a message.
    auto found = world()->videos().find(pending_name_);
    if (!found) {
        error_ = pending_name_.empty() ? "no video clip named" : "unknown video clip \"" + pending_name_ + "\"";
    } else if (std::string problem = found->problem(); !problem.empty()) {
        error_ = problem;
    } else {
        clip_ = std::move(found);
        state_ = State::Prepared;
        return;
    }
    state_ = State::Failed;
    play_requested_ = false;
}

void VideoPlayer::begin_music() {
    AudioDevice& dev = world()->audio();
    ClipRef music;
    if (!clip_->music.empty()) {
        ClipLibrary& lib = music_library ? *music_library : ClipLibrary::shared();
        music = lib.get(clip_->music);
    }
    // Set even when there is no music, so that a clip without any does not keep the previous
    // one's.
    music_.set_clip(dev, music);
    if (!music) return;
    music_.set_loop(dev, loop);
    music_.set_volume(dev, volume);
    music_.set_mute(dev, mute);
    music_.set_pitch(dev, speed_of(playback_speed));
    // Starts at time_ and not at 0, as set_time may have moved the clock while the clip was
    // waiting.
    music_.play(dev, time_);
}

// Passes the public settings on at each advance, so changes to them take effect during playback.
void VideoPlayer::sync_music() {
    if (!music_.clip()) return;
    AudioDevice& dev = world()->audio();
    music_.set_loop(dev, loop);
    music_.set_volume(dev, volume);
    music_.set_mute(dev, mute);
    music_.set_pitch(dev, speed_of(playback_speed));
}

void VideoPlayer::on_step(float dt) {
    World* w = world();
    if (!w || w->paused()) return;

    if (state_ == State::Preparing) {
        // Waits for a later frame than the request: a clip asked for in frame 10 is resolved in
        // frame 11 at the earliest, which leaves the caller time to set handlers after play().
        if (w->time().frame <= request_frame_) return;
        resolve();
        if (state_ == State::Failed) {
            fire_error(error_);
            return;
        }
        // The return value matters here, because the code below reads members.
        if (!fire(on_prepared)) return;
        // The handler may have started, stopped or re-prepared the player itself.
        if (state_ == State::Prepared && play_requested_) {
            play_requested_ = false;
            play();
        }
    }
    if (state_ != State::Playing || paused_) return;

    if (started_pending_) {
        // Cleared before the handler runs, so a restart made inside on_started is not lost.
        started_pending_ = false;
        begin_music();
        fire(on_started);
        return;  // the starting frame shows time 0
    }
    advance(dt);
}

void VideoPlayer::advance(float dt) {
    AudioDevice& dev = world()->audio();
    sync_music();
    const double duration = clip_->duration;
    time_ += static_cast<double>(dt) * speed_of(playback_speed);
    // The slack lets a clip of 6 seconds end at 5.9999995 without needing another step for the
    // rounding error.
    if (time_ < duration - kEndSlack) {
        music_.advance(dev, dt);
        return;
    }
    if (loop) {
        // Keeps the overshoot: 6.2 in a clip of 6 seconds goes on at 0.2. A time just short of the
        // end is left as it is by fmod, so the next line turns it into 0.
        time_ = std::fmod(time_, duration);
        if (time_ > duration - kEndSlack) time_ = 0.0;
        // The music is restarted at the picture's time, which keeps the two together at each loop.
        if (music_.clip()) music_.play(dev, time_);
        fire(on_loop_point);
        return;
    }
    // The time stays exactly at the end so that the last frame can be held. State and music are
    // settled before on_ended, whose handler may call play() again.
    time_ = duration;
    state_ = State::Ended;
    music_.stop(dev);
    fire(on_ended);
}

void VideoPlayer::on_enable() {
    World* w = world();
    if (w && state_ == State::Playing && !paused_ && !started_pending_ && music_.clip()) {
        // Picks the music up again where the picture was frozen.
        music_.play(w->audio(), time_);
    }
}

void VideoPlayer::on_disable() {
    // The clock and state are kept, which lets on_enable resume from the same time.
    if (World* w = world()) music_.release(w->audio());
}

void VideoPlayer::on_destroy() {
    if (World* w = world()) music_.stop(w->audio());
}

// ---- drawing ----

void VideoPlayer::collect_draw(DrawCollector& out) const {
    // Nothing shows before playback has started (a prepared clip waits unseen);
    // an ended clip holds its last frame until stopped.
    const bool started = state_ == State::Playing && !started_pending_;
    if (!visible || !clip_ || !(started || state_ == State::Ended)) return;
    const Object& obj = *object();
    const Affine to_screen = out.object_to_screen(obj);
    const Vec2 px_per_unit = to_screen.scale();
    // An object scaled to nothing has no area, and the divisions below would fail.
    if (px_per_unit.x <= 0.0f || px_per_unit.y <= 0.0f) return;

    // The target area in the object's space.
    Vec2 center{0, 0};
    Vec2 area = target_rect;
    if (target == VideoTarget::FullScreen) {
        const IntSize screen = out.screen();
        // The screen's centre and size are converted to the object's space, so the picture fills
        // the screen wherever the object is and however it is scaled.
        center = to_screen.inverse().apply({screen.w * 0.5f, screen.h * 0.5f});
        area = {static_cast<float>(screen.w) / px_per_unit.x, static_cast<float>(screen.h) / px_per_unit.y};
    }
    if (area.x <= 0.0f || area.y <= 0.0f) return;
    // The smaller ratio fits the whole frame: in an area of 1080 x 1920, 1.304 and 1.071 give
    // 1.071 and a frame about 887 wide, with bars at the sides.
    const float fit = std::min(area.x / VideoClip::kFrameWidth, area.y / VideoClip::kFrameHeight);
    const Vec2 frame{VideoClip::kFrameWidth * fit, VideoClip::kFrameHeight * fit};

    // The half unit of tolerance keeps rounding from adding bars to an area that already matches.
    if (letterbox.a > 0.0f && (area.x > frame.x + 0.5f || area.y > frame.y + 0.5f)) {
        DrawItem bars;
        bars.kind = DrawKind::Solid;
        bars.color = letterbox;
        out.add_rect(obj, std::move(bars), center, area, sorting_order);
    }
    DrawItem back;
    back.kind = DrawKind::Solid;
    back.color = clip_->background;
    DrawItem& back_item = out.add_rect(obj, std::move(back), center, frame, sorting_order);

    // Layers may move past the frame edge; they are cut there.
    const Vec2 frame_quad[4] = {back_item.quad[0], back_item.quad[1], back_item.quad[2], back_item.quad[3]};
    Rect frame_clip = bounds_of(frame_quad);
    // A clip already set on the background, such as that of an enclosing view, still applies.
    if (back_item.clipped) frame_clip = intersect(frame_clip, back_item.clip);

    auto to_local = [&](Vec2 p) { return center + p * fit; };
    for (const VideoLayer& layer : clip_->layers) {
        if (!layer.visible_at(time_, clip_->duration)) continue;
        const VideoPose pose = sample_pose(layer, time_);
        const float alpha = layer.color.a * pose.alpha;
        if (alpha <= 0.0f || pose.scale == 0.0f) continue;

        DrawItem item;
        item.color = Color{layer.color.r, layer.color.g, layer.color.b, alpha};
        const Vec2 half{layer.size.x * pose.scale * 0.5f, layer.size.y * pose.scale * 0.5f};
        const Vec2 box[4] = {{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
        float cs = 1.0f;
        float sn = 0.0f;
        switch (layer.kind) {
            case VideoLayerKind::Image:
                item.kind = DrawKind::Image;
                item.image = out.world().images().id(layer.image);
                break;
            case VideoLayerKind::Solid:
                item.kind = DrawKind::Solid;
                break;
            case VideoLayerKind::Text:
                item.kind = DrawKind::Text;
                item.text = layer.text;
                // Font size goes through the same steps as the box: layer scale, fit to the area,
                // then units to pixels.
                item.font_px = layer.font_px * pose.scale * fit * px_per_unit.y;
                item.face = layer.face;
                item.bold = layer.bold;
                item.halign = layer.halign;
                item.valign = VAlign::Middle;
                item.wrap = layer.wrap;
                break;
        }
        // Texts are laid out in an upright box; only pictures and fills turn.
        if (layer.kind != VideoLayerKind::Text && pose.rotation != 0.0f) {
            const float r = pose.rotation * 3.14159265358979f / 180.0f;
            cs = std::cos(r);
            sn = std::sin(r);
        }
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 b = box[i];
            // The box turns about its own centre before it is moved, so rotation does not shift
            // the layer.
            corners[i] = to_local(pose.position + Vec2{b.x * cs - b.y * sn, b.x * sn + b.y * cs});
        }
        DrawItem& added = out.add(obj, std::move(item), corners, sorting_order);
        // Narrows an existing clip and does not replace it.
        added.clip = added.clipped ? intersect(added.clip, frame_clip) : frame_clip;
        added.clipped = true;
    }
}

void VideoPlayer::expose(Exposed& out) const {
    // Indexed by the state's number, so the names must stay in the order of the State enum.
    static const char* const kStates[] = {"idle", "preparing", "prepared", "playing", "ended", "failed"};
    out.add("clip", clip_name);
    out.add("state", kStates[static_cast<int>(state_)]);
    out.add("time", time_);
    if (paused_) out.add("paused", true);
    if (!error_.empty()) out.add("error", error_);
}

}  // namespace rt
