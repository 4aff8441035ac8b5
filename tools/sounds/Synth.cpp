/*
 * Turns a parsed Score into stereo float samples at SampleRate. Render sizes one buffer for the
 * whole score, and RenderNote mixes each note into it with a fresh Oscillator, shaped by
 * EnvelopeAt and panned and scaled per voice, while slide and vibrato bend its pitch sample by
 * sample. Both channels then pass through a one-pole low pass. A looping render folds its ringing
 * tail back onto its start, a one-shot render loses its silent tail, and the result is scaled so
 * its loudest sample equals the score's peak.
 */
#include "tools/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

// Smooths a jump of the naive square wave over the samples around it (polynomial band limiting),
// which keeps high notes from aliasing.
double PolyBlep(double phase, double step)
{
    // step is the phase advance per sample. Within one step after the jump at phase 0 the
    // correction rises from -1 to 0, and within one step before it the correction rises from 0 to
    // +1; elsewhere it is 0.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double EnvelopeAt(const Envelope& shape, double t, double gate)
{
    // The attack has a 1 ms floor, so it never divides by zero. A decay of 0 skips straight to the
    // sustain, because at < 0 never holds. For example, attack 2 ms, decay 100 ms and sustain 0.7
    // give 1 − 0.3 · 0.05/0.1 = 0.85 at 52 ms.
    const auto held = [&](double at) {
        const double attack = std::max(shape.AttackSeconds, 0.001);
        if (at < attack) return at / attack;
        at -= attack;
        if (at < shape.DecaySeconds) return 1.0 - (1.0 - shape.Sustain) * at / shape.DecaySeconds;
        return shape.Sustain;
    };
    if (t < gate) return held(t);
    const double release = std::max(shape.ReleaseSeconds, 0.002);
    const double after = t - gate;
    // The release fades linearly from the level at the gate, so a note released during its attack
    // fades from wherever it had reached.
    return after >= release ? 0.0 : held(gate) * (1.0 - after / release);
}

class Oscillator {
public:
    Oscillator(Waveform wave, double duty) : Wave(wave), Duty(duty) {}

    double Next(double frequency)
    {
        // The step is capped at half a period a sample, the Nyquist limit, and Phase restarts at 0
        // for each note because each note gets a new Oscillator.
        const double step = std::min(frequency / SampleRate, 0.5);
        double value = 0.0;
        switch (Wave) {
        // The naive square is +1 for the first Duty of the period and -1 for the rest, so its mean
        // is 2·Duty − 1 (−0.5 at duty 0.25), which the last line removes.
        case Waveform::Square: {
            value = Phase < Duty ? 1.0 : -1.0;
            value += PolyBlep(Phase, step);
            // The falling edge at Duty is shifted to phase 0 for the correction, and the
            // correction is subtracted because that jump goes down.
            value -= PolyBlep(std::fmod(Phase - Duty + 1.0, 1.0), step);
            value -= 2.0 * Duty - 1.0;  // no offset, so a fading note does not thump
            break;
        }
        case Waveform::Triangle: value = 4.0 * std::abs(Phase - 0.5) - 1.0; break;
        case Waveform::Noise:
            // The noise clock uses the uncapped frequency, so the register can step several times
            // in one sample. Each step shifts the 15-bit register right and feeds bit 0 xor the
            // tap bit into bit 14, with tap 6 for the metallic setting (duty above 0.5) and tap 1
            // otherwise.
            NoiseClock += frequency / SampleRate;
            while (NoiseClock >= 1.0) {
                NoiseClock -= 1.0;
                const int tap = Duty > 0.5 ? 6 : 1;
                const std::uint16_t bit = ((Lfsr >> 0) ^ (Lfsr >> tap)) & 1u;
                Lfsr = static_cast<std::uint16_t>((Lfsr >> 1) | (bit << 14));
            }
            value = (Lfsr & 1u) ? 0.8 : -0.8;
            break;
        }
        Phase += step;
        if (Phase >= 1.0) Phase -= 1.0;
        return value;
    }

private:
    Waveform Wave;
    double Duty;
    double Phase = 0.0;
    double NoiseClock = 0.0;
    // Each Oscillator starts the register at 1, so every noise note replays the same sequence from
    // its beginning.
    std::uint16_t Lfsr = 1;
};

// Square and noise voices are brighter than the triangle at the same volume.
double WaveformGain(Waveform wave)
{
    switch (wave) {
    case Waveform::Square: return 0.5;
    case Waveform::Triangle: return 1.0;
    case Waveform::Noise: return 0.45;
    }
    return 1.0;
}

void RenderNote(const Voice& voice, const NoteEvent& note, StereoSamples& out)
{
    const std::size_t first = static_cast<std::size_t>(std::lround(note.Start * SampleRate));
    const double release = std::max(note.Shape.ReleaseSeconds, 0.002);
    const std::size_t count = static_cast<std::size_t>((note.Gate + release) * SampleRate) + 1;
    // Constant-power pan: pan -1 gives angle 0, so the left channel gets gain·√2 and the right
    // gets nothing. Pan 0 gives π/4, where cos and sin are both √½, so after the √2 a centred
    // voice keeps its gain on both sides.
    const double angle = (voice.Pan + 1.0) * std::numbers::pi / 4.0;
    const double gain = note.Volume * WaveformGain(voice.Wave);
    const double left = gain * std::cos(angle) * std::numbers::sqrt2;
    const double right = gain * std::sin(angle) * std::numbers::sqrt2;
    // The slide is linear in semitones up to the gate and then holds; a zero gate gives no slide.
    const double slidePerSecond = note.Gate > 0.0 ? note.Slide / note.Gate : 0.0;

    Oscillator oscillator(voice.Wave, note.Duty);
    // A note that runs past the buffer is cut off at its end.
    for (std::size_t i = 0; i < count && first + i < out.Left.size(); ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        double semitones = slidePerSecond * std::min(t, note.Gate);
        if (note.VibratoCents > 0.0 && t > note.VibratoDelay)
            semitones += note.VibratoCents / 100.0 * std::sin(TwoPi * note.VibratoHz * (t - note.VibratoDelay));
        const double frequency = note.Frequency * std::exp2(semitones / 12.0);
        const double value = oscillator.Next(frequency) * EnvelopeAt(note.Shape, t, note.Gate);
        out.Left[first + i] += static_cast<float>(value * left);
        out.Right[first + i] += static_cast<float>(value * right);
    }
}

// Uses the same 2 ms release floor as RenderNote, so the buffer covers every note's whole release.
double NoteEnd(const NoteEvent& note) { return note.Start + note.Gate + std::max(note.Shape.ReleaseSeconds, 0.002); }

// A gentle low pass takes the edge off the square waves.
void Soften(std::vector<float>& samples)
{
    constexpr double Cutoff = 12000.0;
    // A one-pole low pass; at 12 kHz and 44.1 kHz, k ≈ 0.82, and the filter state starts at 0 for
    // each channel.
    const double k = 1.0 - std::exp(-TwoPi * Cutoff / SampleRate);
    double state = 0.0;
    for (float& sample : samples) {
        state += k * (sample - state);
        sample = static_cast<float>(state);
    }
}

}  // namespace

