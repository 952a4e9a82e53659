/*
 * Synthesizes sound effects and short tunes as float samples. A note runs from oscillate() through
 * an optional second layer, low_pass() and apply_envelope() to its final gain in render_note().
 * append_notes() turns text into timed notes, and render_samples() mixes them, fits the result to
 * the sequence's length and normalizes it before make_clip() wraps it. The only state kept between
 * calls is a cancel flag for each thread, which render_note() checks.
 */
#include "runtime/synth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

namespace rt::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMinAttack = 0.001f;   // anything faster clicks
constexpr float kMinRelease = 0.005f;

// Correction around a step of a band-limited waveform (t = phase, dt = phase step).
double poly_blep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    // Just after the step, t/dt runs from 0 to 1 and the result is -(1 - t)^2, rising from -1 to
    // 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the step, the scaled t runs from -1 to 0 and the result is (t + 1)^2, rising
    // from 0 to 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// The whole text must be a finite number, so "1.5x" and "inf" fail. A failed call may already have
// written to out, so callers must reset it.
bool parse_double(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// ---- pitch ----

double midi_to_hz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Returns -1 for anything unreadable or outside 0 to 127. C4 gives (4 + 1) * 12 + 0 = 60 and A4
// gives 69.
int note_to_midi(std::string_view name) {
    name = trim(name);
    if (name.empty()) return -1;
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name.front();
    if (letter >= 'a' && letter <= 'g') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = kSemitone[letter - 'A'];
    name.remove_prefix(1);
    // The letter is already consumed, so a 'b' here can only be a flat: "bb3" is B flat 3, or 58.
    if (!name.empty() && (name.front() == '#' || name.front() == 'b')) {
        semitone += name.front() == '#' ? 1 : -1;
        name.remove_prefix(1);
    }
    int octave = 0;
    const auto res = std::from_chars(name.data(), name.data() + name.size(), octave);
    // The octave is required and must end the name. A minus sign is accepted, which makes "C-1"
    // note 0.
    if (name.empty() || res.ec != std::errc() || res.ptr != name.data() + name.size()) return -1;
    if (octave < -1 || octave > 9) return -1;
    const int midi = (octave + 1) * 12 + semitone;
    // The octave check alone is not enough: G9 is exactly 127 but A9 would be 129, and "Cb-1"
    // would be -1.
    return midi >= 0 && midi <= 127 ? midi : -1;
}

// An unreadable name gives 0, for which render_note() returns no samples.
double note_hz(std::string_view name) {
    const int midi = note_to_midi(name);
    return midi < 0 ? 0.0 : midi_to_hz(midi);
}

// ---- oscillators ----

std::size_t seconds_to_samples(double seconds) {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0.0)) return 0;
    return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
}

