// Timeline: where a tween is at a given elapsed time, as a pure function of its settings.
#pragma once

#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

namespace engine::detail {

// Slack on every comparison of elapsed time with a boundary: frame steps summed in doubles fall a
// hair short of the decimal they add up to (sixty steps of 1/60 make 0.9999999999999999).
inline constexpr double kTimeSlack = 1e-9;

struct Timeline {
    double delay = 0;
    double duration = 0;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
};

struct Sample {
    enum class Phase { Waiting, Running, Finished };
    Phase phase = Phase::Waiting;
    // Eased share of the way from the start value (0) to the end value (1).
    float share = 0;
};

// elapsed counts from the moment the tween was made (or rewound), the delay included. A zero
// duration finishes as soon as the delay is over, endless or not.
Sample SampleAt(const Timeline& timeline, double elapsed);

// The share a tween ends on: the end, or the start after an even number of yoyo loops.
float FinalShare(const Timeline& timeline);

}  // namespace engine::detail