StereoSamples Render(const Score& score, const std::string& name, bool loops)
{
    const double length = score.Length();
    // A looping score needs every voice to last the same time to within 1e-6 s; the error lists
    // each voice's length in beats, which is seconds · tempo/60.
    if (loops) {
        std::string lengths;
        bool even = true;
        for (const Voice& voice : score.Voices) {
            even = even && std::abs(voice.Length - length) < 1e-6;
            lengths += " " + voice.Name + " " + std::to_string(voice.Length * score.Tempo / 60.0);
        }
        if (!even) throw ScoreError(name + ": the voices of a looping score must last equally long; beats:" + lengths);
    }

    double end = length;
    for (const Voice& voice : score.Voices)
        for (const NoteEvent& note : voice.Notes) end = std::max(end, NoteEnd(note));
    const std::size_t loopSamples = static_cast<std::size_t>(std::lround(length * SampleRate));
    // A looping render is the loop plus LoopTail seconds to fold back in. A one-shot render
    // reaches the end of the last release, rounded up, plus SampleRate/50 = 882 samples (20 ms)
    // spare.
    const std::size_t renderSamples =
        loops ? loopSamples + static_cast<std::size_t>(score.LoopTail * SampleRate)
              : static_cast<std::size_t>(std::ceil(end * SampleRate)) + SampleRate / 50;

    StereoSamples out;
    out.Left.assign(renderSamples, 0.0f);
    out.Right.assign(renderSamples, 0.0f);
    for (const Voice& voice : score.Voices)
        for (const NoteEvent& note : voice.Notes) RenderNote(voice, note, out);
    Soften(out.Left);
    Soften(out.Right);

    if (loops) {
        // The tail is added back onto the start, and the modulo wraps it round again when the tail
        // is longer than the loop.
        for (std::size_t i = loopSamples; i < renderSamples; ++i) {
            out.Left[(i - loopSamples) % loopSamples] += out.Left[i];
            out.Right[(i - loopSamples) % loopSamples] += out.Right[i];
        }
        out.Left.resize(loopSamples);
        out.Right.resize(loopSamples);
    }

    // The peak is taken over both channels after folding and before trimming.
    float highest = 0.0f;
    for (std::size_t i = 0; i < out.Left.size(); ++i)
        highest = std::max({highest, std::abs(out.Left[i]), std::abs(out.Right[i])});
    if (!loops) {
        // A tail whose envelopes have already died away would only hold the slot silently.
        std::size_t audible = out.Left.size();
        // Trailing samples quieter than 1e-4 of the peak (80 dB below it) are dropped, and 441
        // samples (10 ms) after the last audible one are kept. An all-zero buffer keeps its
        // length, because 0 < 0 is false.
        while (audible > 0 && std::max(std::abs(out.Left[audible - 1]), std::abs(out.Right[audible - 1])) <
                                  highest * 1e-4f)
            --audible;
        const std::size_t kept = std::min(out.Left.size(), audible + SampleRate / 100);
        out.Left.resize(kept);
        out.Right.resize(kept);
    }
    // A silent render is left unscaled, which avoids dividing by zero.
    if (highest > 0.0f) {
        const float scale = static_cast<float>(score.Peak) / highest;
        for (std::size_t i = 0; i < out.Left.size(); ++i) {
            out.Left[i] *= scale;
            out.Right[i] *= scale;
        }
    }
    return out;
}