// Phase is counted in cycles from 0 to 1 and advanced sample by sample, so sweep and vibrato
// change the pitch without making the wave jump.
Samples oscillate(const Tone& tone, double seconds) {
    Samples out(seconds_to_samples(seconds));
    const double duty = std::clamp(static_cast<double>(tone.duty), 0.01, 0.99);
    const bool sweeping = tone.sweep_seconds > 0.0 && tone.sweep_ratio > 0.0 && tone.sweep_ratio != 1.0;
    std::uint32_t noise = tone.seed ? tone.seed : 1u;
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = tone.hz;
        // The pitch glides evenly in semitones and then stays at the final ratio. With a ratio of
        // 0.25, half the sweep time gives a factor of 0.5.
        if (sweeping) hz *= std::pow(tone.sweep_ratio, std::min(t / tone.sweep_seconds, 1.0));
        if (tone.vibrato_semitones != 0.0 && tone.vibrato_hz > 0.0) {
            const double depth = tone.vibrato_semitones * std::exp(-tone.vibrato_decay * t);
            hz *= std::pow(2.0, depth * std::sin(kTwoPi * tone.vibrato_hz * t) / 12.0);
        }
        // Half a cycle per sample is the highest pitch the sample rate can carry. The limit also
        // means that a single subtraction below is enough to wrap the phase.
        const double dt = std::clamp(hz / kSampleRate, 0.0, 0.5);
        double v = 0.0;
        switch (tone.wave) {
            case Wave::Sine:
                v = std::sin(kTwoPi * phase);
                break;
            case Wave::Triangle: {
                // The quarter-cycle shift makes the wave start at zero and rise: phase 0 gives 0
                // and phase 0.25 gives 1.
                double p = phase + 0.25;
                if (p >= 1.0) p -= 1.0;
                v = 1.0 - 4.0 * std::abs(p - 0.5);
                break;
            }
            case Wave::Saw:
                v = 2.0 * phase - 1.0 - poly_blep(phase, dt);
                break;
            case Wave::Square: {
                v = phase < duty ? 1.0 : -1.0;
                v += poly_blep(phase, dt);
                // Phase measured from the falling edge, so that the same correction can smooth
                // this step too.
                double fall = phase + 1.0 - duty;
                if (fall >= 1.0) fall -= 1.0;
                v -= poly_blep(fall, dt);
                // The mean of the raw pulse is 2 * duty - 1. For a duty of 0.25 that is -0.5, so
                // the levels become 1.5 and -0.5, and the division by 1.5 brings them to 1 and
                // -1/3.
                v -= 2.0 * duty - 1.0;  // no DC offset for narrow pulses
                if (duty != 0.5) v /= 2.0 * std::max(duty, 1.0 - duty);
                break;
            }
            case Wave::Noise:
                noise = noise * 1664525u + 1013904223u;
                // The upper 24 bits map to the range from -1 up to just below 1. Noise ignores the
                // pitch.
                v = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
                break;
        }
        out[i] = static_cast<float>(std::clamp(v, -1.0, 1.0));
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
    return out;
}

// ---- envelopes and filters ----

float Envelope::level(double t, double held) const {
    if (!(t >= 0.0)) return 0.0f;
    // The lower limits on attack and release also keep the divisions below away from zero.
    const double a = std::max(attack, kMinAttack);
    const double d = std::max(decay, 0.0f);
    const double s = std::clamp(sustain, 0.0f, 1.0f);
    const double r = std::max(release, kMinRelease);
    held = std::max(held, 0.0);
    auto held_level = [&](double x) {
        if (x < a) {
            const double u = x / a;
            return u * u * (3.0 - 2.0 * u);  // smooth start: no corner at note-on
        }
        // With no decay this range is empty, so d is never zero in the division.
        if (x < a + d) return 1.0 + (s - 1.0) * (x - a) / d;
        return s;
    };
    if (t <= held) return static_cast<float>(held_level(t));
    const double u = (t - held) / r;
    if (u >= 1.0) return 0.0f;
    const double rest = 1.0 - u;
    // The release starts from the level reached when the note was let go, even in mid-attack, so
    // there is no jump. From 0.5, halfway through the release leaves 0.5 * 0.25 = 0.125.
    return static_cast<float>(held_level(held) * rest * rest);
}

double Envelope::length(double held) const { return std::max(held, 0.0) + std::max(release, kMinRelease); }

void apply_envelope(Samples& s, const Envelope& env, double held) {
    for (std::size_t i = 0; i < s.size(); ++i) s[i] *= env.level(static_cast<double>(i) / kSampleRate, held);
    // The last sample falls slightly before the envelope reaches zero, so both ends are forced to
    // exact silence.
    if (!s.empty()) {
        s.front() = 0.0f;
        s.back() = 0.0f;
    }
}

