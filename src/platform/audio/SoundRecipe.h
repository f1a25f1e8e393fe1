#pragma once
// A sound recipe: the description in assets/sounds/*.json that the synthesiser turns into a
// clip. Parsing checks every field (kind, range, unknown names) so a typo in a recipe is an
// error that names the field instead of a clip that sounds wrong.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tv {

// Thrown by ParseSoundRecipe; the message starts with the path of the field ("layers[1].freq: ...").
struct SoundRecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
    bool present = false;  // without one a sound is held at full level (with a tiny de-click ramp)
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.01;
};

struct Lfo {
    double rate = 0.0;   // Hz
    double depth = 0.0;  // vibrato: semitones; tremolo: 0..1 of the level
};

// How one sound is made: oscillator, pitch movement, envelope, filters.
struct Instrument {
    Wave wave = Wave::Sine;
    double freq = 440.0;    // Hz; for noise, 0 = white, above 0 = smooth random steps at that rate
    double freqEnd = -1.0;  // sweep target; below 0 = no sweep
    bool expSweep = true;   // exponential (musical) or linear sweep
    double gain = 1.0;
    double duty = 0.5;   // square wave
    double phase = 0.0;  // start phase, 0..1 of a cycle
    Envelope envelope;
    Lfo vibrato, tremolo;
    double lowpass = 0.0, lowpassEnd = -1.0, highpass = 0.0;  // Hz, 0 = off
    int unison = 1;
    double detune = 0.0;  // cents, spread across the unison voices
};

// A sound placed in time.
struct Layer {
    Instrument instrument;
    double start = 0.0;
    double length = -1.0;  // held time in seconds; below 0 = to the end of the clip
};

struct Note {
    double beats = 1.0;
    std::vector<double> freqs;  // empty = rest; several = chord
};

// A line of notes for music: each note is the instrument played at the note's pitch.
struct Track {
    Instrument instrument;
    std::vector<Note> notes;
    double gate = 0.85;  // held part of each note's time
    bool repeat = true;  // repeat the line to fill the clip
};

struct Echo {
    double delay = 0.0;  // seconds, 0 = off
    double feedback = 0.35;
    double mix = 0.3;
};

struct SoundRecipe {
    int sampleRate = 44100;
    double length = 0.0;  // seconds
    std::uint64_t seed = 1;
    bool loop = false;
    double peak = 0.8;  // the clip is normalised so its largest sample has this size
    double drive = 0.0;
    double lowpass = 0.0, highpass = 0.0;
    Echo echo;
    std::vector<Layer> layers;
    double tempo = 0.0;  // beats per minute, for tracks
    std::vector<Track> tracks;
};

// Throws SoundRecipeError for a bad recipe.
SoundRecipe ParseSoundRecipe(const nlohmann::json& recipe);

// Frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb2"; below 0 when it is not one.
double NoteFrequency(const std::string& name);

// Renders a parsed recipe; deterministic for a given recipe. Throws SoundRecipeError when
// the recipe, though well formed, makes only silence (every layer at gain 0, say).
AudioClip RenderSoundRecipe(const SoundRecipe& recipe, const std::string& name);

}  // namespace tv
