/*
 * Builds the board's effects and cat voices as sample buffers and offers them to a clip library
 * under fixed names. Each builder mixes tones, filtered noise or note sequences, passes the result
 * through finish for a common peak and soft edges, and wraps it as a clip. Cat voices take another
 * path: meow generates them sample by sample from a pitch contour. RegisterBoardSounds hands over
 * the builders without running them, and sets the mix level when one runs.
 */
#include "board/board_sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/synth.h"
#include "sound/sound_bank.h"

namespace synth = rt::synth;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kPeak = 0.85f;

// A smooth rise and fall over the whole clip (sin squared): starts and ends at 0.
void window(synth::Samples& s) {
    // The gain is 0.5 a quarter of the way in and 1 at the middle. An empty buffer skips the loop,
    // so the division by n is never reached.
    const double n = static_cast<double>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double w = std::sin(kPi * static_cast<double>(i) / n);
        s[i] *= static_cast<float>(w * w);
    }
}

// Normalising comes first because mixing changes the peak; the short edge fade then keeps a clip
// from clicking where it starts or stops. The buffer is taken by value, so callers move theirs in.
synth::Samples finish(synth::Samples s) {
    synth::normalize(s, kPeak);
    synth::fade_edges(s, 0.004);
    return s;
}

// A soft whoosh: band-limited noise swelling and fading, with a faint gliding tone under it.
rt::ClipRef slide() {
    const double seconds = 0.2;
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.seed = 7;
    synth::Samples air = synth::oscillate(noise, seconds);
    // The copy is taken before either filter runs. Subtracting the 500 Hz version from the 2600 Hz
    // one leaves roughly the band between them, which is what makes the noise sound like air
    // instead of rumble.
    synth::Samples low = air;
    synth::low_pass(air, 2600.0);
    synth::low_pass(low, 500.0);
    for (std::size_t i = 0; i < air.size(); ++i)
        air[i] -= low[i];
    synth::Tone tone;
    tone.hz = 260.0;
    tone.sweep_ratio = 1.6;
    tone.sweep_seconds = seconds;
    synth::Samples glide = synth::oscillate(tone, seconds);
    synth::mix_into(air, glide, 0, 0.12f);
    // Applied after the tone is mixed in, so noise and tone swell and fade together.
    window(air);
    return synth::make_clip("se_slide", finish(std::move(air)));
}

// A bright pop with a little sparkle on top.
rt::ClipRef marge() {
    synth::Instrument pop;
    pop.wave = synth::Wave::Sine;
    pop.sweep_ratio = 2.2;
    pop.sweep_seconds = 0.05;
    pop.layer_semitones = 12.0;
    pop.layer_gain = 0.3f;
    pop.envelope = {0.002f, 0.07f, 0.3f, 0.07f};
    synth::Samples s = synth::render_note(pop, 520.0, 0.08);
    synth::Instrument tink;
    tink.wave = synth::Wave::Triangle;
    tink.envelope = {0.002f, 0.05f, 0.2f, 0.08f};
    // The tink starts 35 ms in, while the 80 ms pop is still sounding, so the two are heard as one
    // event.
    synth::mix_into(s, synth::render_note(tink, synth::note_hz("G6"), 0.05, 0.5f), synth::seconds_to_samples(0.035));
    return synth::make_clip("se_marge", finish(std::move(s)));
}

// The instrument shared by the melodic clips, so a change here alters all of them. The layer sits
// 12 semitones up, one octave, at a quarter of the gain.
synth::Instrument bell() {
    synth::Instrument b;
    b.wave = synth::Wave::Triangle;
    b.layer_semitones = 12.0;
    b.layer_gain = 0.25f;
    b.envelope = {0.004f, 0.18f, 0.35f, 0.3f};
    return b;
}

// One level to go: a rising, hopeful arpeggio that leaves the last note open.
rt::ClipRef reach() {
    synth::Sequence seq;
    seq.instruments = {bell()};
    synth::append_notes(seq, "G5:0.5 B5:0.5 D6:0.5 F#6:2", 0, 200.0);
    return synth::make_clip("se_reach", finish(synth::render_samples(seq, kPeak)));
}

// Target reached: a quick run up into a held major chord.
rt::ClipRef marge_finish() {
    synth::Sequence seq;
    synth::Instrument brass;
    brass.wave = synth::Wave::Square;
    brass.duty = 0.35f;
    brass.lowpass_hz = 2600.0;
    brass.volume = 0.5f;
    brass.envelope = {0.01f, 0.1f, 0.7f, 0.25f};
    seq.instruments = {brass, bell()};
    synth::append_notes(seq, "C5:0.5 E5:0.5 G5:0.5 C6+E5+G5:3", 0, 220.0);
    // Plays on instrument 1, the bell. The rest of 1.5 equals the brass line's three notes of 0.5,
    // so the bell enters exactly on the held chord; both lines must keep the same tempo for that.
    synth::append_notes(seq, "r:1.5 C6+G6:3", 1, 220.0, 0.0, 0.6f);
    return synth::make_clip("se_marge_finish", finish(synth::render_samples(seq, kPeak)));
}

