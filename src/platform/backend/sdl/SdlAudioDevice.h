// The sound card through SDL: SDL's audio thread pulls interleaved stereo 16-bit frames from the
// mixer as it needs them. Without a usable sound card it says so once and moves playback on with
// the frames' real time instead, as the null device does, so playing states still end on time.
#pragma once

#include <cstdint>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

namespace engine::sdl {

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(int requestedRate = 48000) : requestedRate_(requestedRate), fallback_(requestedRate) {}
    // Closes the device, which waits for a running callback to return.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    void Open(AudioMixer& mixer) override;
    void Pump(double realSeconds) override;
    int sampleRate() const override { return device_ ? obtainedRate_ : fallback_.sampleRate(); }
    // Whether a sound card is playing (false: the silent fallback is in use).
    bool playing() const { return device_ != 0; }

private:
    static void Callback(void* self, std::uint8_t* stream, int length);

    int requestedRate_;
    int obtainedRate_ = 0;
    std::uint32_t device_ = 0;
    bool audioStarted_ = false;
    AudioMixer* mixer_ = nullptr;
    NullAudioDevice fallback_;
};

}  // namespace engine::sdl
