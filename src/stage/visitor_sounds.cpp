#include "stage/visitor_sounds.h"

#include <cmath>
#include <functional>
#include <string>

#include "runtime/synth.h"
#include "sound/sound_bank.h"

namespace synth = rt::synth;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A rising chime, then a tiny mew on top.
rt::ClipRef grecat() {
    synth::Instrument chime;
    chime.wave = synth::Wave::Triangle;
    chime.layer_semitones = 12.0;
    chime.layer_gain = 0.3f;
    chime.envelope = {0.003f, 0.12f, 0.3f, 0.25f};
    synth::Sequence seq;
    seq.instruments = {chime};
    synth::append_notes(seq, "E6:0.5 G6:0.5 C7:1.5", 0, 240.0);
    synth::Samples s = synth::render_samples(seq, 0.8f);
    // The mew: a short glide up and down.
    const double seconds = 0.22;
    synth::Samples mew(synth::seconds_to_samples(seconds), 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < mew.size(); ++i) {
        const double t = static_cast<double>(i) / synth::kSampleRate;
        const double u = t / seconds;
        const double hz = 900.0 + 450.0 * std::sin(kPi * u);
        phase += hz / synth::kSampleRate;
        mew[i] = static_cast<float>((std::sin(2 * kPi * phase) + 0.3 * std::sin(4 * kPi * phase)) * std::sin(kPi * u));
    }
    synth::mix_into(s, mew, synth::seconds_to_samples(0.32), 0.5f);
    synth::normalize(s, 0.85f);
    synth::fade_edges(s, 0.004);
    return synth::make_clip(kSE_GreCat, std::move(s));
}

// A soft hum with a slow warble. Every part repeats a whole number of times in two seconds, so the
// loop has no seam.
rt::ClipRef ufo() {
    const double seconds = 2.0;
    synth::Samples s(synth::seconds_to_samples(seconds), 0.0f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / synth::kSampleRate;
        const double hum = std::sin(2 * kPi * 110.0 * t) + 0.4 * std::sin(2 * kPi * 220.0 * t);
        const double swell = 0.5 + 0.5 * std::sin(2 * kPi * 2.0 * t);
        // The warble: a tone whose pitch rocks at 1 Hz around 660 Hz (its phase is a whole number
        // of turns after each second).
        const double warble = std::sin(2 * kPi * (660.0 * t + 30.0 / (2 * kPi) * std::sin(2 * kPi * t)));
        s[i] = static_cast<float>(0.6 * hum + 0.25 * swell * warble);
    }
    synth::normalize(s, 0.7f);
    return synth::make_clip(kSE_Ufo, std::move(s));
}

}  // namespace

void RegisterVisitorSounds(rt::ClipLibrary& library) {
    if (library.contains(kSE_GreCat)) return;
    auto add = [&library](const std::string& name, std::function<rt::ClipRef()> build) {
        library.add_builder(name, [build = std::move(build)] { return AtMixLevel(build(), SoundLevel::Effect); });
    };
    add(kSE_GreCat, grecat);
    add(kSE_Ufo, ufo);
}
