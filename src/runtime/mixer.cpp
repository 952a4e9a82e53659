#include "runtime/mixer.h"

#include <algorithm>
#include <cmath>

namespace rt {

// ---- Limiter ----
//
// For each frame the gain it needs is ceiling / peak (1 when it is below the ceiling).
// The minimum of that over the look-ahead window, released slowly upwards, is smoothed by
// a moving average over the same window. Every value inside the average of the frame that
// leaves the delay line is at most that frame's own need, so the average is too: the
// output never exceeds the ceiling, and the gain moves by at most 1 / (L + 1) per frame.

Limiter::Limiter(int sample_rate, float ceiling, double lookahead_seconds, double release_seconds)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.0f)),
      lookahead_(static_cast<std::size_t>(std::max(1L, std::lround(lookahead_seconds * std::max(1, sample_rate))))),
      release_(static_cast<float>(1.0 - std::exp(-1.0 / (std::max(1e-3, release_seconds) * std::max(1, sample_rate))))),
      delay_(2 * (lookahead_ + 1), 0.0f),
      min_at_(lookahead_ + 1, 0),
      min_value_(lookahead_ + 1, 1.0f),
      average_(lookahead_ + 1, 1.0f),
      average_sum_(static_cast<double>(lookahead_ + 1)) {}

void Limiter::process(float* frames, std::size_t count) {
    const std::size_t window = lookahead_ + 1;
    for (std::size_t i = 0; i < count; ++i) {
        float& left = frames[2 * i];
        float& right = frames[2 * i + 1];
        if (!std::isfinite(left)) left = 0.0f;
        if (!std::isfinite(right)) right = 0.0f;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;

        // The smallest need among the last L + 1 frames.
        while (min_size_ > 0 && min_at_[min_head_] + lookahead_ < frame_) {
            min_head_ = (min_head_ + 1) % window;
            --min_size_;
        }
        while (min_size_ > 0 && min_value_[(min_head_ + min_size_ - 1) % window] >= need)
            --min_size_;
        const std::size_t tail = (min_head_ + min_size_) % window;
        min_at_[tail] = frame_;
        min_value_[tail] = need;
        ++min_size_;
        envelope_ = std::min(min_value_[min_head_], envelope_ + (1.0f - envelope_) * release_);

        const std::size_t slot = static_cast<std::size_t>(frame_ % window);
        average_sum_ += static_cast<double>(envelope_) - average_[slot];
        average_[slot] = envelope_;
        if (slot == 0) {
            // Start the running sum afresh now and then, so rounding never builds up.
            average_sum_ = 0.0;
            for (float v : average_)
                average_sum_ += v;
        }
        const float gain = static_cast<float>(std::min(1.0, average_sum_ / static_cast<double>(window)));

        // The frame that entered L frames ago leaves now.
        delay_[2 * slot] = left;
        delay_[2 * slot + 1] = right;
        const std::size_t oldest = (slot + 1) % window;
        left = delay_[2 * oldest] * gain;
        right = delay_[2 * oldest + 1] * gain;
        last_gain_ = gain;
        ++frame_;
    }
}

// ---- Mixer ----

namespace {
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 8.0f;
constexpr double kRampSeconds = 0.004;

float clamp_volume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

Mixer::Mixer(int sample_rate)
    : rate_(sample_rate > 0 ? sample_rate : 44100),
      ramp_(static_cast<float>(1.0 / (kRampSeconds * rate_))),
      limiter_(rate_) {}

double Mixer::step_for(const AudioClip& clip, float pitch) const {
    const float p = std::clamp(pitch, kMinPitch, kMaxPitch);
    return static_cast<double>(clip.sample_rate) * p / rate_;
}

void Mixer::reap() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        it = it->second.ended ? voices_.erase(it) : std::next(it);
    }
}

