// The audio device on SDL_mixer: each voice is a mixer channel playing a clip
// converted to the device's format. Without an audio device every call is a no-op.
// Only one of these should be open at a time (the mixer is process-wide).
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/audio.h"

namespace rt {

// Converts mono float samples at `in_rate` to interleaved 16-bit stereo at
// `out_rate`, played `speed` times as fast (linear interpolation).
std::vector<std::int16_t> resample_to_stereo16(const std::vector<float>& mono, int in_rate, int out_rate, float speed);

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool available() const override { return open_; }
    const std::string& open_error() const { return error_; }

    Voice start(const ClipRef& clip, bool loop, float volume, float pitch, double offset_seconds) override;
    // A pitch of 0 holds the voice where it is; another pitch restarts it from the
    // same place of the clip at the new speed.
    void update(Voice v, float volume, float pitch, bool paused) override;
    void stop(Voice v) override;
    void suspend_all(bool suspended) override;

    // Voices still sounding (or paused); finished ones are forgotten.
    int live_voices();

private:
    struct Pcm {
        std::vector<std::int16_t> frames;  // interleaved stereo
    };
    struct VoiceState {
        int channel = -1;
        ClipRef clip;
        std::shared_ptr<const Pcm> pcm;
        Mix_Chunk* view = nullptr;  // a window into pcm; freed only once its channel is halted
        bool loop = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool paused = false;
        double position = 0.0;  // seconds into the clip at `mark_ms`
        std::uint64_t mark_ms = 0;
    };

    std::shared_ptr<const Pcm> pcm_for(const ClipRef& clip, float pitch);
    bool play(VoiceState& v, double offset_seconds, int channel);
    void release(VoiceState& v);
    void reap();
    double position_now(const VoiceState& v) const;
    bool sounding(const VoiceState& v) const;
    void apply_pause(VoiceState& v);

    bool open_ = false;
    bool sdl_audio_started_ = false;
    std::string error_;
    int rate_ = 44100;
    bool suspended_ = false;
    Voice next_voice_ = 1;
    std::map<Voice, VoiceState> voices_;
    struct CacheEntry {
        ClipRef clip;  // keeps the key's address valid
        std::shared_ptr<const Pcm> pcm;
    };
    std::map<std::pair<const AudioClip*, long>, CacheEntry> cache_;
};

}  // namespace rt
