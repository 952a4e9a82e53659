/*
 * Opens a stereo 16-bit output and lets SDL pull sound from the mixer through fill(). The mixer is
 * made before the device opens and dropped after it closes, because the audio thread uses it in
 * between. A nonzero device_ therefore means that mixer_ exists, which the forwarding methods rely
 * on.
 */
#include "platform/sdl/sdl_audio.h"

#include <cstdint>

namespace rt {

namespace {
constexpr int kRate = 44100;
// At 44100 frames a second, 1024 frames last about 23 ms.
constexpr Uint16 kBufferFrames = 1024;
}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    sdl_audio_started_ = true;
    mixer_ = std::make_unique<Mixer>(kRate);
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        error_ = std::string("no audio device: ") + SDL_GetError();
        // Undoes the whole start, so that the destructor does not quit the audio subsystem a
        // second time.
        mixer_.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_audio_started_ = false;
        return;
    }
    // SDL opens a device paused; the mixer is heard only from here on.
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the audio thread
    mixer_.reset();
    if (sdl_audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::fill(void* self, Uint8* stream, int bytes) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    // A frame is one 16-bit sample for each of two channels, 4 bytes: 4096 bytes make 1024 frames.
    const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
    dev->mixer_->render(reinterpret_cast<std::int16_t*>(stream), frames);
}

AudioDevice::Voice SdlAudioDevice::start(const ClipRef& clip, bool loop, float volume, float pitch,
                                         double offset_seconds) {
    return device_ != 0 ? mixer_->start(clip, loop, volume, pitch, offset_seconds) : 0;
}

void SdlAudioDevice::update(Voice v, float volume, float pitch, bool paused) {
    if (device_ != 0) mixer_->update(v, volume, pitch, paused);
}

void SdlAudioDevice::stop(Voice v) {
    if (device_ != 0) mixer_->stop(v);
}

void SdlAudioDevice::suspend_all(bool suspended) {
    if (device_ != 0) mixer_->suspend_all(suspended);
}

int SdlAudioDevice::live_voices() {
    return device_ != 0 ? mixer_->live_voices() : 0;
}

}  // namespace rt
