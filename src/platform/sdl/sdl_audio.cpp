#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rt {

namespace {
constexpr int kChannels = 64;
// The mixer adds its channels; the music and a few effects at full volume would
// clip, so every voice leaves headroom.
constexpr float kHeadroom = 0.6f;
int mixer_volume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * kHeadroom * MIX_MAX_VOLUME));
}
constexpr float kMinPitch = 0.05f;
constexpr std::size_t kCacheBudgetBytes = 64u << 20;
constexpr float kMaxPitch = 8.0f;
}  // namespace

std::vector<std::int16_t> resample_to_stereo16(const std::vector<float>& mono, int in_rate, int out_rate,
                                               float speed) {
    std::vector<std::int16_t> out;
    if (mono.empty() || in_rate <= 0 || out_rate <= 0 || !(speed > 0.0f)) return out;
    const double step = static_cast<double>(in_rate) * speed / out_rate;  // source samples per output frame
    const auto frames = static_cast<std::size_t>(static_cast<double>(mono.size() - 1) / step) + 1;
    out.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double src = static_cast<double>(i) * step;
        const auto k = static_cast<std::size_t>(src);
        const double frac = src - static_cast<double>(k);
        const float a = mono[k];
        const float b = k + 1 < mono.size() ? mono[k + 1] : a;
        const double v = std::clamp(a + (b - a) * frac, -1.0, 1.0);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
    return out;
}

SdlAudioDevice::SdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    sdl_audio_started_ = true;
    // No format changes allowed: the chunks are built in exactly this format.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error_ = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_audio_started_ = false;
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [id, v] : voices_) release(v);
        voices_.clear();
        cache_.clear();
        Mix_CloseAudio();
    }
    if (sdl_audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<const SdlAudioDevice::Pcm> SdlAudioDevice::pcm_for(const ClipRef& clip, float pitch) {
    const long cents = std::lround(pitch * 100.0f);
    const auto key = std::make_pair(clip.get(), cents);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.pcm;
    auto pcm = std::make_shared<Pcm>();
    pcm->frames = resample_to_stereo16(clip->samples, clip->sample_rate, rate_, static_cast<float>(cents) / 100.0f);
    if (pcm->frames.empty()) return nullptr;
    // Forget conversions that no voice plays when their clip has gone, or when a
    // pitch sweep has piled up too many of them.
    std::size_t bytes = pcm->frames.size() * sizeof(std::int16_t);
    for (const auto& [k, e] : cache_) bytes += e.pcm->frames.size() * sizeof(std::int16_t);
    for (auto it = cache_.begin(); it != cache_.end();) {
        const bool idle = it->second.pcm.use_count() == 1;
        if (idle && (it->second.clip.use_count() == 1 || bytes > kCacheBudgetBytes)) {
            bytes -= it->second.pcm->frames.size() * sizeof(std::int16_t);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    cache_.emplace(key, CacheEntry{clip, pcm});
    return pcm;
}

double SdlAudioDevice::position_now(const VoiceState& v) const {
    if (v.paused || suspended_) return v.position;
    const double elapsed = static_cast<double>(SDL_GetTicks64() - v.mark_ms) / 1000.0;
    return v.position + elapsed * v.pitch;
}

bool SdlAudioDevice::sounding(const VoiceState& v) const {
    return v.channel >= 0 && v.view && Mix_GetChunk(v.channel) == v.view && Mix_Playing(v.channel) != 0;
}

void SdlAudioDevice::release(VoiceState& v) {
    if (v.channel >= 0 && v.view && Mix_GetChunk(v.channel) == v.view) Mix_HaltChannel(v.channel);
    if (v.view) Mix_FreeChunk(v.view);  // the samples belong to pcm, only the header goes
    v.view = nullptr;
    v.pcm.reset();
    v.channel = -1;
}

void SdlAudioDevice::reap() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (sounding(it->second)) {
            ++it;
        } else {
            release(it->second);
            it = voices_.erase(it);
        }
    }
}

int SdlAudioDevice::live_voices() {
    if (!open_) return 0;
    reap();
    return static_cast<int>(voices_.size());
}

bool SdlAudioDevice::play(VoiceState& v, double offset_seconds, int channel) {
    const float pitch = std::clamp(v.pitch, kMinPitch, kMaxPitch);
    std::shared_ptr<const Pcm> pcm = pcm_for(v.clip, pitch);
    if (!pcm) return false;
    const std::size_t frames = pcm->frames.size() / 2;
    const double length = v.clip->length_seconds();
    if (v.loop && length > 0.0) offset_seconds = std::fmod(offset_seconds, length);
    // Clip seconds to frames of the converted chunk, which plays `pitch` times as fast.
    auto first = static_cast<std::size_t>(std::max(0.0, offset_seconds) / pitch * rate_);
    if (first >= frames) {
        if (!v.loop) return false;
        first = 0;
    }
    if (v.loop && first > 0) {
        // A loop started part-way must wrap to the clip's start, not to the offset:
        // play a rotated copy of its own.
        auto rotated = std::make_shared<Pcm>();
        rotated->frames.reserve(pcm->frames.size());
        rotated->frames.insert(rotated->frames.end(), pcm->frames.begin() + static_cast<std::ptrdiff_t>(first * 2),
                               pcm->frames.end());
        rotated->frames.insert(rotated->frames.end(), pcm->frames.begin(),
                               pcm->frames.begin() + static_cast<std::ptrdiff_t>(first * 2));
        pcm = rotated;
        first = 0;
    }
    const std::size_t bytes = (frames - first) * 4;
    if (bytes > std::numeric_limits<Uint32>::max()) return false;
    // The mixer only reads through the chunk, so the view may point into shared samples.
    auto* data = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(pcm->frames.data() + first * 2));
    Mix_Chunk* view = Mix_QuickLoad_RAW(data, static_cast<Uint32>(bytes));
    if (!view) return false;
    if (channel < 0) {
        for (int c = 0; c < Mix_AllocateChannels(-1) && channel < 0; ++c) {
            if (Mix_Playing(c) == 0) channel = c;
        }
    }
    // The volume goes on before the first samples are mixed.
    if (channel >= 0) Mix_Volume(channel, mixer_volume(v.volume));
    const int ch = channel >= 0 ? Mix_PlayChannel(channel, view, v.loop ? -1 : 0) : -1;
    if (ch < 0) {
        Mix_FreeChunk(view);
        return false;
    }
    v.channel = ch;
    v.view = view;
    v.pcm = std::move(pcm);
    v.position = std::max(0.0, offset_seconds);
    v.mark_ms = SDL_GetTicks64();
    apply_pause(v);
    return true;
}