// ---- skills ----

// Back: a rewinding sweep, a falling whoosh under a descending chime.
rt::ClipRef skill_back() {
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.seed = 11;
    synth::Samples air = synth::oscillate(noise, 0.6);
    synth::low_pass(air, 1800.0);
    // Only the noise is windowed here. The chime is mixed afterwards and keeps the attack and
    // decay of its own notes.
    window(air);
    synth::Sequence seq;
    seq.instruments = {bell()};
    synth::append_notes(seq, "E6:0.5 C6:0.5 A5:0.5 E5:0.5 C5:2", 0, 260.0);
    synth::Samples chime = synth::render_samples(seq, kPeak);
    synth::mix_into(chime, air, 0, 0.35f);
    return synth::make_clip("se_skill_back", finish(std::move(chime)));
}

// Change: two quick hops crossing each other.
rt::ClipRef skill_change() {
    synth::Instrument hop;
    hop.wave = synth::Wave::Sine;
    hop.sweep_ratio = 1.8;
    hop.sweep_seconds = 0.07;
    hop.envelope = {0.002f, 0.06f, 0.3f, 0.06f};
    synth::Samples s = synth::render_note(hop, 440.0, 0.09);
    // Same hop with the sweep ratio below 1 instead of above it, so the second hop glides the
    // opposite way. It enters at 0.11 s, just after the first note's 0.09 s.
    synth::Instrument down = hop;
    down.sweep_ratio = 0.55;
    synth::mix_into(s, synth::render_note(down, 880.0, 0.09), synth::seconds_to_samples(0.11));
    return synth::make_clip("se_skill_change", finish(std::move(s)));
}

// Clean: a breezy sweep that blooms into a sparkle.
rt::ClipRef skill_clean() {
    synth::Tone noise;
    noise.wave = synth::Wave::Noise;
    noise.seed = 5;
    synth::Samples air = synth::oscillate(noise, 0.45);
    // The same band trick as in slide, but between 1200 and 5200 Hz, which gives a brighter rush
    // of air.
    synth::Samples low = air;
    synth::low_pass(air, 5200.0);
    synth::low_pass(low, 1200.0);
    for (std::size_t i = 0; i < air.size(); ++i)
        air[i] -= low[i];
    window(air);
    synth::Sequence seq;
    seq.instruments = {bell()};
    // The opening rest lets the sweep be heard alone before the notes come in.
    synth::append_notes(seq, "r:1 C6:0.5 G6:0.5 C7:2", 0, 300.0, 0.0, 0.7f);
    synth::mix_into(air, synth::render_samples(seq, kPeak), 0, 0.8f);
    return synth::make_clip("se_skill_clean", finish(std::move(air)));
}

// LvUp: a springy rise ending on a bright note.
rt::ClipRef skill_lvup() {
    synth::Sequence seq;
    seq.instruments = {bell()};
    synth::append_notes(seq, "C5:0.5 G5:0.5 C6:0.5 E6+G6:2", 0, 320.0);
    synth::Samples s = synth::render_samples(seq, kPeak);
    synth::Instrument rise;
    rise.wave = synth::Wave::Triangle;
    rise.sweep_ratio = 3.0;
    rise.sweep_seconds = 0.18;
    rise.envelope = {0.005f, 0.1f, 0.5f, 0.05f};
    synth::mix_into(s, synth::render_note(rise, 330.0, 0.18, 0.5f), 0);
    return synth::make_clip("se_skill_lvup", finish(std::move(s)));
}

// ---- cat voices ----
// A meow is a buzzy voice whose pitch follows a contour while its tone darkens
// from "ee" to "ow": harmonics through a low-pass whose cutoff glides down.

struct Meow {
    // Needs at least one point, with times ascending and every pitch above zero. The last point's
    // time is also the length of the voice.
    std::vector<std::pair<double, double>> pitch;  // (seconds, hz)
    double bright = 3200.0;                        // low-pass cutoff at the start ...
    double dark = 900.0;                           // ... and at the end
    // Depth to either side of the contour; 0 switches it off.
    double vibrato = 0.0;                          // semitones
};

// Gives the pitch at time t, holding the first and last values outside the points. Between points
// it eases in and out and moves by ratio, as the ear hears pitch: halfway from 620 to 880 Hz it
// returns about 739 Hz, not 750.
double contour(const std::vector<std::pair<double, double>>& pts, double t) {
    if (t <= pts.front().first) return pts.front().second;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        if (t <= pts[i].first) {
            // Reached only when t lies after the previous point and not past this one, so with
            // ascending times the divisor is above zero.
            const double u = (t - pts[i - 1].first) / (pts[i].first - pts[i - 1].first);
            const double e = u * u * (3.0 - 2.0 * u);
            return pts[i - 1].second * std::pow(pts[i].second / pts[i - 1].second, e);
        }
    }
    return pts.back().second;
}

