/*
 * Describes three short effects as instrument settings plus notes, and registers a builder
 * function for each under its name constant. Each builder renders with the same constant it is
 * registered under, so the two must change together.
 */
#include "windows/window_sounds.h"

#include "runtime/synth.h"

namespace synth = rt::synth;

namespace {

rt::ClipRef open_sound() {
    synth::Instrument bubble{synth::Wave::Sine};
    bubble.envelope = {0.004f, 0.09f, 0.0f, 0.05f};
    bubble.sweep_ratio = 1.8;
    bubble.sweep_seconds = 0.07;
    // Twelve semitones put the quieter layer an octave above the note.
    bubble.layer_semitones = 12.0;
    bubble.layer_gain = 0.25f;
    synth::Sequence s;
    s.instruments = {bubble};
    s.notes = {{0.0, 0.06, 74.0, 0.9f, 0}, {0.06, 0.08, 81.0, 0.7f, 0}};
    return synth::render(kSeWindowOpen, s, 0.6f);
}

rt::ClipRef ok_sound() {
    synth::Instrument bell{synth::Wave::Triangle};
    bell.envelope = {0.003f, 0.12f, 0.25f, 0.18f};
    // Nineteen semitones are an octave and a fifth, close to the third harmonic.
    bell.layer_semitones = 19.0;
    bell.layer_gain = 0.18f;
    synth::Sequence s;
    s.instruments = {bell};
    synth::append_notes(s, "E6:0.5 B6:1", 0, 280.0, 0.0, 0.9f, 0.8);
    return synth::render(kSeWindowOk, s, 0.6f);
}

rt::ClipRef cancel_sound() {
    synth::Instrument soft{synth::Wave::Sine};
    soft.envelope = {0.004f, 0.1f, 0.0f, 0.06f};
    // A ratio below 1 makes the pitch fall, where the opening bubble's 1.8 makes it rise.
    soft.sweep_ratio = 0.6;
    soft.sweep_seconds = 0.12;
    synth::Sequence s;
    s.instruments = {soft};
    s.notes = {{0.0, 0.12, 72.0, 0.8f, 0}};
    return synth::render(kSeWindowCancel, s, 0.5f);
}

}  // namespace

void RegisterWindowSounds(rt::ClipLibrary& library) {
    // A name the library already holds is left alone, so a sound added earlier under it is kept.
    if (!library.contains(kSeWindowOpen)) library.add_builder(kSeWindowOpen, open_sound);
    if (!library.contains(kSeWindowOk)) library.add_builder(kSeWindowOk, ok_sound);
    if (!library.contains(kSeWindowCancel)) library.add_builder(kSeWindowCancel, cancel_sound);
}
