// The audio device on SDL: the game's own mixer (rt::Mixer) feeds an SDL audio
// stream from SDL's audio thread. Without an audio device every call is a no-op.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "runtime/audio.h"
#include "runtime/mixer.h"

namespace rt {

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool available() const override { return device_ != 0; }
    const std::string& open_error() const { return error_; }

    Voice start(const ClipRef& clip, bool loop, float volume, float pitch, double offset_seconds) override;
    // A pitch of 0 (or `paused`) holds the voice where it is; another pitch plays on at that speed.
    void update(Voice v, float volume, float pitch, bool paused) override;
    void stop(Voice v) override;
    void suspend_all(bool suspended) override;

    // Voices still sounding (or held); finished ones are forgotten.
    int live_voices();

private:
    static void fill(void* self, Uint8* stream, int bytes);

    bool sdl_audio_started_ = false;
    SDL_AudioDeviceID device_ = 0;
    std::string error_;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace rt