AudioDevice::Voice Mixer::start(const ClipRef& clip, bool loop, float volume, float pitch, double offset_seconds) {
    if (!clip) return 0;
    VoiceState v;
    v.clip = clip;
    v.loop = loop;
    v.held = !(pitch > 0.0f);
    v.pitch = v.held ? 1.0f : pitch;
    v.volume = clamp_volume(volume);
    v.offset_seconds = std::isfinite(offset_seconds) ? std::max(0.0, offset_seconds) : 0.0;
    if (clip->ready()) {
        if (!begin(v)) return 0;
    } else {
        v.waiting = true;
    }

    std::lock_guard lock(mutex_);
    // A voice picked up part-way through fades in rather than starting on a jump.
    v.gain = v.waiting || v.position > 0.0 || v.held || suspended_ ? 0.0f : v.volume;
    reap();
    const Voice id = next_voice_++;
    if (next_voice_ <= 0) next_voice_ = 1;
    voices_.emplace(id, std::move(v));
    return id;
}

bool Mixer::begin(VoiceState& v) const {
    const AudioClip& clip = *v.clip;
    if (clip.samples.empty() || clip.sample_rate <= 0) return false;
    const auto length = static_cast<double>(clip.samples.size());
    double position = v.offset_seconds * clip.sample_rate;
    if (position >= length) {
        if (!v.loop) return false;
        position = std::fmod(position, length);
    }
    v.position = position;
    v.step = step_for(clip, v.pitch);
    v.waiting = false;
    return true;
}

void Mixer::update(Voice id, float volume, float pitch, bool paused) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.stopping) return;
    VoiceState& v = it->second;
    if (v.ended) {
        voices_.erase(it);
        return;
    }
    v.volume = clamp_volume(volume);
    v.held = paused || !(pitch > 0.0f);
    if (pitch > 0.0f) {
        v.pitch = pitch;
        if (!v.waiting) v.step = step_for(*v.clip, pitch);
    }
}

void Mixer::stop(Voice id) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // A short fade instead of a cut; the voice goes once it is silent.
    it->second.stopping = true;
    if (it->second.gain <= 0.0f) voices_.erase(it);
}

void Mixer::suspend_all(bool suspended) {
    std::lock_guard lock(mutex_);
    suspended_ = suspended;
}

int Mixer::live_voices() {
    std::lock_guard lock(mutex_);
    reap();
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& e) { return !e.second.stopping; }));
}

void Mixer::mix_voice(VoiceState& v, float* out, std::size_t count) const {
    if (v.waiting) {
        if (v.stopping) {
            v.ended = true;
            return;
        }
        if (!v.clip->ready()) return;
        if (!begin(v)) {
            v.ended = true;
            return;
        }
        // Begun part-way through, it fades in like any voice picked up there.
        v.gain = v.position > 0.0 || v.held || suspended_ ? 0.0f : v.volume;
    }
    const std::vector<float>& s = v.clip->samples;
    const std::size_t n = s.size();
    const auto length = static_cast<double>(n);
    const float target = v.held || v.stopping || suspended_ ? 0.0f : v.volume;
    for (std::size_t i = 0; i < count; ++i) {
        if (v.gain != target) v.gain += std::clamp(target - v.gain, -ramp_, ramp_);
        if (v.gain <= 0.0f && target <= 0.0f) {
            // Silent and meant to be: a stopped voice is done, a held one waits where it is.
            if (v.stopping) v.ended = true;
            return;
        }
        const auto k = static_cast<std::size_t>(v.position);
        const auto frac = static_cast<float>(v.position - static_cast<double>(k));
        const float a = s[k];
        const float b = k + 1 < n ? s[k + 1] : (v.loop ? s[0] : a);
        const float x = (a + (b - a) * frac) * v.gain;
        out[2 * i] += x;
        out[2 * i + 1] += x;
        v.position += v.step;
        if (v.position >= length) {
            if (!v.loop) {
                v.ended = true;
                return;
            }
            v.position = std::fmod(v.position, length);
        }
    }
}

void Mixer::render(float* out, std::size_t count) {
    std::fill(out, out + 2 * count, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_) {
        if (!v.ended) mix_voice(v, out, count);
    }
    limiter_.process(out, count);
}

void Mixer::render(std::int16_t* out, std::size_t count) {
    if (scratch_.size() < 2 * count) scratch_.resize(2 * count);
    render(scratch_.data(), count);
    for (std::size_t i = 0; i < 2 * count; ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(scratch_[i], -1.0f, 1.0f) * 32767.0f));
    }
}

}  // namespace rt
