// Audio sources: a clip played on the world's audio device.
//
// A source keeps its own logical play position and advances it in its step by
// dt x pitch, so the position, the end of a one-shot and is_playing() are the
// same with or without a real device. The device voice only follows: it is
// started, updated or stopped whenever the logical state changes, and restarted
// at the logical position when playback resumes.
//
// Pausing, two ways:
//   pitch 0     playback holds its position; is_playing() stays true (the source
//               still counts as playing, only time stands still)
//   pause()     playback holds its position; is_playing() is false until unpause()
// The application pause (World::notify_pause) suspends the device and freezes
// every position; nothing is lost on resume.
//
// A clip still being made (ClipLibrary in the background) plays as soon as it is ready: until then
// the position holds where playback was asked to begin, and the device voice waits there too.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/audio.h"
#include "runtime/component.h"

namespace rt {

// The logical playback of one clip plus the device voice that mirrors it. Used by
// AudioSource and by anything else that needs a voice without being a source
// (the video player's music). Every call takes the device to talk to; a voice
// started on another device is forgotten, not stopped (that device may be gone).
class AudioPlayback {
public:
    const ClipRef& clip() const { return clip_; }
    bool loop() const { return loop_; }
    float volume() const { return volume_; }
    float pitch() const { return pitch_; }
    bool mute() const { return mute_; }
    // Started and not stopped or ended (pause() keeps it set).
    bool started() const { return playing_; }
    bool paused() const { return paused_; }
    double position() const { return position_; }
    bool has_voice() const { return voiced_ && voice_ != 0; }

    // Setting another clip stops playback.
    void set_clip(AudioDevice& dev, ClipRef clip);
    void set_loop(AudioDevice& dev, bool loop);
    void set_volume(AudioDevice& dev, float volume);  // clamped to 0..1
    void set_pitch(AudioDevice& dev, float pitch);    // negative (or NaN) counts as 0
    void set_mute(AudioDevice& dev, bool mute);

    // Plays from `seconds` (wrapped into a looping clip; a one-shot past its end
    // does not start). Without a clip nothing happens.
    void play(AudioDevice& dev, double seconds);
    void stop(AudioDevice& dev);
    void pause(AudioDevice& dev);
    void unpause(AudioDevice& dev);
    void seek(AudioDevice& dev, double seconds);
    // Advances the position by dt x pitch; true when a one-shot reached its end
    // in this call (playback is then stopped and the position back at 0).
    bool advance(AudioDevice& dev, double dt);
    // Stops the device voice only; the logical state stays as it is.
    void release(AudioDevice& dev);

private:
    bool wants_voice() const;
    float effective_volume() const { return mute_ ? 0.0f : volume_; }
    double clamp_position(double seconds) const;
    void drop_voice(AudioDevice& dev);
    void restart(AudioDevice& dev);
    void refresh(AudioDevice& dev);

    ClipRef clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;
    AudioDevice* voice_device_ = nullptr;
    AudioDevice::Voice voice_ = 0;
    bool voiced_ = false;  // a voice was asked for (the device may have answered 0)
};

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(ClipRef clip, bool loop = false) {
        main_.set_clip(silent_, std::move(clip));
        main_.set_loop(silent_, loop);
    }

    const ClipRef& clip() const { return main_.clip(); }
    void set_clip(ClipRef clip);
    bool loop() const { return main_.loop(); }
    void set_loop(bool loop);
    float volume() const { return main_.volume(); }
    void set_volume(float volume);
    float pitch() const { return main_.pitch(); }
    void set_pitch(float pitch);
    bool mute() const { return main_.mute(); }
    void set_mute(bool mute);

    // Playback needs an enabled source in an active object; otherwise these do nothing.
    void play() { play_at(0.0); }
    void play_at(double seconds);
    // Stops playback (position back to 0) and every one-shot.
    void stop();
    // Holds the position; is_playing() turns false until unpause(). One-shots hold too.
    void pause();
    void unpause();

    // True from play() until stop(), the end of a one-shot clip or pause().
    // A source held by pitch 0 counts as playing.
    bool is_playing() const { return main_.started() && !main_.paused(); }
    bool is_paused() const { return main_.started() && main_.paused(); }
    // Play position in seconds; 0 when stopped.
    double time() const { return main_.position(); }
    void set_time(double seconds);

    // Plays `clip` once on a voice of its own, overlapping the main clip and other
    // one-shots, at this source's volume x volume_scale and pitch.
    void play_one_shot(const ClipRef& clip, float volume_scale = 1.0f);
    std::size_t one_shots_playing() const { return one_shots_.size(); }

    void on_step(float dt) override;
    void on_disable() override;
    void on_destroy() override;
    void expose(Exposed& out) const override;

private:
    struct OneShot {
        AudioPlayback playback;
        float scale = 1.0f;
    };
    AudioDevice* device() const;
    bool can_play() const;

    AudioDevice silent_;  // stands in before the source has a world
    AudioPlayback main_;
    std::vector<OneShot> one_shots_;
};

}  // namespace rt
