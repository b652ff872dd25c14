/*
 * Turns elapsed time into a phase and an eased share with no stored state, so samples can be taken
 * in any order.
 */
#include "platform/tween/detail/Timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::detail {

float FinalShare(const Timeline& timeline) {
    // Two yoyo loops end on 0, three on 1; an endless count of -1 also gives 1.
    const bool backAtStart = timeline.loopType == LoopType::Yoyo && timeline.loops > 0 && timeline.loops % 2 == 0;
    return backAtStart ? 0.0f : 1.0f;
}

Sample SampleAt(const Timeline& timeline, double elapsed) {
    const double local = elapsed - timeline.delay;
    if (local < -kTimeSlack) return {Sample::Phase::Waiting, 0};

    const double duration = timeline.duration;
    const bool endless = timeline.loops < 0;
    // Catching a zero duration here keeps the divisions below from dividing by zero.
    if (duration <= 0 || (!endless && local >= timeline.loops * duration - kTimeSlack))
        return {Sample::Phase::Finished, FinalShare(timeline)};

    // With duration 1 and several loops, local 0.9999999999999999 already counts as loop 1; the
    // clamp then lifts its slightly negative progress to 0.
    const double loop = std::floor((std::max(local, 0.0) + kTimeSlack) / duration);
    double progress = std::clamp((local - loop * duration) / duration, 0.0, 1.0);
    // Odd loops of a yoyo run backwards.
    if (timeline.loopType == LoopType::Yoyo && (static_cast<std::int64_t>(loop) & 1) != 0) progress = 1 - progress;
    return {Sample::Phase::Running, EaseValue(timeline.ease, static_cast<float>(progress))};
}

}  // namespace engine::detail
