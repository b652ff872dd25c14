// The note descriptions the clip generator reads: clips made of voices, each with a waveform, an
// envelope, a volume and a line of notes. The format is described at the top of clips.txt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace clipgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times in seconds, sustain as a level of 0..1.
struct Envelope {
    double attack = 0.01;
    double decay = 0.1;
    double sustain = 0.8;
    double release = 0.1;
};

// One step of a voice: a rest (no pitches), a note or a chord, each pitch gliding from `from` to
// `to` (equal when it does not glide).
struct Note {
    struct Pitch {
        double from;  // Hz
        double to;    // Hz
    };
    std::vector<Pitch> pitches;
    double beats = 1;
};

struct Voice {
    std::string name;
    Wave wave = Wave::Sine;
    Envelope envelope;
    double volume = 0.5;
    double gate = 1;     // share of each note's length that is held before the release
    double lowpass = 0;  // cut-off in Hz; 0 leaves the voice unfiltered
    std::vector<Note> notes;
};

struct Clip {
    std::string name;  // the file is <name>.wav
    double tempo = 120;
    int sampleRate = 22050;
    double master = 1;
    // A loop's length is exactly its beats, and the tails of its last notes sound again at its
    // start, so it repeats without a seam.
    bool loop = false;
    double beats = 0;  // 0: as long as the longest voice
    std::vector<Voice> voices;
};

struct Parsed {
    std::vector<Clip> clips;
    std::string error;  // "<where>:<line>: <what>"; empty on success
    bool ok() const { return error.empty(); }
};

Parsed ParseClips(std::string_view text, const std::string& where);

// The frequency of a pitch name like "A4" (440 Hz), "F#3" or "Bb2"; 0 when it is not one.
double PitchFrequency(std::string_view name);

}  // namespace clipgen