void fade_edges(Samples& s, double seconds) {
    // At most half the buffer is used for each ramp, so the two never overlap.
    const std::size_t n = std::min(seconds_to_samples(seconds), s.size() / 2);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// A one-pole filter: each output moves a fixed fraction of the way towards the input. A cutoff of
// zero or less leaves the samples untouched.
void low_pass(Samples& s, double cutoff_hz) {
    if (!(cutoff_hz > 0.0)) return;
    const double alpha = 1.0 - std::exp(-kTwoPi * cutoff_hz / kSampleRate);
    double y = 0.0;
    for (float& x : s) {
        y += alpha * (x - y);
        x = static_cast<float>(y);
    }
}

void mix_into(Samples& dst, const Samples& src, std::size_t offset, float gain) {
    if (src.empty()) return;
    // The destination grows with silence as needed and never shrinks.
    if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += src[i] * gain;
}

float peak_of(const Samples& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

float rms_of(const Samples& s) {
    if (s.empty()) return 0.0f;
    double sum = 0.0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

float loudest_rms(const Samples& s, double window_seconds) {
    const std::size_t w = std::max<std::size_t>(1, seconds_to_samples(window_seconds));
    if (s.size() <= w) return rms_of(s);
    double sum = 0.0;
    for (std::size_t i = 0; i < w; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    double loudest = sum;
    for (std::size_t i = w; i < s.size(); ++i) {
        // Slides the window by one sample, adding the new square and removing the oldest, so the
        // cost does not depend on the window's length.
        sum += static_cast<double>(s[i]) * s[i] - static_cast<double>(s[i - w]) * s[i - w];
        loudest = std::max(loudest, sum);
    }
    // Rounding in the running sum could leave a tiny negative value, which the square root must
    // not see.
    return static_cast<float>(std::sqrt(std::max(0.0, loudest) / static_cast<double>(w)));
}

// Full scale is 0 dB and half is about -6; a level of zero gives minus infinity.
float to_db(float level) {
    return 20.0f * std::log10(level);
}

float from_db(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Raises quiet sounds as well as lowering loud ones: a peak of 0.5 with a target of 0.8 is scaled
// by 1.6. Silence is left alone, since it would mean dividing by zero.
void normalize(Samples& s, float peak) {
    const float p = peak_of(s);
    if (p <= 0.0f || !(peak > 0.0f)) return;
    const float g = std::min(peak, 1.0f) / p;
    for (float& v : s) v *= g;
}

// ---- calling a sound off ----

namespace {
// Belongs to one thread, so cancelling work on one does not stop rendering on another. Null means
// that nothing can cancel.
thread_local const std::atomic<bool>* cancel_flag = nullptr;
}  // namespace

// Only the pointer is kept, so the flag must outlive all rendering on this thread or be replaced
// with nullptr first.
void set_cancel_flag(const std::atomic<bool>* flag) {
    cancel_flag = flag;
}

// ---- instruments and the sequencer ----

Samples render_note(const Instrument& inst, double hz, double held, float velocity, std::uint32_t seed) {
    // Checked once per note, so a note already under way is finished first. The exception passes
    // through render_samples(), which then returns no partial result.
    if (cancel_flag && cancel_flag->load(std::memory_order_relaxed)) throw Cancelled();
    if (!(hz > 0.0) || !(held >= 0.0)) return {};
    const double seconds = inst.envelope.length(held);
    Tone tone;
    tone.wave = inst.wave;
    tone.hz = hz;
    tone.duty = inst.duty;
    tone.sweep_ratio = inst.sweep_ratio;
    tone.sweep_seconds = inst.sweep_seconds;
    tone.vibrato_semitones = inst.vibrato_semitones;
    tone.vibrato_hz = inst.vibrato_hz;
    tone.vibrato_decay = inst.vibrato_decay;
    tone.seed = seed;
    Samples out = oscillate(tone, seconds);
    if (inst.layer_semitones != 0.0 && inst.layer_gain != 0.0f) {
        Tone upper = tone;
        upper.hz = hz * std::pow(2.0, inst.layer_semitones / 12.0);
        // A different seed keeps a noise layer from merely repeating the first one.
        upper.seed = seed * 2654435761u + 1u;
        mix_into(out, oscillate(upper, seconds), 0, inst.layer_gain);
        // Keeps the sum within -1 to 1: two full-scale waves with a gain of 0.25 reach 1.25 and
        // are divided by 1.25.
        for (float& v : out) v /= 1.0f + std::abs(inst.layer_gain);
    }
    // Filtering comes before the envelope, because a filter's lingering output would otherwise
    // spoil the silent ends.
    low_pass(out, inst.lowpass_hz);
    apply_envelope(out, inst.envelope, held);
    const float gain = std::clamp(inst.volume, 0.0f, 1.0f) * std::clamp(velocity, 0.0f, 1.0f);
    for (float& v : out) v *= gain;
    return out;
}

// Reads tokens such as "C4:2 E4+G4 r:0.5": pitches joined by '+', then an optional length in
// beats. Returns the time at which the line ends, which can serve as the start of the next. At 120
// bpm from 0, "C4:2 r E4" places notes at 0 and 1.5 seconds and returns 2.
double append_notes(Sequence& seq, std::string_view line, int instrument, double bpm, double start, float velocity,
                    double gate) {
    const double beat = bpm > 0.0 ? 60.0 / bpm : 0.5;
    gate = std::clamp(gate, 0.05, 1.0);
    double at = start;
    while (!line.empty()) {
        const auto begin = line.find_first_not_of(" \t\r\n");
        if (begin == std::string_view::npos) break;
        line.remove_prefix(begin);
        const auto end = line.find_first_of(" \t\r\n");
        const std::string_view token = line.substr(0, end);
        line.remove_prefix(end == std::string_view::npos ? line.size() : end);

        std::string_view pitch = token;
        double beats = 1.0;
        if (const auto colon = token.find(':'); colon != std::string_view::npos) {
            pitch = token.substr(0, colon);
            // A length that is unreadable or not positive counts as one beat.
            if (!parse_double(token.substr(colon + 1), beats) || beats <= 0.0) beats = 1.0;
        }
        if (pitch != "r" && pitch != "R" && pitch != "-") {
            std::vector<int> chord;
            bool ok = true;
            while (ok && !pitch.empty()) {
                const auto plus = pitch.find('+');
                const int midi = note_to_midi(pitch.substr(0, plus));
                // One unreadable pitch silences the whole chord, but its time still passes, so
                // later notes keep their places.
                if (midi < 0) ok = false;
                chord.push_back(midi);
                pitch.remove_prefix(plus == std::string_view::npos ? pitch.size() : plus + 1);
            }
            if (ok) {
                // gate shortens only the sounding part; the next token still starts after the full
                // length.
                for (int midi : chord) seq.notes.push_back({at, beats * beat * gate, double(midi), velocity, instrument});
            }
        }
        at += beats * beat;
    }
    return at;
}

Samples render_samples(const Sequence& seq, float peak) {
    Samples out;
    std::uint32_t seed = 1;
    for (const Note& n : seq.notes) {
        if (n.instrument < 0 || static_cast<std::size_t>(n.instrument) >= seq.instruments.size()) continue;
        // Each rendered note gets its own seed, so repeated noise notes differ while the same
        // sequence always renders alike.
        const Samples note = render_note(seq.instruments[static_cast<std::size_t>(n.instrument)], midi_to_hz(n.midi),
                                         n.length, n.velocity, seed++);
        mix_into(out, note, seconds_to_samples(n.start));
    }
    if (seq.length > 0.0) {
        const std::size_t n = seconds_to_samples(seq.length);
        if (seq.fold_tail && n > 0) {
            // Adds what rings past the end back onto the beginning, so a looping clip keeps its
            // tail. With n = 100, samples 130 and 230 both land on 30.
            for (std::size_t i = n; i < out.size(); ++i) out[i % n] += out[i];
        }
        // Must be decided before the resize, which hides whether anything was cut off.
        const bool cut = out.size() > n && !seq.fold_tail;
        out.resize(n, 0.0f);
        if (cut) {
            // A note cut by the end fades out quickly instead of clicking.
            const std::size_t f = std::min(seconds_to_samples(0.01), out.size());
            for (std::size_t i = 0; i < f; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(f);
        }
    }
    // Comes last because overlapping notes and the folded tail can add up beyond full scale.
    normalize(out, peak);
    return out;
}

ClipRef make_clip(std::string name, Samples samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = kSampleRate;
    clip->samples = std::move(samples);
    for (float& v : clip->samples) {
        // Must come before the clamp, which would let NaN through.
        if (!std::isfinite(v)) v = 0.0f;
        v = std::clamp(v, -1.0f, 1.0f);
    }
    return clip;
}

ClipRef render(std::string name, const Sequence& seq, float peak) {
    return make_clip(std::move(name), render_samples(seq, peak));
}

// ---- ready-made effects ----

ClipRef pop(std::string name, double hz, double seconds) {
    seconds = std::max(seconds, 0.02);
    Instrument inst;
    inst.wave = Wave::Sine;
    inst.sweep_ratio = 2.5;
    inst.sweep_seconds = seconds * 0.5;
    inst.layer_semitones = 12.0;
    inst.layer_gain = 0.25f;
    // The release of 0.4 and the hold of 0.6 below add up to the requested duration.
    inst.envelope = {0.002f, static_cast<float>(seconds * 0.4), 0.35f, static_cast<float>(seconds * 0.4)};
    Samples s = render_note(inst, hz, seconds * 0.6);
    normalize(s, 0.8f);
    return make_clip(std::move(name), std::move(s));
}

ClipRef boing(std::string name, double hz, double seconds) {
    seconds = std::max(seconds, 0.1);
    Instrument inst;
    inst.wave = Wave::Triangle;
    // The pitch drops quickly to 0.6 of its start while a fading wobble of up to three semitones
    // runs on top.
    inst.sweep_ratio = 0.6;
    inst.sweep_seconds = 0.08;
    inst.vibrato_semitones = 3.0;
    inst.vibrato_hz = 12.0;
    inst.vibrato_decay = 4.0;
    inst.lowpass_hz = 4000.0;
    inst.envelope = {0.004f, static_cast<float>(seconds * 0.4), 0.5f, static_cast<float>(seconds * 0.45)};
    Samples s = render_note(inst, hz, seconds * 0.55);
    normalize(s, 0.8f);
    return make_clip(std::move(name), std::move(s));
}

ClipRef click(std::string name) {
    Tone body;
    body.hz = 1400.0;
    body.sweep_ratio = 0.5;
    body.sweep_seconds = 0.03;
    // The 0.035 seconds match the envelope below: 0.015 held plus 0.02 of release.
    Samples s = oscillate(body, 0.035);
    Tone hiss;
    hiss.wave = Wave::Noise;
    Samples n = oscillate(hiss, 0.035);
    low_pass(n, 3000.0);
    mix_into(s, n, 0, 0.3f);
    apply_envelope(s, Envelope{0.001f, 0.01f, 0.2f, 0.02f}, 0.015);
    normalize(s, 0.6f);
    return make_clip(std::move(name), std::move(s));
}

ClipRef chime(std::string name, const std::vector<double>& midi_notes, double step_seconds) {
    Sequence seq;
    Instrument bell;
    bell.wave = Wave::Triangle;
    bell.layer_semitones = 12.0;
    bell.layer_gain = 0.3f;
    bell.envelope = {0.003f, 0.15f, 0.3f, 0.35f};
    seq.instruments.push_back(bell);
    double at = 0.0;
    for (double m : midi_notes) {
        // Each note is held for one and a half steps, so it overlaps the next one.
        seq.notes.push_back({at, step_seconds * 1.5, m, 1.0f, 0});
        at += step_seconds;
    }
    return render(std::move(name), seq, 0.8f);
}

}  // namespace rt::synth
