#pragma once
// A score: the voices of one tune or effect as timed note events, read from note text.
//
// Text format, one statement a line, ';' starts a comment:
//   tempo 140                 beats (quarter notes) a minute
//   peak 0.18                 the rendered peak as a fraction of full scale; the game's scores
//                             peak at 0.11 to 0.22, which leaves the mixer the headroom for
//                             every effect over the music (platform/dmusic/Headroom.h)
//   loop-tail 2               seconds the end of a looping tune rings into its start
//   voice lead square -0.3    a voice: name, waveform (square, triangle, noise), pan -1..1
//   phrase riff: o4 l8 c e g  notes that voices recall with *riff
//   lead: o5 l8 c d e f g4    the voice's notes; its lines join in order
// Notes: c d e f g a b, then + or # (sharp) or - (flat), a length (4 = quarter, 8 = eighth,
// 3, 6, 12 ... for triplets) and dots; r is a rest, ^ ties more length to the note before.
// Commands: o4 octave, > < octave up and down, l8 default length, v0..15 volume, q1..8 gate in
// eighths of the note, @50 square duty in percent (noise: @1 metallic, @0 hiss),
// w2,80,10,40 envelope (attack ms, decay ms, sustain 0..15, release ms), y20,6,150 vibrato
// (cents, Hz, delay ms), s-12 pitch slide in semitones over each note, k-2 transpose,
// [ ... ]4 repeat, | bar line (ignored).
#include <stdexcept>
#include <string>
#include <vector>

enum class Waveform { Square, Triangle, Noise };

struct Envelope {
    double AttackSeconds;
    double DecaySeconds;
    double Sustain;  // 0..1
    double ReleaseSeconds;
};

struct NoteEvent {
    double Start;      // seconds
    double Gate;       // seconds the note is held before its release
    double Frequency;  // Hz; for noise, the rate the noise generator steps at
    double Volume;     // 0..1
    double Duty;       // square: fraction of the period high; noise: 1 metallic, 0 hiss
    double Slide;      // semitones the pitch has moved by the end of the gate
    double VibratoCents;
    double VibratoHz;
    double VibratoDelay;  // seconds
    Envelope Shape;
};

struct Voice {
    std::string Name;
    Waveform Wave = Waveform::Square;
    double Pan = 0.0;
    double Length = 0.0;  // seconds
    std::vector<NoteEvent> Notes;
};

struct Score {
    double Tempo = 120.0;
    double Peak = 0.5;
    double LoopTail = 2.0;
    std::vector<Voice> Voices;

    double Length() const;
};

class ScoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScoreError "name:line:column: what" at the first malformed statement or note.
Score ParseScore(const std::string& text, const std::string& name);
