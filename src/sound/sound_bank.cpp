#include "sound/sound_bank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "runtime/mixer.h"
#include "runtime/synth.h"

namespace synth = rt::synth;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the instruments: soft, bell-like and plucked ----

enum class Voice { MusicBox, Marimba, Kalimba, Pad, Bass, Shaker, Bell, Bubble };

synth::Instrument MakeVoice(Voice v) {
    using synth::Wave;
    // In the order of Voice.
    static const synth::Instrument kVoices[] = {
        // MusicBox
        {.wave = Wave::Sine, .envelope = {0.002f, 0.9f, 0.0f, 0.5f}, .volume = 0.55f, .layer_semitones = 12.0,
         .layer_gain = 0.3f},
        // Marimba
        {.wave = Wave::Sine, .envelope = {0.002f, 0.35f, 0.0f, 0.15f}, .volume = 0.6f, .layer_semitones = 24.0,
         .layer_gain = 0.12f},
        // Kalimba
        {.wave = Wave::Triangle, .envelope = {0.001f, 0.5f, 0.0f, 0.25f}, .volume = 0.55f, .lowpass_hz = 2500.0,
         .layer_semitones = 12.0, .layer_gain = 0.15f},
        // Pad
        {.wave = Wave::Triangle, .envelope = {0.35f, 0.6f, 0.6f, 0.9f}, .volume = 0.22f, .lowpass_hz = 900.0,
         .vibrato_semitones = 0.06, .vibrato_hz = 4.5},
        // Bass
        {.wave = Wave::Sine, .envelope = {0.01f, 0.4f, 0.35f, 0.15f}, .volume = 0.5f, .layer_semitones = 12.0,
         .layer_gain = 0.25f},
        // Shaker
        {.wave = Wave::Noise, .envelope = {0.002f, 0.03f, 0.0f, 0.03f}, .volume = 0.12f, .lowpass_hz = 7000.0},
        // Bell: an inharmonic upper partial makes it ring like a small bell.
        {.wave = Wave::Sine, .envelope = {0.002f, 1.6f, 0.0f, 1.0f}, .volume = 0.3f, .layer_semitones = 17.57,
         .layer_gain = 0.2f},
        // Bubble
        {.wave = Wave::Sine, .envelope = {0.002f, 0.08f, 0.3f, 0.08f}, .volume = 0.7f, .sweep_ratio = 1.6,
         .sweep_seconds = 0.07},
    };
    static_assert(std::size(kVoices) == static_cast<std::size_t>(Voice::Bubble) + 1);
    return kVoices[static_cast<std::size_t>(v)];
}

// ---- the tunes ----

using Scale = std::array<int, 7>;
constexpr Scale kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};

enum class Backing { Arp, Waltz, Pad, Pulse };

struct Tune {
    int root = 60;  // MIDI tonic of the accompaniment; the melody sits an octave above
    Scale scale = kMajor;
    double bpm = 100.0;
    int beats = 4;                 // per bar
    std::vector<int> chords;       // chord root (scale degree) per bar
    std::string_view form;         // one label per phrase of four bars; equal labels repeat
    Voice lead = Voice::MusicBox;
    Backing backing = Backing::Arp;
    Voice backing_voice = Voice::Marimba;
    bool shaker = false;
    bool bells = false;
    std::uint32_t seed = 1;
    bool loop = true;
};

