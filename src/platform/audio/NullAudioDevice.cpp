/*
 * Turns elapsed real time into a running total of frames and advances the mixer by whatever part
 * it has not consumed yet.
 */
#include "platform/audio/NullAudioDevice.h"

#include <cmath>

#include "platform/audio/AudioMixer.h"

namespace engine {

void NullAudioDevice::Pump(double realSeconds) {
    if (!mixer_ || realSeconds <= 0) return;
    elapsedSeconds_ += realSeconds;
    const std::int64_t target = std::llround(elapsedSeconds_ * sampleRate_);
    if (target > framesConsumed_) mixer_->Advance(target - framesConsumed_, sampleRate_);
    framesConsumed_ = target;
}

}  // namespace engine
