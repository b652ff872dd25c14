// The software mixer: the one engine system that plays every audio source. It mixes the sources'
// voices into interleaved stereo 16-bit frames for the output device.
//
// Playback runs on real time, not game time: a device consumes samples at its own pace whatever
// the time scale, so music goes on while the game is paused with a time scale of 0. Positions move
// only as the device consumes frames (Mix or Advance); the null device consumes the frame's
// unscaled seconds.
//
// Threads: Mix and Advance may be called from the device's thread. Everything else, and every
// AudioSource and AudioListener call, belongs to the main thread. The per-frame step (EndOfFrame)
// copies each source's volume, mute and loop settings to its voices, pumps the device, then
// reports ended clips back to the sources, so isPlaying and time change only once a frame. Play,
// Stop, Pause and PlayOneShot reach the voices at once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/Object.h"

namespace engine {

class AudioListener;
class AudioSource;
class Engine;

class AudioMixer final : public EngineSystem {
public:
    static constexpr int kOutputChannels = 2;
    // One-shots overlapping on one source beyond this drop the oldest, so a held-down button
    // cannot pile up voices without bound.
    static constexpr std::size_t kMaxOneShotsPerSource = 16;

    explicit AudioMixer(std::unique_ptr<AudioDevice> device);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Any thread. Writes `frames` interleaved stereo frames at `sampleRate` Hz to `out` and moves
    // playback on by them. Silence, with playback still moving, while no listener is heard.
    void Mix(std::int16_t* out, int frames, int sampleRate);
    // Any thread. Moves playback on by `frames` at `sampleRate` Hz without rendering.
    void Advance(std::int64_t frames, int sampleRate);

    // Whether an active and enabled AudioListener was found at the last step.
    bool listenerHeard() const;
    AudioDevice& device() { return *device_; }

    void EndOfFrame() override;

private:
    friend class AudioSource;

    // A clip being played. The position is exact: `frame` whole source frames plus
    // `fraction / outRate` of one, so resampling never drifts and a clip ends on the exact frame.
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        std::int64_t frame = 0;
        std::int64_t fraction = 0;
        int outRate = 0;
        float scale = 1;  // one-shot volume scale
        bool active = false;
    };
    struct Channel {
        Voice main;
        std::vector<Voice> oneShots;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool paused = false;
    };

    // Called by AudioSource on the main thread.
    void Start(AudioSource& source);
    void StopAll(AudioSource& source);
    // Returns whether the main clip is (still) playing.
    bool SetPaused(AudioSource& source, bool paused);
    void AddOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale);
    void Forget(AudioSource& source);

    static void SyncSettings(const AudioSource& source, Channel& channel);
    // Caller holds the mutex.
    void RenderLocked(std::int16_t* out, std::int64_t frames, int sampleRate);
    bool FindListener();

    mutable std::mutex mutex_;
    std::unordered_map<AudioSource*, Channel> channels_;  // guarded by mutex_
    bool heard_ = false;                                  // guarded by mutex_
    Ref<AudioListener> listener_;                         // main thread
    // Declared last, so it is destroyed first and its thread stops before the state it mixes.
    std::unique_ptr<AudioDevice> device_;
};

// Adds the mixer to the engine with this device (the null device when none is given) and returns
// it. Audio is installed explicitly, once, before the first scene: a mixer added on first use could
// be added while the engine is stepping its systems. Until it is installed, sources log one line
// per call and stay silent. A second call keeps the first mixer and logs one line.
AudioMixer& InstallAudio(Engine& engine, std::unique_ptr<AudioDevice> device = nullptr);

}  // namespace engine