void SdlAudioDevice::apply_pause(VoiceState& v) {
    if (v.channel < 0) return;
    if (v.paused || suspended_) {
        Mix_Pause(v.channel);
    } else {
        Mix_Resume(v.channel);
    }
}

AudioDevice::Voice SdlAudioDevice::start(const ClipRef& clip, bool loop, float volume, float pitch,
                                         double offset_seconds) {
    if (!open_ || !clip || clip->samples.empty() || clip->sample_rate <= 0) return 0;
    reap();
    VoiceState v;
    v.clip = clip;
    v.loop = loop;
    v.volume = volume;
    v.pitch = pitch > 0.0f ? pitch : 1.0f;
    v.paused = pitch <= 0.0f;
    if (!play(v, offset_seconds, -1)) {
        release(v);
        return 0;
    }
    const Voice id = next_voice_++;
    if (next_voice_ <= 0) next_voice_ = 1;
    voices_.emplace(id, std::move(v));
    return id;
}

void SdlAudioDevice::update(Voice id, float volume, float pitch, bool paused) {
    if (!open_) return;
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    VoiceState& v = it->second;
    if (!sounding(v)) {
        release(v);
        voices_.erase(it);
        return;
    }
    const double pos = position_now(v);
    v.position = pos;
    v.mark_ms = SDL_GetTicks64();
    v.volume = volume;
    Mix_Volume(v.channel, mixer_volume(volume));
    v.paused = paused || pitch <= 0.0f;
    if (pitch > 0.0f && std::lround(pitch * 100.0f) != std::lround(v.pitch * 100.0f)) {
        v.pitch = pitch;
        const int channel = v.channel;
        release(v);
        if (!play(v, pos, channel)) {
            voices_.erase(it);
            return;
        }
    }
    apply_pause(v);
}

void SdlAudioDevice::stop(Voice id) {
    if (!open_) return;
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    release(it->second);
    voices_.erase(it);
}

void SdlAudioDevice::suspend_all(bool suspended) {
    if (!open_ || suspended == suspended_) return;
    for (auto& [id, v] : voices_) {
        v.position = position_now(v);
        v.mark_ms = SDL_GetTicks64();
    }
    suspended_ = suspended;
    for (auto& [id, v] : voices_) apply_pause(v);
}

}  // namespace rt
