#include "clipgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace clipgen {

namespace {

// Shorter attacks and releases than these start or end a note with an audible click.
constexpr double kMinAttack = 0.002;
constexpr double kMinRelease = 0.005;

double EnvelopeLevel(const Envelope& e, double t, double gate) {
    const double attack = std::max(e.attack, kMinAttack);
    auto held = [&](double at) {
        if (at < attack) return at / attack;
        if (at < attack + e.decay) return 1.0 - (1.0 - e.sustain) * (at - attack) / e.decay;
        return e.sustain;
    };
    if (t < gate) return held(t);
    const double release = std::max(e.release, kMinRelease);
    return std::max(0.0, held(gate) * (1.0 - (t - gate) / release));
}

// The PolyBLEP correction that takes the alias-producing corner off a step at phase 0, for a
// phase increment of dt: square and saw stay soft at the low sample rate of the clips.
double Blep(double phase, double dt) {
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - dt) {
        const double x = (phase - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

class Oscillator {
public:
    Oscillator(Wave wave, std::uint32_t seed) : wave_(wave), seed_(seed) {}

    // One sample at frequency f for a phase step of f / rate; phase starts at 0.
    double Next(double f, double rate) {
        const double dt = std::min(f / rate, 0.5);
        double out = 0;
        switch (wave_) {
            case Wave::Sine:
                out = std::sin(2.0 * std::numbers::pi * phase_);
                break;
            case Wave::Square:
                out = (phase_ < 0.5 ? 1.0 : -1.0) + Blep(phase_, dt) - Blep(std::fmod(phase_ + 0.5, 1.0), dt);
                break;
            case Wave::Triangle:
                out = phase_ < 0.25 ? 4.0 * phase_ : phase_ < 0.75 ? 2.0 - 4.0 * phase_ : 4.0 * phase_ - 4.0;
                break;
            case Wave::Saw: {
                const double p = std::fmod(phase_ + 0.5, 1.0);  // starts at 0, not at the jump
                out = 2.0 * p - 1.0 - Blep(p, dt);
                break;
            }
            case Wave::Noise: {
                // Sample-and-hold noise, a new value twice a cycle: higher notes sound brighter.
                const auto hold = static_cast<std::int64_t>(std::floor(cycles_ * 2.0));
                if (hold != lastHold_) {
                    lastHold_ = hold;
                    seed_ = seed_ * 1664525u + 1013904223u;
                    held_ = static_cast<double>(seed_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
                }
                out = held_;
                break;
            }
        }
        cycles_ += f / rate;
        phase_ = cycles_ - std::floor(cycles_);
        return out;
    }

private:
    Wave wave_;
    std::uint32_t seed_;
    double cycles_ = 0;  // whole cycles since the note began
    double phase_ = 0;   // within the current cycle
    std::int64_t lastHold_ = -1;
    double held_ = 0;
};

}  // namespace

Rendered Render(const Clip& clip) {
    const double rate = clip.sampleRate;
    const double secondsPerBeat = 60.0 / clip.tempo;
    double beats = clip.beats;
    if (beats <= 0)
        for (const Voice& v : clip.voices) {
            double total = 0;
            for (const Note& n : v.notes) total += n.beats;
            beats = std::max(beats, total);
        }
    const auto length = static_cast<std::size_t>(std::llround(beats * secondsPerBeat * rate));

    // A clip too short to hold a sample cannot wrap its tails.
    const bool wrap = clip.loop && length > 0;
    std::vector<double> mix(length, 0.0);
    std::uint32_t seed = 0x9e3779b9u;
    for (const Voice& voice : clip.voices) {
        std::vector<double> buffer(length, 0.0);
        const double release = std::max(voice.envelope.release, kMinRelease);
        double start = 0;  // seconds
        for (const Note& note : voice.notes) {
            const double gate = note.beats * secondsPerBeat * voice.gate;
            const auto first = static_cast<std::size_t>(std::llround(start * rate));
            const auto count = static_cast<std::size_t>(std::ceil((gate + release) * rate));
            for (const Note::Pitch& pitch : note.pitches) {
                Oscillator osc(voice.wave, seed += 0x6d2b79f5u);
                for (std::size_t i = 0; i < count; ++i) {
                    const double t = static_cast<double>(i) / rate;
                    // Glides are exponential, so they move evenly in pitch.
                    const double f = pitch.from * std::pow(pitch.to / pitch.from, std::min(1.0, t / gate));
                    double sample = osc.Next(f, rate) * EnvelopeLevel(voice.envelope, t, gate);
                    std::size_t at = first + i;
                    if (wrap) {
                        at %= length;
                    } else if (at >= buffer.size()) {
                        buffer.resize(at + 1, 0.0);
                    }
                    buffer[at] += sample;
                }
            }
            start += note.beats * secondsPerBeat;
        }
        if (voice.lowpass > 0 && !buffer.empty()) {
            // One-pole low-pass. A loop is filtered twice round, so the filter enters the
            // second pass in the state the end of the clip leaves it, and the seam is smooth.
            const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * voice.lowpass / rate);
            double y = 0;
            for (int pass = wrap ? 0 : 1; pass < 2; ++pass)
                for (double& x : buffer) {
                    y += a * (x - y);
                    if (pass == 1) x = y;
                }
        }
        if (buffer.size() > mix.size()) mix.resize(buffer.size(), 0.0);
        for (std::size_t i = 0; i < buffer.size(); ++i) mix[i] += buffer[i] * voice.volume;
    }

    Rendered out;
    out.samples.reserve(mix.size());
    for (double x : mix) {
        x *= clip.master;
        out.peak = std::max(out.peak, std::abs(x));
        out.samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)));
    }
    return out;
}

}  // namespace clipgen