synth::Samples meow(const Meow& m) {
    const double seconds = m.pitch.back().first;
    const std::size_t n = synth::seconds_to_samples(seconds);
    synth::Samples s(n, 0.0f);
    double phase = 0.0;
    float y = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / synth::kSampleRate;
        const double u = t / seconds;
        double hz = contour(m.pitch, t);
        if (m.vibrato > 0.0) hz *= std::pow(2.0, m.vibrato * std::sin(2 * kPi * 6.0 * t) / 12.0);
        // Phase is summed in cycles from sample to sample. Computing it as hz times t would make
        // the wave jump whenever the pitch moves.
        phase += hz / synth::kSampleRate;
        double v = 0.0;
        for (int k = 1; k <= 10; ++k) {
            // Stops harmonics above 12 kHz, well before they could fold back as false tones. At
            // 1450 Hz eight are summed, since the ninth would be 13050 Hz; at 620 Hz all ten fit.
            if (hz * k > 12000.0) break;
            v += std::sin(2 * kPi * phase * k) / k;
        }
        const double cutoff = m.bright + (m.dark - m.bright) * u;
        // Coefficient of a one-pole low-pass, worked out again for each sample because the cutoff
        // moves. A higher cutoff brings it nearer 1, and y then follows the raw voice more
        // closely.
        const float a = static_cast<float>(1.0 - std::exp(-2 * kPi * cutoff / synth::kSampleRate));
        y += a * (static_cast<float>(v) - y);
        s[i] = y;
    }
    // The release is capped at 30% of the length so short voices keep a body: 0.45 s gets the full
    // 0.09 s, 0.15 s gets 0.045 s. Holding for the length minus the release makes the fade end
    // with the buffer.
    synth::Envelope env{0.025f, 0.05f, 0.85f, static_cast<float>(std::min(0.09, seconds * 0.3))};
    synth::apply_envelope(s, env, seconds - env.release);
    return s;
}

rt::ClipRef cat(int index) {
    synth::Samples s;
    switch (index) {
        case 0:  // a classic "meow"
            s = meow({{{0, 620}, {0.12, 880}, {0.45, 520}}, 3400, 800, 0.15});
            break;
        case 1:  // a short "mew"
            s = meow({{{0, 900}, {0.07, 1100}, {0.2, 950}}, 4200, 2000});
            break;
        case 2:  // a questioning "mrrow?"
            // The cutoff runs the other way here, opening from 1400 to 3600 Hz while the pitch
            // climbs, which gives the questioning lift.
            s = meow({{{0, 480}, {0.2, 540}, {0.5, 920}}, 1400, 3600, 0.3});
            break;
        case 3:  // a long, pleading "meeeow"
            s = meow({{{0, 700}, {0.3, 1020}, {0.7, 580}}, 3800, 700, 0.25});
            break;
        case 4:  // a tiny kitten "mip"
            s = meow({{{0, 1200}, {0.05, 1450}, {0.15, 1150}}, 5000, 3000});
            break;
        default: {  // "mew-mew"
            const Meow one{{{0, 850}, {0.06, 1050}, {0.17, 820}}, 4000, 1500};
            s = meow(one);
            // The first mew lasts 0.17 s and the second starts at 0.23 s, leaving a gap of 0.06 s.
            synth::mix_into(s, meow({{{0, 950}, {0.06, 1180}, {0.19, 880}}, 4000, 1400}),
                            synth::seconds_to_samples(0.23));
            break;
        }
    }
    return synth::make_clip("se_cat_" + std::to_string(index), finish(std::move(s)));
}

}  // namespace

// Written out separately from the registrations below, so a sound added to one list has to be
// added to the other.
std::vector<std::string> BoardSoundNames() {
    std::vector<std::string> names{"se_slide",      "se_marge",        "se_reach",       "se_marge_finish",
                                   "se_skill_back", "se_skill_change", "se_skill_clean", "se_skill_lvup"};
    for (int i = 0; i < 6; ++i)
        names.push_back("se_cat_" + std::to_string(i));
    return names;
}

void RegisterBoardSounds(rt::ClipLibrary& library) {
    // Wraps a builder so that the mix level is applied to its finished clip. Nothing is
    // synthesised here; the work happens when the library calls the stored function.
    auto add = [&library](const std::string& name, std::function<rt::ClipRef()> build) {
        library.add_builder(name, [build = std::move(build)] { return AtMixLevel(build(), SoundLevel::Effect); });
    };
    add("se_slide", slide);
    add("se_marge", marge);
    add("se_reach", reach);
    add("se_marge_finish", marge_finish);
    add("se_skill_back", skill_back);
    add("se_skill_change", skill_change);
    add("se_skill_clean", skill_clean);
    add("se_skill_lvup", skill_lvup);
    // The index is captured by value because the builder runs after this loop has ended.
    for (int i = 0; i < 6; ++i)
        add("se_cat_" + std::to_string(i), [i] { return cat(i); });
}
