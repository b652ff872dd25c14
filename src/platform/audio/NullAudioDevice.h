// The headless audio device: consumes exactly the frame's real time of audio from the mixer and
// throws it away, so playback ends and loops as it would on a sound card, and nothing is heard.
#pragma once

#include <cstdint>

#include "platform/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int sampleRate = 48000) : sampleRate_(sampleRate) {}

    void Open(AudioMixer& mixer) override { mixer_ = &mixer; }
    void Pump(double realSeconds) override;
    int sampleRate() const override { return sampleRate_; }

private:
    AudioMixer* mixer_ = nullptr;
    int sampleRate_;
    // Frames are counted from the total time, not per frame, so rounding never accumulates:
    // sixty frames of 1/60 s are exactly one second of samples.
    double elapsedSeconds_ = 0;
    std::int64_t framesConsumed_ = 0;
};

}  // namespace engine
