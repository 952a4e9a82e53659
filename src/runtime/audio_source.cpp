/*
 * Keeps the logical state of playback and makes a device voice follow it. AudioSource picks the
 * world's device, or a silent one when it has no world, and passes changes to its main playback
 * and, where they apply, to its one-shots. AudioPlayback then updates, restarts or drops its voice
 * to match its own fields. Time moves only in the source's step, which also removes one-shots that
 * have ended; the position is never read back from the device.
 */
#include "runtime/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/object.h"
#include "runtime/world.h"

namespace rt {

// ---- AudioPlayback ----

void AudioPlayback::set_clip(AudioDevice& dev, ClipRef clip) {
    if (clip == clip_) return;
    // The voice was started with the old clip, so it has to go before the clip is replaced.
    // Setting the clip already held returns above and leaves playback running.
    stop(dev);
    clip_ = std::move(clip);
}

void AudioPlayback::set_loop(AudioDevice& dev, bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    // The device takes the loop flag only when a voice starts.
    if (has_voice()) restart(dev);
}

void AudioPlayback::set_volume(AudioDevice& dev, float volume) {
    volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    volume_ = volume;
    refresh(dev);
}

void AudioPlayback::set_pitch(AudioDevice& dev, float pitch) {
    pitch = std::isnan(pitch) || pitch < 0.0f ? 0.0f : pitch;
    if (pitch == pitch_) return;
    // At pitch 0 there is no voice at all, so crossing zero starts or drops one, while a change
    // between two positive pitches only updates it.
    const bool was_running = pitch_ > 0.0f;
    pitch_ = pitch;
    if (was_running && pitch_ > 0.0f) {
        refresh(dev);
    } else if (wants_voice()) {
        restart(dev);  // resuming from pitch 0: the voice picks up at the logical position
    } else {
        drop_voice(dev);
    }
}

void AudioPlayback::set_mute(AudioDevice& dev, bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    // The voice stays and only its volume drops to 0, so the position keeps advancing while muted.
    refresh(dev);
}

double AudioPlayback::clamp_position(double seconds) const {
    if (!clip_ || std::isnan(seconds) || seconds < 0.0) return 0.0;
    if (!clip_->ready()) return std::isfinite(seconds) ? seconds : 0.0;  // its length is not known yet
    const double length = clip_->length_seconds();
    if (length <= 0.0) return 0.0;
    if (seconds < length) return seconds;
    // In a 2 second clip, 5 seconds becomes 1 when looping and 2, the end, otherwise.
    return loop_ ? std::fmod(seconds, length) : length;
}

void AudioPlayback::play(AudioDevice& dev, double seconds) {
    if (!clip_) return;
    const double at = clamp_position(seconds);
    // A ready clip without samples has length 0, so it does not start as a one-shot. Playback
    // already under way is stopped here as well.
    if (!loop_ && clip_->ready() && at >= clip_->length_seconds()) {
        stop(dev);
        return;
    }
    playing_ = true;
    paused_ = false;
    position_ = at;
    restart(dev);
}

void AudioPlayback::stop(AudioDevice& dev) {
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    drop_voice(dev);
}

void AudioPlayback::pause(AudioDevice& dev) {
    if (!playing_ || paused_) return;
    paused_ = true;
    // Pausing gives up the voice instead of holding it; unpause() starts a new one at position_.
    drop_voice(dev);
}

void AudioPlayback::unpause(AudioDevice& dev) {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (wants_voice()) restart(dev);
}

void AudioPlayback::seek(AudioDevice& dev, double seconds) {
    if (!clip_) return;
    const double at = clamp_position(seconds);
    if (playing_ && !loop_ && clip_->ready() && at >= clip_->length_seconds()) {
        stop(dev);
        return;
    }
    position_ = playing_ || !clip_->ready() ? at : std::min(at, clip_->length_seconds());
    // The device has no call to move a voice, so a new one is started at the new position. While
    // paused there is no voice, and unpause() picks the position up later.
    if (voiced_) restart(dev);
}

bool AudioPlayback::advance(AudioDevice& dev, double dt) {
    if (!playing_ || paused_ || pitch_ <= 0.0f || !clip_ || !(dt > 0.0)) return false;
    // A clip still being made has not begun: time stands still until it sounds, as its voice waits too.
    if (!clip_->ready()) return false;
    const double length = clip_->length_seconds();
    position_ += dt * pitch_;
    if (position_ < length) return false;
    if (loop_ && length > 0.0) {
        // fmod keeps the overshoot: with length 2, position 1.9 and dt 0.1 at pitch 2, the
        // position reaches 2.1 and wraps to 0.1. A looping clip of length 0 is stopped below
        // instead.
        position_ = std::fmod(position_, length);
        return false;
    }
    stop(dev);
    return true;
}

void AudioPlayback::release(AudioDevice& dev) { drop_voice(dev); }

bool AudioPlayback::wants_voice() const { return clip_ && playing_ && !paused_ && pitch_ > 0.0f; }

void AudioPlayback::drop_voice(AudioDevice& dev) {
    // A voice number means something only to the device that gave it, so it is not used on another
    // one.
    if (voiced_ && voice_ != 0 && voice_device_ == &dev) dev.stop(voice_);
    voiced_ = false;
    voice_ = 0;
    voice_device_ = nullptr;
}

void AudioPlayback::restart(AudioDevice& dev) {
    drop_voice(dev);
    if (!wants_voice()) return;
    voice_ = dev.start(clip_, loop_, effective_volume(), pitch_, position_);
    voice_device_ = &dev;
    // Set even when the device answered 0, so that refresh() can still move to a new device and
    // seek() still asks again.
    voiced_ = true;
}

void AudioPlayback::refresh(AudioDevice& dev) {
    if (!voiced_) return;
    if (voice_device_ != &dev) {
        // The world switched devices under us: carry on there.
        voiced_ = false;
        voice_ = 0;
        voice_device_ = nullptr;
        restart(dev);
        return;
    }
    if (voice_ != 0) dev.update(voice_, effective_volume(), pitch_, false);
}

// ---- AudioSource ----

AudioDevice* AudioSource::device() const {
    World* w = world();
    return w ? &w->audio() : nullptr;
}

bool AudioSource::can_play() const { return device() && active_and_enabled(); }

void AudioSource::set_clip(ClipRef clip) {
    AudioDevice* dev = device();
    main_.set_clip(dev ? *dev : silent_, std::move(clip));
}

void AudioSource::set_loop(bool loop) {
    AudioDevice* dev = device();
    main_.set_loop(dev ? *dev : silent_, loop);
}

void AudioSource::set_volume(float volume) {
    AudioDevice& dev = device() ? *device() : silent_;
    main_.set_volume(dev, volume);
    // The stored scale lets the product be worked out afresh: source volume 0.5 and scale 0.4 give
    // 0.2.
    for (auto& s : one_shots_) s.playback.set_volume(dev, main_.volume() * s.scale);
}

void AudioSource::set_pitch(float pitch) {
    AudioDevice& dev = device() ? *device() : silent_;
    main_.set_pitch(dev, pitch);
    for (auto& s : one_shots_) s.playback.set_pitch(dev, main_.pitch());
}

void AudioSource::set_mute(bool mute) {
    AudioDevice& dev = device() ? *device() : silent_;
    main_.set_mute(dev, mute);
    for (auto& s : one_shots_) s.playback.set_mute(dev, mute);
}

void AudioSource::play_at(double seconds) {
    if (!can_play()) return;
    main_.play(*device(), seconds);
}

void AudioSource::stop() {
    AudioDevice& dev = device() ? *device() : silent_;
    main_.stop(dev);
    // AudioPlayback does not stop its voice on destruction, so clearing the list alone would leave
    // the voices running.
    for (auto& s : one_shots_) s.playback.stop(dev);
    one_shots_.clear();
}

void AudioSource::pause() {
    AudioDevice& dev = device() ? *device() : silent_;
    main_.pause(dev);
    for (auto& s : one_shots_) s.playback.pause(dev);
}

void AudioSource::unpause() {
    if (!can_play()) return;
    main_.unpause(*device());
    for (auto& s : one_shots_) s.playback.unpause(*device());
}

void AudioSource::set_time(double seconds) {
    AudioDevice& dev = device() ? *device() : silent_;
    main_.seek(dev, seconds);
}

void AudioSource::play_one_shot(const ClipRef& clip, float volume_scale) {
    if (!clip || !can_play()) return;
    AudioDevice& dev = *device();
    OneShot shot;
    shot.scale = std::isnan(volume_scale) ? 0.0f : std::clamp(volume_scale, 0.0f, 1.0f);
    shot.playback.set_clip(dev, clip);
    // Applied before play(), so the voice starts with the right settings.
    shot.playback.set_volume(dev, main_.volume() * shot.scale);
    shot.playback.set_pitch(dev, main_.pitch());
    shot.playback.set_mute(dev, main_.mute());
    shot.playback.play(dev, 0.0);
    // A source paused with pause() starts its one-shots paused as well.
    if (main_.paused()) shot.playback.pause(dev);
    // A one-shot that play() refused, such as an empty clip, is not kept. Moving a playback
    // carries its voice along without restarting it.
    if (shot.playback.started()) one_shots_.push_back(std::move(shot));
}

void AudioSource::on_step(float dt) {
    World* w = world();
    if (!w || w->paused()) return;
    AudioDevice& dev = w->audio();
    main_.advance(dev, dt);
    for (auto& s : one_shots_) s.playback.advance(dev, dt);
    // advance() has already stopped the voice of each one-shot that ended, so erasing leaves none
    // behind.
    one_shots_.erase(std::remove_if(one_shots_.begin(), one_shots_.end(),
                                    [](const OneShot& s) { return !s.playback.started(); }),
                     one_shots_.end());
}

// Stops rather than pauses, so the position is lost and unpause() has nothing to resume.
void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

void AudioSource::expose(Exposed& out) const {
    out.add("clip", clip() ? clip()->name : std::string());
    out.add("playing", is_playing());
    out.add("time", time());
    out.add("volume", volume());
    out.add("pitch", pitch());
    if (mute()) out.add("mute", true);
    if (loop()) out.add("loop", true);
}

}  // namespace rt
