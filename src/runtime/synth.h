// Sound synthesis: the game composes its music and effects in code.
//
// Everything renders mono float samples at 44.1 kHz in -1..1. The building
// blocks are oscillators with pitch sweeps and vibrato, ADSR envelopes, a
// one-pole low-pass, mixing and normalising, and a small sequencer that renders
// a list of notes played by instruments into one clip.
//
//   synth::Instrument bell{synth::Wave::Triangle};
//   bell.envelope = {0.005f, 0.25f, 0.3f, 0.4f};
//   synth::Sequence song;
//   song.instruments = {bell};
//   synth::append_notes(song, "C5 E5 G5:2 r C6:4", 0, 120.0);
//   ClipRef clip = synth::render("jingle", song);
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio.h"

namespace rt::synth {

constexpr int kSampleRate = 44100;

using Samples = std::vector<float>;

// ---- pitch ----

// MIDI note number to frequency (69 = A4 = 440 Hz); fractional numbers bend.
double midi_to_hz(double midi);
// "A4" -> 69, "C#5" / "Db5" -> 73, "C-1" -> 0; sharps '#', flats 'b'. -1 when the
// name is not a note.
int note_to_midi(std::string_view name);
// Frequency of a note name; 0 when the name is not a note.
double note_hz(std::string_view name);

// ---- oscillators ----

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
    Wave wave = Wave::Sine;
    double hz = 440.0;
    // Pitch sweep: the frequency glides exponentially from hz to hz x sweep_ratio
    // over sweep_seconds, then holds (ratio 2 = up an octave: a "pop").
    double sweep_ratio = 1.0;
    double sweep_seconds = 0.0;
    // Vibrato: depth in semitones at rate_hz ("boing" = slow, deep and decaying).
    double vibrato_semitones = 0.0;
    double vibrato_hz = 0.0;
    double vibrato_decay = 0.0;  // per second; 0 keeps the depth
    float duty = 0.5f;           // square only: fraction of the period that is high
    std::uint32_t seed = 1;      // noise only
};

// A raw oscillator run of `seconds`, amplitude 1, no envelope. Square and saw are
// band-limited so high notes do not fizz.
Samples oscillate(const Tone& tone, double seconds);

// ---- envelopes and filters ----

struct Envelope {
    float attack = 0.01f;   // seconds from silence to full level
    float decay = 0.1f;     // seconds from full level to sustain
    float sustain = 0.7f;   // level while held, 0..1
    float release = 0.08f;  // seconds from the level at note-off to silence

    // Level at t seconds after note-on for a note held `held` seconds.
    float level(double t, double held) const;
    // Length of a note held `held` seconds, including its release.
    double length(double held) const;
};

// Shapes samples with the envelope for a note held `held` seconds; samples past
// the release are silenced. The first and last sample are always 0.
void apply_envelope(Samples& s, const Envelope& env, double held);
// Short linear fades at both ends (removes clicks from cut sounds).
void fade_edges(Samples& s, double seconds = 0.005);
// One-pole low-pass at cutoff_hz (softens square and saw, darkens noise).
void low_pass(Samples& s, double cutoff_hz);
// Adds src x gain into dst starting at sample `offset`, growing dst as needed.
void mix_into(Samples& dst, const Samples& src, std::size_t offset, float gain = 1.0f);
// Scales so that the loudest sample is `peak` (silence stays silent).
void normalize(Samples& s, float peak = 0.9f);
float peak_of(const Samples& s);
// Root mean square over all of `s` (0 for silence).
float rms_of(const Samples& s);
// How loud a short sound is heard: the RMS of its loudest stretch of `window_seconds`
// (of all of it when it is shorter).
float loudest_rms(const Samples& s, double window_seconds = 0.1);
float to_db(float level);  // 20 log10; silence is -inf
float from_db(float db);
std::size_t seconds_to_samples(double seconds);

// ---- calling a sound off ----

// Making a long sound can be called off from another thread: while the flag given here for the
// calling thread is set, the next note this thread renders throws Cancelled instead.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "the sound was called off"; }
};
// nullptr: nothing calls this thread's sounds off.
void set_cancel_flag(const std::atomic<bool>* flag);

// ---- instruments and the sequencer ----

struct Instrument {
    Wave wave = Wave::Triangle;
    Envelope envelope{};
    float volume = 0.8f;
    float duty = 0.5f;
    double lowpass_hz = 0.0;  // 0: no filter
    double sweep_ratio = 1.0;
    double sweep_seconds = 0.0;
    double vibrato_semitones = 0.0;
    double vibrato_hz = 0.0;
    double vibrato_decay = 0.0;
    // A second oscillator an interval above (in semitones) for a fuller sound; 0 = off.
    double layer_semitones = 0.0;
    float layer_gain = 0.0f;
};

// One note played by an instrument held `held` seconds at `hz` (its release rings after).
Samples render_note(const Instrument& inst, double hz, double held, float velocity = 1.0f,
                    std::uint32_t seed = 1);

struct Note {
    double start = 0.0;   // seconds
    double length = 0.25;  // seconds held
    double midi = 69.0;
    float velocity = 1.0f;
    int instrument = 0;  // index into Sequence::instruments
};

struct Sequence {
    std::vector<Instrument> instruments;
    std::vector<Note> notes;
    // Length of the rendered clip; 0 = until the last release has rung out. A
    // looping piece gives its bar length here (tails past it are folded back to
    // the start so the loop joins without a gap or a click).
    double length = 0.0;
    bool fold_tail = false;
};

// Appends a line of notes for one instrument, one after another from `start`
// (seconds) at `bpm` quarter-note beats per minute, and returns the end time.
// Tokens, separated by spaces: a note name with an optional length in beats
// ("C5", "F#4:2", "Bb3:0.5"), a chord joined by '+' ("C4+E4+G4:2"), or a rest
// "r" / "r:2". A token that does not parse is skipped as a one-beat rest.
double append_notes(Sequence& seq, std::string_view line, int instrument, double bpm, double start = 0.0,
                    float velocity = 1.0f, double gate = 0.9);

// Renders the sequence, normalised to `peak`; a note naming no instrument is skipped.
Samples render_samples(const Sequence& seq, float peak = 0.8f);
ClipRef render(std::string name, const Sequence& seq, float peak = 0.8f);
ClipRef make_clip(std::string name, Samples samples);

// ---- ready-made effects ----

// A bright upward "pop" (bubbles, taps, panels appearing).
ClipRef pop(std::string name, double hz = 600.0, double seconds = 0.12);
// A springy "boing": a falling then wobbling tone.
ClipRef boing(std::string name, double hz = 300.0, double seconds = 0.5);
// A soft click for buttons.
ClipRef click(std::string name);
// A short rising arpeggio of the given notes (rewards, clears).
ClipRef chime(std::string name, const std::vector<double>& midi_notes, double step_seconds = 0.08);

}  // namespace rt::synth
