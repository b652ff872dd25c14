// Audio output devices: where the mixer's sound goes. A sound card's device pulls frames from the
// mixer on its own thread; the null device only moves playback on with the frames.
#pragma once

namespace engine {

class AudioMixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Called once, when the mixer takes ownership of the device. The mixer outlives the device:
    // it destroys the device before any of its own state, so a device thread may call
    // AudioMixer::Mix from here until the device's destructor has returned.
    virtual void Open(AudioMixer& mixer) = 0;
    // Main thread, once a frame, with the frame's real (unscaled) seconds. A device that pulls on
    // its own thread has nothing to do here.
    virtual void Pump(double realSeconds) = 0;
    // The rate the device consumes frames at, in Hz.
    virtual int sampleRate() const = 0;
};

}  // namespace engine
