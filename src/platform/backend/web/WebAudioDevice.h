// Sound through the page's WebAudio: each frame the mixer's next samples are queued a little ahead
// of what the speakers play. Browsers start sound only after the player touches the page, so until
// then (and while the page is hidden, when the context is suspended) playback moves on with the
// frames' real time in silence, as the null device does, and playing states still end on time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

namespace engine::web {

class WebAudioDevice final : public AudioDevice {
public:
    WebAudioDevice();
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    void Open(AudioMixer& mixer) override;
    void Pump(double realSeconds) override;
    int sampleRate() const override { return rate_; }

private:
    int rate_;
    AudioMixer* mixer_ = nullptr;
    NullAudioDevice silent_;
    std::vector<std::int16_t> samples_;
};

}  // namespace engine::web