class Dice {
public:
    explicit Dice(std::uint32_t seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
    int Below(int n) {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return n > 0 ? static_cast<int>(s_ % static_cast<std::uint32_t>(n)) : 0;
    }

private:
    std::uint32_t s_;
};

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int DegreeToMidi(const Tune& t, int degree) {
    const int octave = FloorDiv(degree, 7);
    return t.root + 12 * octave + t.scale[static_cast<std::size_t>(degree - 7 * octave)];
}

bool IsChordTone(int degree, int chord) {
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

struct MelodyNote {
    double beat;  // within the bar
    double beats;
    int degree;
};
using MelodyBar = std::vector<MelodyNote>;

// Rhythms of one bar in beats; a negative length is a rest.
const std::vector<std::vector<double>>& Rhythms(int beats, bool cadence) {
    static const std::vector<std::vector<double>> four = {
        {1, 1, 1, 1}, {1.5, 0.5, 1, 1}, {1, 0.5, 0.5, 2}, {0.5, 0.5, 1, 0.5, 0.5, 1},
        {1, 1, 2},    {0.5, 0.5, 0.5, 0.5, 1, 1},         {1.5, 0.5, 1.5, 0.5}, {1, 1, 1, -1}};
    static const std::vector<std::vector<double>> four_end = {{2, 2}, {1, 1, 2}, {3, -1}, {1.5, 0.5, 2}};
    static const std::vector<std::vector<double>> three = {{1, 1, 1}, {2, 1}, {1.5, 0.5, 1}, {1, 0.5, 0.5, 1}};
    static const std::vector<std::vector<double>> three_end = {{3}, {2, 1}, {2, -1}};
    if (beats == 3) return cadence ? three_end : three;
    return cadence ? four_end : four;
}

// One bar of melody over `chord`: chord tones on the strong beats, steps between them.
MelodyBar MakeBar(Dice& dice, int chord, int beats, bool cadence, int& prev, int lo, int hi) {
    const auto& choices = Rhythms(beats, cadence);
    const auto& rhythm = choices[static_cast<std::size_t>(dice.Below(static_cast<int>(choices.size())))];
    MelodyBar bar;
    double pos = 0.0;
    for (std::size_t k = 0; k < rhythm.size(); ++k) {
        const double len = std::abs(rhythm[k]);
        if (rhythm[k] < 0) {
            pos += len;
            continue;
        }
        const bool strong = std::fmod(pos, beats == 3 ? 3.0 : 2.0) == 0.0;
        const bool last = k + 1 == rhythm.size() || (k + 2 == rhythm.size() && rhythm.back() < 0);
        int degree = prev;
        if (strong || (cadence && last)) {
            // The nearest chord tones; a cadence prefers the chord's root.
            std::vector<int> tones;
            for (int d = lo; d <= hi; ++d) {
                if (IsChordTone(d, chord)) tones.push_back(d);
            }
            std::sort(tones.begin(), tones.end(), [&](int a, int b) {
                const int da = std::abs(a - prev) + ((cadence && last && (a - chord) % 7 != 0) ? 3 : 0);
                const int db = std::abs(b - prev) + ((cadence && last && (b - chord) % 7 != 0) ? 3 : 0);
                return da != db ? da < db : a < b;
            });
            degree = tones[static_cast<std::size_t>(dice.Below(std::min<int>(2, static_cast<int>(tones.size()))))];
        } else {
            static constexpr int steps[] = {-2, -1, -1, 1, 1, 2, -1, 1};
            degree = prev + steps[dice.Below(8)];
            if (degree < lo) degree = lo + (lo - degree);
            if (degree > hi) degree = hi - (degree - hi);
        }
        bar.push_back({pos, len, degree});
        prev = degree;
        pos += len;
    }
    return bar;
}

double BeatSeconds(const Tune& t) { return 60.0 / t.bpm; }

// Renders a sequence like synth::render, but synthesises each distinct note (instrument, pitch,
// length) only once: a tune repeats the same few notes hundreds of times, so this is several
// times faster. Velocity only scales a note, so it is applied while mixing.
rt::ClipRef RenderCached(std::string name, const synth::Sequence& seq, float peak) {
    std::map<std::tuple<int, double, long>, synth::Samples> cache;
    synth::Samples out;
    // A long piece grows in one go instead of by copies (its last notes ring a few seconds past it).
    if (seq.length > 0.0) out.reserve(synth::seconds_to_samples(seq.length + 4.0));
    for (const synth::Note& n : seq.notes) {
        if (n.instrument < 0 || static_cast<std::size_t>(n.instrument) >= seq.instruments.size()) continue;
        const synth::Instrument& inst = seq.instruments[static_cast<std::size_t>(n.instrument)];
        // A struck voice (no sustain) is silent once it has decayed, however long it is held: holding it
        // longer only adds silence, so it is made once for all its lengths (the same samples, fewer of
        // them).
        double held = n.length;
        if (inst.envelope.sustain <= 0.0f) {
            held = std::min(held, std::max(0.001, static_cast<double>(inst.envelope.attack)) +
                                      std::max(0.0, static_cast<double>(inst.envelope.decay)));
        }
        const auto key = std::make_tuple(n.instrument, n.midi, std::lround(held * 1e4));
        auto it = cache.find(key);
        if (it == cache.end()) {
            it = cache.emplace(key, synth::render_note(inst, synth::midi_to_hz(n.midi), held, 1.0f)).first;
        }
        synth::mix_into(out, it->second, synth::seconds_to_samples(n.start), n.velocity);
    }
    if (seq.length > 0.0) {
        const std::size_t n = synth::seconds_to_samples(seq.length);
        // What rings past the loop point sounds again at its start, so the loop joins smoothly.
        if (seq.fold_tail) {
            for (std::size_t i = n; i < out.size(); ++i) out[i % n] += out[i];
        }
        out.resize(n, 0.0f);
    }
    synth::normalize(out, peak);
    return synth::make_clip(std::move(name), std::move(out));
}

void AddNote(synth::Sequence& seq, int inst, double start, double held, int midi, float velocity) {
    seq.notes.push_back({start, held, static_cast<double>(midi), velocity, inst});
}

// ---- the long form of a looping piece ----
//
// A looping piece plays its theme (the tune's own chords and form) several times, voiced differently
// each time, with a bridge and a quiet breakdown between, so that it runs a couple of minutes before
// it comes round again:
//   A     the theme as composed
//   A'    the melody an octave lower on another voice, another accompaniment, bells answering
//   B     the bridge: new chords and a new, higher melody on a third voice over sustained pads
//   A''   the theme with passing notes in its melody and a second voice a third below, shaker on
//   C     the breakdown: the theme's opening in long bell notes over pads, the bass back halfway
//   A'''  the theme with everything together
// Sections are added in that order until the piece lasts kMinLoopSeconds. Every section ends on a
// chord that leads back to the tonic, so the piece loops from its last bar line to its first.
constexpr double kMinLoopSeconds = 120.0;
constexpr int kBridgeBars = 8;
constexpr int kBreakdownBars = 8;

enum class Section { Theme, ThemeLow, Bridge, ThemeOrnate, Breakdown, ThemeFull };
constexpr Section kSectionOrder[] = {Section::Theme,       Section::ThemeLow,  Section::Bridge,
                                     Section::ThemeOrnate, Section::Breakdown, Section::ThemeFull};

struct Part {
    Section section;
    int bars;
};

const char* SectionLabel(Section s) {
    switch (s) {
        case Section::Theme:
            return "A";
        case Section::ThemeLow:
            return "A'";
        case Section::Bridge:
            return "B";
        case Section::ThemeOrnate:
            return "A''";
        case Section::Breakdown:
            return "C";
        case Section::ThemeFull:
            break;
    }
    return "A'''";
}

double BarSeconds(const Tune& t) {
    return BeatSeconds(t) * t.beats;
}

std::vector<Part> FormOf(const Tune& t) {
    const int theme = static_cast<int>(t.chords.size());
    if (!t.loop) return {{Section::Theme, theme}};
    std::vector<Part> parts;
    int bars = 0;
    for (int round = 0; round < 4 && bars * BarSeconds(t) < kMinLoopSeconds; ++round) {
        for (Section s : kSectionOrder) {
            const int n = s == Section::Bridge ? kBridgeBars : s == Section::Breakdown ? kBreakdownBars : theme;
            parts.push_back({s, n});
            bars += n;
            if (bars * BarSeconds(t) >= kMinLoopSeconds) break;
        }
    }
    return parts;
}

// How a section is played.
struct Voicing {
    Voice lead;
    int octave = 0;  // of the melody, in scale steps (7 = an octave)
    Backing backing;
    Voice backing_voice;
    bool shaker = false;
    bool bells = false;
    int bass_from_bar = 0;  // the bass is silent before this bar of the section
    bool counter = false;   // a second voice a third below the melody's strong notes
    float level = 1.0f;
};

// The voices take turns: music box, marimba, kalimba.
Voice NextVoice(Voice v) {
    switch (v) {
        case Voice::MusicBox:
            return Voice::Marimba;
        case Voice::Marimba:
            return Voice::Kalimba;
        default:
            return Voice::MusicBox;
    }
}

Voicing VoicingOf(const Tune& t, Section s) {
    Voicing v{t.lead, 0, t.backing, t.backing_voice, t.shaker, t.bells};
    switch (s) {
        case Section::Theme:
            break;
        case Section::ThemeLow:
            v.lead = NextVoice(t.lead);
            v.octave = -7;
            v.backing = t.backing == Backing::Arp ? Backing::Pulse : Backing::Arp;
            v.backing_voice = t.lead;
            v.shaker = !t.shaker;
            v.bells = true;
            break;
        case Section::Bridge:
            v.lead = NextVoice(NextVoice(t.lead));
            v.backing = Backing::Pad;
            v.backing_voice = Voice::Bell;
            v.shaker = false;
            v.bells = false;
            break;
        case Section::ThemeOrnate:
            v.shaker = true;
            v.counter = true;
            break;
        case Section::Breakdown:
            v.lead = Voice::Bell;
            v.backing = Backing::Pad;
            v.backing_voice = Voice::Kalimba;
            v.shaker = false;
            v.bells = false;
            v.bass_from_bar = kBreakdownBars / 2;
            v.level = 0.85f;
            break;
        case Section::ThemeFull:
            v.shaker = true;
            v.bells = true;
            v.counter = true;
            break;
    }
    return v;
}

// The theme's melody over its chords; a phrase repeating an earlier label copies its bars wherever
// the chords agree, so the theme has ideas that come back.
std::vector<MelodyBar> ThemeMelody(const Tune& t) {
    Dice dice(t.seed);
    const int bars = static_cast<int>(t.chords.size());
    std::vector<MelodyBar> melody(static_cast<std::size_t>(bars));
    int prev = 9;
    for (int b = 0; b < bars; ++b) {
        const int phrase = b / 4;
        const char label = phrase < static_cast<int>(t.form.size()) ? t.form[static_cast<std::size_t>(phrase)] : 'X';
        const bool cadence = b % 4 == 3 || b == bars - 1;
        const int chord = t.chords[static_cast<std::size_t>(b)];
        bool copied = false;
        for (int p = 0; p < phrase && !copied; ++p) {
            const int src = p * 4 + b % 4;
            if (t.form[static_cast<std::size_t>(p)] == label && t.chords[static_cast<std::size_t>(src)] == chord &&
                !(b == bars - 1 && src != bars - 1)) {
                melody[static_cast<std::size_t>(b)] = melody[static_cast<std::size_t>(src)];
                if (!melody[static_cast<std::size_t>(b)].empty()) prev = melody[static_cast<std::size_t>(b)].back().degree;
                copied = true;
            }
        }
        if (copied) continue;
        // The contrasting phrase climbs a little higher.
        const int lift = label == 'B' ? 2 : 0;
        melody[static_cast<std::size_t>(b)] = MakeBar(dice, chord, t.beats, cadence, prev, 7 + lift, 15 + lift);
    }
    return melody;
}

// The bridge's chords: away from the tonic, ending on the dominant that leads home.
std::vector<int> BridgeChords() {
    return {3, 4, 2, 5, 3, 1, 4, 4};
}

// A melody with passing notes: every note of a beat or more gives its last half beat to the step
// towards the next note (or the step above, when the next is near).
MelodyBar Ornate(const MelodyBar& bar, int next_degree) {
    MelodyBar out;
    for (std::size_t k = 0; k < bar.size(); ++k) {
        const MelodyNote& n = bar[k];
        const int next = k + 1 < bar.size() ? bar[k + 1].degree : next_degree;
        if (n.beats < 1.0) {
            out.push_back(n);
            continue;
        }
        out.push_back({n.beat, n.beats - 0.5, n.degree});
        const int step = next > n.degree + 1 ? 1 : next < n.degree - 1 ? -1 : 1;
        out.push_back({n.beat + n.beats - 0.5, 0.5, n.degree + step});
    }
    return out;
}

// Bar `half` (0 or 1) of a melody bar played at half speed over two bars.
MelodyBar Augmented(const MelodyBar& bar, int beats, int half) {
    MelodyBar out;
    for (const MelodyNote& n : bar) {
        const double at = n.beat * 2.0 - half * beats;
        const double end = std::min(at + n.beats * 2.0, static_cast<double>(beats));
        if (at < 0.0 || at >= beats) continue;
        out.push_back({at, end - at, n.degree});
    }
    return out;
}

struct BarPlan {
    int chord;
    MelodyBar melody;
    Voicing voicing;
    int bar_in_section;
};

std::vector<BarPlan> PlanBars(const Tune& t) {
    const std::vector<MelodyBar> theme = ThemeMelody(t);
    const std::vector<int> bridge_chords = BridgeChords();
    const int theme_bars = static_cast<int>(theme.size());
    // The bridge's melody: new ideas from dice of its own, a little higher than the theme.
    Dice dice(t.seed * 7u + 3u);
    std::vector<MelodyBar> bridge;
    int prev = 11;
    for (int b = 0; b < kBridgeBars; ++b) {
        bridge.push_back(MakeBar(dice, bridge_chords[static_cast<std::size_t>(b)], t.beats, b % 4 == 3, prev, 9, 17));
    }
    std::vector<BarPlan> plan;
    for (const Part& p : FormOf(t)) {
        const Voicing v = VoicingOf(t, p.section);
        for (int b = 0; b < p.bars; ++b) {
            BarPlan bar{0, {}, v, b};
            switch (p.section) {
                case Section::Bridge:
                    bar.chord = bridge_chords[static_cast<std::size_t>(b)];
                    bar.melody = bridge[static_cast<std::size_t>(b)];
                    break;
                case Section::Breakdown: {
                    const int src = (b / 2) % std::min(4, theme_bars);
                    bar.chord = b == p.bars - 1 ? 4 : t.chords[static_cast<std::size_t>(src)];
                    bar.melody = Augmented(theme[static_cast<std::size_t>(src)], t.beats, b % 2);
                    break;
                }
                case Section::ThemeOrnate: {
                    bar.chord = t.chords[static_cast<std::size_t>(b)];
                    const MelodyBar& next = theme[static_cast<std::size_t>((b + 1) % theme_bars)];
                    bar.melody = Ornate(theme[static_cast<std::size_t>(b)], next.empty() ? 9 : next.front().degree);
                    break;
                }
                default:
                    bar.chord = t.chords[static_cast<std::size_t>(b)];
                    bar.melody = theme[static_cast<std::size_t>(b)];
                    break;
            }
            plan.push_back(std::move(bar));
        }
    }
    return plan;
}

void AddBar(synth::Sequence& seq, const Tune& t, const BarPlan& bar, double at) {
    const Voicing& v = bar.voicing;
    const double beat = BeatSeconds(t);
    const double bar_seconds = BarSeconds(t);
    const auto inst = [](Voice voice) { return static_cast<int>(voice); };
    const float level = v.level;
    for (const MelodyNote& n : bar.melody) {
        AddNote(seq, inst(v.lead), at + n.beat * beat, n.beats * beat * 0.9, DegreeToMidi(t, n.degree + v.octave),
                (n.beat == 0.0 ? 0.9f : 0.75f) * level);
        const bool strong = std::fmod(n.beat, t.beats == 3 ? 3.0 : 2.0) == 0.0;
        if (v.counter && strong) {
            const double held = std::min(n.beat + (t.beats == 3 ? 3.0 : 2.0), static_cast<double>(t.beats)) - n.beat;
            AddNote(seq, inst(v.lead == Voice::Kalimba ? Voice::Marimba : Voice::Kalimba), at + n.beat * beat,
                    held * beat * 0.8, DegreeToMidi(t, n.degree + v.octave - 2), 0.45f * level);
        }
    }

    const int c = ((bar.chord % 7) + 7) % 7;
    const int tones[4] = {c, c + 2, c + 4, c + 7};
    const bool bass = bar.bar_in_section >= v.bass_from_bar;
    const int pad = inst(Voice::Pad);
    const int backing = inst(v.backing_voice);
    const int low = inst(Voice::Bass);
    for (int k = 0; k < 3; ++k) {
        AddNote(seq, pad, at, bar_seconds * 0.95, DegreeToMidi(t, tones[k] > 6 ? tones[k] - 7 : tones[k]),
                0.8f * level);
    }
    switch (v.backing) {
        case Backing::Arp: {
            static constexpr int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};
            for (int e = 0; e < t.beats * 2; ++e) {
                AddNote(seq, backing, at + e * beat * 0.5, beat * 0.4, DegreeToMidi(t, tones[pattern[e % 8]]),
                        (e % 2 == 0 ? 0.5f : 0.38f) * level);
            }
            if (bass) {
                AddNote(seq, low, at, beat * 1.5, DegreeToMidi(t, c - 7), 0.9f * level);
                if (t.beats == 4) AddNote(seq, low, at + 2 * beat, beat * 1.2, DegreeToMidi(t, c - 3), 0.7f * level);
            }
            break;
        }
        case Backing::Waltz:
            if (bass) AddNote(seq, low, at, beat * 0.9, DegreeToMidi(t, c - 7), 0.9f * level);
            for (int s = 1; s < t.beats; ++s) {
                for (int k = 0; k < 3; ++k) {
                    AddNote(seq, backing, at + s * beat, beat * 0.3, DegreeToMidi(t, tones[k]), 0.3f * level);
                }
            }
            break;
        case Backing::Pad:
            if (bass) AddNote(seq, low, at, bar_seconds * 0.9, DegreeToMidi(t, c - 7), 0.8f * level);
            AddNote(seq, backing, at + beat * (t.beats - 1), beat * 0.5, DegreeToMidi(t, tones[2]), 0.35f * level);
            break;
        case Backing::Pulse:
            for (int q = 0; q < t.beats; ++q) {
                if (bass) {
                    AddNote(seq, low, at + q * beat, beat * 0.45, DegreeToMidi(t, q % 2 == 0 ? c - 7 : c - 3),
                            (q == 0 ? 0.9f : 0.6f) * level);
                }
                AddNote(seq, backing, at + (q + 0.5) * beat, beat * 0.3, DegreeToMidi(t, tones[1 + q % 2]),
                        0.35f * level);
            }
            break;
    }
    if (v.shaker) {
        for (int e = 0; e < t.beats * 2; ++e) {
            AddNote(seq, inst(Voice::Shaker), at + e * beat * 0.5, 0.02, 80, (e % 2 ? 0.9f : 0.55f) * level);
        }
    }
    if (v.bells && bar.bar_in_section % 2 == 0)
        AddNote(seq, inst(Voice::Bell), at, beat, DegreeToMidi(t, c + 14), 0.8f * level);
}

rt::ClipRef RenderTune(std::string name, const Tune& t) {
    synth::Sequence seq;
    for (int v = 0; v <= static_cast<int>(Voice::Bubble); ++v)
        seq.instruments.push_back(MakeVoice(static_cast<Voice>(v)));
    const std::vector<BarPlan> plan = PlanBars(t);
    const double bar_seconds = BarSeconds(t);
    for (std::size_t b = 0; b < plan.size(); ++b)
        AddBar(seq, t, plan[b], static_cast<double>(b) * bar_seconds);

    const double end = static_cast<double>(plan.size()) * bar_seconds;
    if (t.loop) {
        seq.length = end;
        seq.fold_tail = true;
    } else {
        // A closing chord that rings out.
        const double beat = BeatSeconds(t);
        AddNote(seq, static_cast<int>(t.lead), end, beat * 2, DegreeToMidi(t, 7), 0.9f);
        for (int d : {0, 2, 4})
            AddNote(seq, static_cast<int>(Voice::Pad), end, beat * 3, DegreeToMidi(t, d), 0.8f);
        AddNote(seq, static_cast<int>(Voice::Bass), end, beat * 3, DegreeToMidi(t, -7), 0.9f);
        AddNote(seq, static_cast<int>(Voice::Bell), end, beat * 2, DegreeToMidi(t, 14), 0.7f);
    }
    return RenderCached(std::move(name), seq, 0.8f);
}

// Sixteen bars in the shape theme, theme, contrast, theme.
std::vector<int> Sixteen(std::vector<int> a, std::vector<int> a_end, std::vector<int> b) {
    std::vector<int> out;
    for (int i = 0; i < 4; ++i) out.push_back(a[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) out.push_back(a_end[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) out.push_back(b[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 4; ++i) out.push_back(a[static_cast<std::size_t>(i)]);
    return out;
}

Tune HomeTune() {
    Tune t;
    t.root = 60;  // C
    t.bpm = 100.0;
    t.chords = Sixteen({0, 5, 3, 4}, {0, 5, 3, 0}, {3, 4, 2, 5});
    t.form = "AABA";
    t.lead = Voice::MusicBox;
    t.backing = Backing::Arp;
    t.backing_voice = Voice::Marimba;
    t.seed = 11;
    return t;
}

Tune AdventTune() {
    Tune t;
    t.root = 62;  // D
    t.bpm = 108.0;
    t.beats = 3;
    t.chords = Sixteen({0, 3, 4, 0}, {0, 3, 4, 4}, {5, 1, 4, 4});
    t.form = "AABA";
    t.lead = Voice::MusicBox;
    t.backing = Backing::Waltz;
    t.backing_voice = Voice::Kalimba;
    t.shaker = true;
    t.bells = true;
    t.seed = 25;
    return t;
}

Tune StageTune(int stage) {
    Tune t;
    switch (stage) {
        case 0:  // F major, bright marimba
            t.root = 65;
            t.bpm = 112.0;
            t.chords = Sixteen({0, 4, 5, 3}, {0, 4, 3, 4}, {1, 4, 0, 5});
            t.form = "AABA";
            t.lead = Voice::Marimba;
            t.backing = Backing::Arp;
            t.backing_voice = Voice::Kalimba;
            t.seed = 101;
            break;
        case 1:  // G major waltz
            t.root = 55;
            t.bpm = 132.0;
            t.beats = 3;
            t.chords = {0, 0, 3, 4, 0, 0, 3, 4, 0, 5, 1, 4, 3, 4, 0, 0, 5, 5, 1, 4, 3, 4, 0, 4};
            t.form = "AABBAA";
            t.lead = Voice::MusicBox;
            t.backing = Backing::Waltz;
            t.backing_voice = Voice::Marimba;
            t.seed = 202;
            break;
        case 2:  // A dorian, kalimba over a gentle pulse
            t.root = 57;
            t.scale = kDorian;
            t.bpm = 104.0;
            t.chords = Sixteen({0, 3, 0, 3}, {0, 3, 6, 4}, {2, 3, 6, 0});
            t.form = "AABA";
            t.lead = Voice::Kalimba;
            t.backing = Backing::Pulse;
            t.backing_voice = Voice::Marimba;
            t.shaker = true;
            t.seed = 303;
            break;
        case 3:  // Bb major, music box and arpeggios
            t.root = 58;
            t.bpm = 120.0;
            t.chords = Sixteen({0, 2, 3, 4}, {0, 2, 3, 0}, {5, 3, 1, 4});
            t.form = "AABA";
            t.lead = Voice::MusicBox;
            t.backing = Backing::Arp;
            t.backing_voice = Voice::Kalimba;
            t.bells = true;
            t.seed = 404;
            break;
        default:  // E minor, the last stage: slower, fuller
            t.root = 52;
            t.scale = kMinor;
            t.bpm = 92.0;
            t.chords = {0, 5, 2, 6, 0, 5, 3, 4, 5, 6, 2, 4};
            t.form = "ABA";
            t.lead = Voice::MusicBox;
            t.backing = Backing::Arp;
            t.backing_voice = Voice::Marimba;
            t.bells = true;
            t.seed = 505;
            break;
    }
    // The melody sits an octave above the accompaniment; keep low keys from sinking.
    if (t.root < 57) t.root += 12;
    return t;
}

Tune DailyTune() {
    Tune t;
    t.root = 57;  // A
    t.bpm = 116.0;
    t.chords = Sixteen({0, 3, 5, 4}, {0, 3, 4, 0}, {3, 0, 1, 4});
    t.form = "AABA";
    t.lead = Voice::Kalimba;
    t.backing = Backing::Pulse;
    t.backing_voice = Voice::MusicBox;
    t.seed = 606;
    return t;
}

Tune RefillTune() {
    Tune t;
    t.root = 63;  // Eb
    t.bpm = 124.0;
    t.chords = Sixteen({0, 5, 1, 4}, {0, 5, 1, 0}, {3, 2, 5, 4});
    t.form = "AABA";
    t.lead = Voice::Marimba;
    t.backing = Backing::Pulse;
    t.backing_voice = Voice::Kalimba;
    t.shaker = true;
    t.seed = 707;
    return t;
}

Tune WinterTune() {
    Tune t;
    t.root = 56;  // Ab
    t.bpm = 126.0;
    t.chords = Sixteen({0, 3, 0, 4}, {0, 3, 4, 0}, {5, 3, 1, 4});
    t.form = "AABA";
    t.lead = Voice::MusicBox;
    t.backing = Backing::Arp;
    t.backing_voice = Voice::Kalimba;
    t.shaker = true;
    t.bells = true;
    t.seed = 808;
    return t;
}

Tune OpeningTune() {
    Tune t;
    t.root = 64;  // E
    t.bpm = 84.0;
    t.chords = {0, 3, 5, 4, 0, 3, 4, 4};
    t.form = "AB";
    t.lead = Voice::MusicBox;
    t.backing = Backing::Pad;
    t.backing_voice = Voice::Bell;
    t.seed = 909;
    return t;
}

Tune EndingTune(bool trueEnding) {
    Tune t;
    t.root = trueEnding ? 62 : 65;  // D or F
    t.bpm = trueEnding ? 80.0 : 88.0;
    t.chords = trueEnding ? std::vector<int>{0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 1, 4} : std::vector<int>{0, 5, 3, 4, 0, 5, 3, 4};
    t.form = trueEnding ? "ABA" : "AA";
    t.lead = Voice::MusicBox;
    t.backing = trueEnding ? Backing::Arp : Backing::Pad;
    t.backing_voice = trueEnding ? Voice::Kalimba : Voice::Bell;
    t.bells = trueEnding;
    t.seed = trueEnding ? 1212 : 1111;
    t.loop = false;
    return t;
}

// The music of the closing movie of the last stage: the closing theme, grown to the
// movie's length with a climbing middle and a last return of the theme.
Tune FinaleTune() {
    Tune t = EndingTune(false);
    t.bpm = 84.0;
    t.chords = {0, 5, 3, 4, 3, 4, 5, 4, 0, 5, 3, 0};
    t.form = "ABA";
    t.bells = true;
    return t;
}

// Every piece of music by name.
struct TuneEntry {
    std::string_view name;
    Tune (*tune)();
};

const std::vector<TuneEntry>& Tunes() {
    static const std::vector<TuneEntry> tunes = {
        {"bgm_home", HomeTune},
        {"bgm_advent", AdventTune},
        {"bgm_stage1", [] { return StageTune(0); }},
        {"bgm_stage2", [] { return StageTune(1); }},
        {"bgm_stage3", [] { return StageTune(2); }},
        {"bgm_stage4", [] { return StageTune(3); }},
        {"bgm_stage5", [] { return StageTune(4); }},
        {"bgm_daily", DailyTune},
        {"bgm_refill", RefillTune},
        {"bgm_winter", WinterTune},
        {"bgm_op", OpeningTune},
        {"bgm_ed", [] { return EndingTune(false); }},
        {"bgm_true_ed", [] { return EndingTune(true); }},
        {"bgm_finale", FinaleTune},
    };
    return tunes;
}

const TuneEntry* FindTune(std::string_view name) {
    for (const TuneEntry& e : Tunes()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

rt::ClipRef TuneClip(std::string_view name) {
    const TuneEntry* e = FindTune(name);
    return e ? RenderTune(std::string(name), e->tune()) : nullptr;
}

// ---- effects ----

// A few notes of one or more voices; each line is the synth's note text for one voice.
struct Line {
    Voice voice;
    std::string_view notes;
    double start = 0.0;  // seconds
    float velocity = 1.0f;
};

rt::ClipRef Phrase(std::string name, double bpm, std::initializer_list<Line> lines, float peak = 0.8f,
                   double gate = 0.9) {
    synth::Sequence seq;
    int i = 0;
    for (const Line& l : lines) {
        seq.instruments.push_back(MakeVoice(l.voice));
        synth::append_notes(seq, l.notes, i++, bpm, l.start, l.velocity, gate);
    }
    return synth::render(std::move(name), seq, peak);
}

rt::ClipRef Popup() {
    return Phrase("se_popup", 600.0, {{Voice::Bubble, "C5:0.6 G5:1"}, {Voice::MusicBox, "r:1 C6:1", 0.0, 0.25f}},
                  0.7f);
}

rt::ClipRef CatJump() {
    synth::Sequence seq;
    synth::Instrument hop = MakeVoice(Voice::Bubble);
    hop.sweep_ratio = 2.2;
    hop.sweep_seconds = 0.14;
    hop.envelope = {0.004f, 0.12f, 0.4f, 0.1f};
    seq.instruments = {hop, MakeVoice(Voice::Marimba)};
    seq.notes.push_back({0.0, 0.14, 62.0, 1.0f, 0});
    seq.notes.push_back({0.22, 0.05, 86.0, 0.5f, 1});
    return synth::render("se_cat_jump", seq, 0.75f);
}

rt::ClipRef StageSelect() {
    synth::Sequence seq;
    synth::Instrument swish = MakeVoice(Voice::Bubble);
    swish.wave = synth::Wave::Triangle;
    swish.sweep_ratio = 2.2;
    swish.sweep_seconds = 0.14;
    swish.envelope = {0.03f, 0.1f, 0.4f, 0.08f};
    synth::Instrument air = MakeVoice(Voice::Shaker);
    air.envelope = {0.06f, 0.08f, 0.0f, 0.05f};
    air.lowpass_hz = 2500.0;
    air.volume = 0.5f;
    seq.instruments = {swish, air};
    seq.notes.push_back({0.0, 0.12, 67.0, 0.8f, 0});
    seq.notes.push_back({0.0, 0.1, 80.0, 1.0f, 1});
    return synth::render("se_stage_select", seq, 0.65f);
}

rt::ClipRef RouletteStart() {
    synth::Sequence seq;
    synth::Instrument rise = MakeVoice(Voice::Bubble);
    rise.wave = synth::Wave::Triangle;
    rise.sweep_ratio = 2.5;
    rise.sweep_seconds = 0.35;
    rise.envelope = {0.02f, 0.2f, 0.6f, 0.1f};
    rise.volume = 0.5f;
    seq.instruments = {rise, MakeVoice(Voice::Marimba)};
    seq.notes.push_back({0.0, 0.35, 64.0, 0.8f, 0});
    // Ticks that come faster and faster, as the wheel gathers speed.
    double at = 0.0;
    for (double gap : {0.12, 0.09, 0.07, 0.055, 0.045, 0.04}) {
        seq.notes.push_back({at, 0.02, 88.0, 0.6f, 1});
        at += gap;
    }
    return synth::render("se_roulette_start", seq, 0.75f);
}

rt::ClipRef RouletteSpin() {
    // Eight ticks in half a second, looped while the wheel spins.
    synth::Sequence seq;
    synth::Instrument tick = MakeVoice(Voice::Marimba);
    tick.envelope = {0.001f, 0.04f, 0.0f, 0.03f};
    seq.instruments = {tick};
    for (int k = 0; k < 8; ++k) seq.notes.push_back({k * 0.0625, 0.02, k % 2 ? 83.0 : 88.0, k % 2 ? 0.6f : 0.9f, 0});
    seq.length = 0.5;
    seq.fold_tail = true;
    return synth::render("se_roulette_spin", seq, 0.7f);
}

rt::ClipRef Okawari() {
    synth::Sequence seq;
    synth::Instrument thump = MakeVoice(Voice::Bass);
    thump.sweep_ratio = 0.5;
    thump.sweep_seconds = 0.08;
    thump.envelope = {0.002f, 0.1f, 0.0f, 0.05f};
    thump.volume = 0.9f;
    seq.instruments = {thump, MakeVoice(Voice::MusicBox)};
    seq.notes.push_back({0.0, 0.06, 45.0, 1.0f, 0});
    seq.notes.push_back({0.08, 0.1, 79.0, 0.8f, 1});
    seq.notes.push_back({0.15, 0.1, 84.0, 0.8f, 1});
    seq.notes.push_back({0.22, 0.3, 88.0, 0.9f, 1});
    return synth::render("se_okawari", seq, 0.8f);
}

rt::ClipRef GreenCat() {
    rt::ClipRef spring = synth::boing("spring", 520.0, 0.45);
    synth::Samples s = spring->samples;
    for (float& v : s) v *= 0.6f;
    rt::ClipRef sparkle = Phrase("sparkle", 600.0, {{Voice::Bell, "E6 G#6 B6 E7:2"}});
    synth::mix_into(s, sparkle->samples, synth::seconds_to_samples(0.12), 0.6f);
    synth::normalize(s, 0.75f);
    return synth::make_clip("se_green_cat", std::move(s));
}

rt::ClipRef Ufo() {
    // A warbling hum built from whole cycles of every component over one second, so the loop
    // point is invisible: carrier 600 Hz, warble 6 Hz, swell 2 Hz, a soft sub an octave down.
    constexpr int n = synth::kSampleRate;
    synth::Samples s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double warble = 10.0 * std::sin(2.0 * kPi * 6.0 * t);  // 60 Hz deep, as phase
        const double carrier = std::sin(2.0 * kPi * 600.0 * t + warble);
        const double sub = std::sin(2.0 * kPi * 300.0 * t + 0.5 * warble);
        const double swell = 0.75 + 0.25 * std::sin(2.0 * kPi * 2.0 * t);
        s[static_cast<std::size_t>(i)] = static_cast<float>(swell * (0.35 * carrier + 0.25 * sub));
    }
    synth::normalize(s, 0.5f);
    return synth::make_clip("se_ufo", std::move(s));
}

rt::ClipRef Key() {
    return Phrase("se_key", 800.0,
                  {{Voice::Bell, "A6:0.5 E7:1", 0.0, 0.8f}, {Voice::MusicBox, "r:2 C6 E6 G6 C7:4", 0.0, 0.9f}});
}

rt::ClipRef Sweep(std::string name, synth::Wave wave, double midi, double ratio, double seconds, float peak) {
    synth::Sequence seq;
    synth::Instrument swish = MakeVoice(Voice::Bubble);
    swish.wave = wave;
    swish.sweep_ratio = ratio;
    swish.sweep_seconds = seconds;
    swish.lowpass_hz = 3000.0;
    swish.envelope = {static_cast<float>(seconds * 0.3), static_cast<float>(seconds * 0.5), 0.3f, 0.12f};
    seq.instruments = {swish};
    seq.notes.push_back({0.0, seconds, midi, 1.0f, 0});
    return synth::render(std::move(name), seq, peak);
}

// Mixes clips into one, each from its own start (seconds) and gain.
rt::ClipRef Layered(std::string name, std::initializer_list<std::tuple<rt::ClipRef, double, float>> parts,
                    float peak = 0.8f) {
    synth::Samples out;
    for (const auto& [clip, start, gain] : parts) synth::mix_into(out, clip->samples, synth::seconds_to_samples(start), gain);
    synth::normalize(out, peak);
    return synth::make_clip(std::move(name), std::move(out));
}

rt::ClipRef CountUp() {
    // Eight quick ticks in 0.4 s, looped while the result counts.
    synth::Sequence seq;
    synth::Instrument tick = MakeVoice(Voice::Kalimba);
    tick.envelope = {0.001f, 0.03f, 0.0f, 0.02f};
    seq.instruments = {tick};
    for (int k = 0; k < 8; ++k) seq.notes.push_back({k * 0.05, 0.015, k % 2 ? 98.0 : 91.0, k % 2 ? 0.55f : 0.8f, 0});
    seq.length = 0.4;
    seq.fold_tail = true;
    return synth::render("se_count_up", seq, 0.6f);
}

struct Entry {
    std::string_view name;
    bool loop;
    rt::ClipRef (*build)();
};

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {"bgm_home", true, [] { return TuneClip("bgm_home"); }},
        {"bgm_advent", true, [] { return TuneClip("bgm_advent"); }},
        {"bgm_stage1", true, [] { return TuneClip("bgm_stage1"); }},
        {"bgm_stage2", true, [] { return TuneClip("bgm_stage2"); }},
        {"bgm_stage3", true, [] { return TuneClip("bgm_stage3"); }},
        {"bgm_stage4", true, [] { return TuneClip("bgm_stage4"); }},
        {"bgm_stage5", true, [] { return TuneClip("bgm_stage5"); }},
        {"bgm_daily", true, [] { return TuneClip("bgm_daily"); }},
        {"bgm_refill", true, [] { return TuneClip("bgm_refill"); }},
        {"bgm_winter", true, [] { return TuneClip("bgm_winter"); }},
        {"bgm_op", true, [] { return TuneClip("bgm_op"); }},
        {"bgm_ed", false, [] { return TuneClip("bgm_ed"); }},
        {"bgm_true_ed", false, [] { return TuneClip("bgm_true_ed"); }},
        {"bgm_finale", false, [] { return TuneClip("bgm_finale"); }},
        {"jingle_clear", false,
         [] {
             return Phrase("jingle_clear", 150.0,
                           {{Voice::MusicBox, "C5:0.5 E5:0.5 G5:0.5 C6:1 B5:0.5 C6:0.5 D6:0.5 E6:3"},
                            {Voice::Marimba, "C4+E4+G4:2 F4+A4:1 G4+B4:1 C5+E5+G5:3", 0.0, 0.6f},
                            {Voice::Bell, "r:4 C7:3", 0.0, 0.7f}});
         }},
        {"jingle_failed", false,
         [] {
             return Phrase("jingle_failed", 120.0,
                           {{Voice::Kalimba, "E5 D5 C5 B4:0.5 A4:2.5"},
                            {Voice::Pad, "A3+C4+E4:2 F3+A3+C4:1 E3+G#3+B3:0.5 A3+C4+E4:2.5", 0.0, 0.9f}});
         }},
        {"se_button", false, [] { return synth::click("se_button"); }},
        {"se_popup", false, Popup},
        {"se_popup_ok", false,
         [] {
             return Phrase("se_popup_ok", 800.0, {{Voice::Marimba, "E6 A6:3"}, {Voice::MusicBox, "r A6:3", 0.0, 0.4f}});
         }},
        {"se_cancel", false,
         [] {
             return Phrase("se_cancel", 700.0, {{Voice::Kalimba, "A5 E5:3"}}, 0.65f);
         }},
        {"se_tab", false,
         [] {
             return Phrase("se_tab", 600.0, {{Voice::Marimba, "D6:0.5"}}, 0.6f);
         }},
        {"se_coin", false,
         [] {
             return Phrase("se_coin", 900.0,
                           {{Voice::Kalimba, "B5 E6:6"}, {Voice::Bell, "r E7:4", 0.0, 0.5f}});
         }},
        {"se_key", false, Key},
        {"se_stage_select", false, StageSelect},
        {"se_difficulty", false,
         [] {
             return Phrase("se_difficulty", 1200.0, {{Voice::Marimba, "D5 A5:3"}}, 0.7f);
         }},
        {"se_stage_in", false,
         [] {
             return Phrase("se_stage_in", 1000.0,
                           {{Voice::Marimba, "C5 E5 G5 C6 E6:4"}, {Voice::Bell, "r:4 G6:4", 0.0, 0.6f}});
         }},
        {"se_stage_start", false,
         [] {
             return Phrase("se_stage_start", 240.0,
                           {{Voice::MusicBox, "C5:0.5 E5:0.5 G5:0.5 C6:2"},
                            {Voice::Pad, "r:1.5 C4+E4+G4:2", 0.0, 1.0f},
                            {Voice::Bass, "r:1.5 C3:1.5", 0.0, 0.7f}});
         }},
        {"se_mode_home", false,
         [] {
             return Phrase("se_mode_home", 1700.0, {{Voice::Kalimba, "G6 E6 C6 A5 G5 E5 C5:8"}});
         }},
        {"se_mode_event", false,
         [] {
             return Phrase("se_mode_event", 1500.0,
                           {{Voice::Bell, "D5 F#5 A5 D6 F#6 A6:8"}, {Voice::Shaker, "C5 C5 C5 C5 C5 C5", 0.0, 0.6f}});
         }},
        {"se_roulette_start", false, RouletteStart},
        {"se_roulette_spin", true, RouletteSpin},
        {"se_roulette_end", false,
         [] {
             return Phrase("se_roulette_end", 600.0,
                           {{Voice::Bell, "A6:4"}, {Voice::MusicBox, "C#6+E6+A6:4", 0.0, 0.8f},
                            {Voice::Marimba, "r E7 A7", 0.0, 0.5f}});
         }},
        {"se_login_bonus", false,
         [] {
             return Phrase("se_login_bonus", 200.0,
                           {{Voice::MusicBox, "G5:0.5 C6:0.5 E6:0.5 G6:0.5 E6:0.5 G6:2"},
                            {Voice::Marimba, "C4+G4 E4+C5 G4+E5:2", 0.0, 0.6f},
                            {Voice::Bell, "r:2.5 C7:2", 0.0, 0.6f}});
         }},
        {"se_cat_jump", false, CatJump},
        {"se_okawari", false, Okawari},
        {"se_get_item", false,
         [] {
             return Phrase("se_get_item", 900.0,
                           {{Voice::Bell, "E6 G#6 B6 E7:4", 0.0, 0.8f}, {Voice::MusicBox, "r:3 B6+E7:4", 0.0, 0.6f}});
         }},
        {"se_ufo", true, Ufo},
        {"se_green_cat", false, GreenCat},
        {"se_skill_back", false,
         [] {
             return Layered("se_skill_back",
                            {{Sweep("rewind", synth::Wave::Triangle, 79.0, 0.45, 0.3, 0.8f), 0.0, 0.6f},
                             {Phrase("fall", 1400.0, {{Voice::Kalimba, "E6 C6 A5 E5:4"}}), 0.05, 0.8f}});
         }},
        {"se_skill_change", false,
         [] {
             return Phrase("se_skill_change", 900.0,
                           {{Voice::Marimba, "C6 G5 C6 G5:3"}, {Voice::Bell, "r:3 G6:3", 0.0, 0.5f}});
         }},
        {"se_skill_clean", false,
         [] {
             return Layered("se_skill_clean",
                            {{Sweep("swish", synth::Wave::Noise, 60.0, 1.0, 0.35, 0.8f), 0.0, 0.5f},
                             {Phrase("sparkle", 900.0, {{Voice::Bell, "C7 E7 G7:4"}}), 0.15, 0.7f}});
         }},
        {"se_skill_lvup", false,
         [] {
             return Phrase("se_skill_lvup", 1100.0,
                           {{Voice::MusicBox, "C5 G5 C6 G6 C7:5"}, {Voice::Bubble, "r:3 C6:2", 0.0, 0.4f}});
         }},
        {"se_zoom", false, [] { return Sweep("se_zoom", synth::Wave::Triangle, 55.0, 3.0, 0.8, 0.6f); }},
        {"se_count_up", true, CountUp},
        {"se_count_wheel", false,
         [] {
             return Phrase("se_count_wheel", 600.0, {{Voice::Marimba, "A6:1.5"}}, 0.6f);
         }},
        {"se_count_end", false,
         [] {
             return Phrase("se_count_end", 300.0,
                           {{Voice::MusicBox, "C6+E6+G6:3"}, {Voice::Bell, "C7:3", 0.0, 0.6f},
                            {Voice::Bass, "C4:1.5", 0.0, 0.6f}});
         }},
        {"se_bonus", false,
         [] {
             return Phrase("se_bonus", 1000.0,
                           {{Voice::MusicBox, "G5 C6 E6 G6 C7:5"}, {Voice::Bell, "r:4 E7:4", 0.0, 0.6f}});
         }},
        {"se_movie_select", false,
         [] {
             return Phrase("se_movie_select", 500.0,
                           {{Voice::Marimba, "G4+D5:2"}, {Voice::Bell, "r:0.5 G6:3", 0.0, 0.6f}});
         }},
        {"se_consent_accept", false,
         [] {
             return Phrase("se_consent_accept", 900.0, {{Voice::MusicBox, "E6 A6 E7:4"}});
         }},
    };
    return entries;
}

}  // namespace

float MixLoudnessDb(const rt::ClipRef& clip, SoundLevel level) {
    if (!clip) return -std::numeric_limits<float>::infinity();
    return synth::to_db(level == SoundLevel::Music ? synth::rms_of(clip->samples) : synth::loudest_rms(clip->samples));
}

namespace {

// Holds the rare peaks of a piece under `ceiling` with the mixer's own limiter: a smooth gain that
// dips over a few milliseconds and comes back, so nothing is clipped. The limiter's output lags its
// input by its look-ahead; the lag is taken back out.
void HoldPeaks(std::vector<float>& s, float ceiling) {
    rt::Limiter limiter(synth::kSampleRate, ceiling);
    const std::size_t lag = limiter.latency();
    constexpr std::size_t kChunk = 4096;
    std::vector<float> frames(2 * kChunk);
    const std::size_t total = s.size() + lag;
    for (std::size_t at = 0; at < total; at += kChunk) {
        const std::size_t n = std::min(kChunk, total - at);
        for (std::size_t i = 0; i < n; ++i)
            frames[2 * i] = frames[2 * i + 1] = at + i < s.size() ? s[at + i] : 0.0f;
        limiter.process(frames.data(), n);
        // Samples at or after `at` are read before this chunk writes the ones `lag` before them.
        for (std::size_t i = 0; i < n; ++i) {
            if (at + i >= lag) s[at + i - lag] = frames[2 * i];
        }
    }
}

}  // namespace

rt::ClipRef AtMixLevel(const rt::ClipRef& clip, SoundLevel level) {
    const float now = MixLoudnessDb(clip, level);
    if (!std::isfinite(now)) return clip;
    const float gain = synth::from_db((level == SoundLevel::Music ? kMusicDb : kEffectDb) - now);
    // A clip nobody else holds (a builder's fresh one; it was never made const) is levelled in place:
    // a piece of music is tens of megabytes.
    std::shared_ptr<rt::AudioClip> out =
        clip.use_count() == 1 ? std::const_pointer_cast<rt::AudioClip>(clip) : std::make_shared<rt::AudioClip>(*clip);
    std::vector<float>& s = out->samples;
    const float peak = synth::peak_of(s);
    if (level == SoundLevel::Music) {
        // Music keeps its loudness; the few peaks above its ceiling are held down.
        for (float& v : s)
            v *= gain;
        if (peak * gain > kMusicPeak) HoldPeaks(s, kMusicPeak);
    } else {
        const float g = peak * gain > kLevelPeak ? kLevelPeak / peak : gain;
        for (float& v : s)
            v *= g;
    }
    return out;
}

MusicForm MusicFormOf(std::string_view name) {
    MusicForm form;
    const TuneEntry* e = FindTune(name);
    if (!e) return form;
    const Tune t = e->tune();
    form.bar_seconds = BarSeconds(t);
    for (const Part& p : FormOf(t)) {
        form.sections.push_back({SectionLabel(p.section), form.seconds, p.bars * form.bar_seconds});
        form.seconds += p.bars * form.bar_seconds;
    }
    return form;
}

const std::vector<ShellSoundInfo>& ShellSounds() {
    static const std::vector<ShellSoundInfo> infos = [] {
        std::vector<ShellSoundInfo> out;
        for (const Entry& e : Entries()) out.push_back({e.name, e.loop});
        return out;
    }();
    return infos;
}

void RegisterShellSounds(rt::ClipLibrary& library) {
    for (const Entry& e : Entries()) {
        const bool music = e.name.starts_with("bgm_") || e.name.starts_with("jingle_");
        const SoundLevel level = music ? SoundLevel::Music : SoundLevel::Effect;
        library.add_builder(std::string(e.name), [build = e.build, level] { return AtMixLevel(build(), level); });
    }
}
