// The game's own mixer: every voice is summed in floating point, then a look-ahead
// limiter keeps the sum below full scale, so a pile of effects over the music
// never clips. The platform's audio thread pulls samples with render(); an
// offline run can call render() in step with its frames and get the same mix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/audio.h"

namespace rt {

// Holds a stereo stream under a ceiling without clipping it. The gain that a
// sample needs is known `lookahead` ahead of time, so the gain glides down over
// the look-ahead before the peak arrives (no step, no overshoot) and comes back
// with a slow release after it. The output is the input delayed by latency()
// frames.
class Limiter {
public:
    explicit Limiter(int sample_rate, float ceiling = 0.89f, double lookahead_seconds = 0.005,
                     double release_seconds = 0.15);

    // In place, interleaved left/right.
    void process(float* frames, std::size_t count);
    std::size_t latency() const { return lookahead_; }
    float ceiling() const { return ceiling_; }
    // The gain applied to the last frame given out (1 when nothing is held down).
    float gain() const { return last_gain_; }

private:
    float ceiling_;
    std::size_t lookahead_;  // L frames
    float release_;          // per-frame share of the distance back to 1
    std::uint64_t frame_ = 0;

    // Delay line of the input (L + 1 frames).
    std::vector<float> delay_;
    // Sliding minimum of the needed gain over the last L + 1 frames (a monotonic queue).
    std::vector<std::uint64_t> min_at_;
    std::vector<float> min_value_;
    std::size_t min_head_ = 0;
    std::size_t min_size_ = 0;
    // The released envelope and its moving average over L + 1 frames.
    float envelope_ = 1.0f;
    std::vector<float> average_;
    double average_sum_ = 0.0;
    float last_gain_ = 1.0f;
};

class Mixer : public AudioDevice {
public:
    explicit Mixer(int sample_rate = 44100);

    bool available() const override { return true; }
    // Pitch 0 starts the voice held. A one-shot offset past its end starts nothing. A clip still being
    // made starts a voice that waits, silent, and begins at its offset as soon as the clip is ready.
    Voice start(const ClipRef& clip, bool loop, float volume, float pitch, double offset_seconds) override;
    // Pitch 0 or `paused` holds the voice where it is; another pitch plays on at that speed.
    void update(Voice v, float volume, float pitch, bool paused) override;
    void stop(Voice v) override;
    void suspend_all(bool suspended) override;

    // The next `count` stereo frames, interleaved left/right. One thread renders
    // (the audio thread, or the game loop offline); voices may be started and
    // stopped from another one meanwhile.
    void render(float* out, std::size_t count);
    void render(std::int16_t* out, std::size_t count);

    int sample_rate() const { return rate_; }
    // Voices still sounding or held; ended and stopped ones are forgotten.
    int live_voices();
    // The limiter's ceiling: no rendered sample goes above it.
    float ceiling() const { return limiter_.ceiling(); }

private:
    struct VoiceState {
        ClipRef clip;
        double position = 0.0;  // in clip samples
        double step = 1.0;      // clip samples per output frame
        bool loop = false;
        bool held = false;      // paused or pitch 0
        bool stopping = false;  // fading out before it goes
        bool ended = false;
        bool waiting = false;         // the clip is still being made
        double offset_seconds = 0.0;  // where a waiting voice begins
        float pitch = 1.0f;
        float volume = 1.0f;
        float gain = 1.0f;  // follows the wanted level in short ramps, so changes never click
    };

    double step_for(const AudioClip& clip, float pitch) const;
    // A waiting voice whose clip is now ready takes its place in the clip; false once it cannot play.
    bool begin(VoiceState& v) const;
    void reap();
    void mix_voice(VoiceState& v, float* out, std::size_t count) const;

    int rate_;
    float ramp_;  // largest gain change per frame
    std::mutex mutex_;
    std::map<Voice, VoiceState> voices_;
    Voice next_voice_ = 1;
    bool suspended_ = false;
    Limiter limiter_;
    std::vector<float> scratch_;
};

}  // namespace rt
