/*
 * Holds the checks and the arithmetic behind timeline clips. CheckKeys establishes the time order
 * that SampleKeys depends on for its binary search, while ClipWeight works from the clip's timing
 * alone.
 */
#include "platform/timeline/TimelineClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Vector3Key::Reflect(RecordBuilder<Vector3Key>& r) {
    r.Field(PELLA_FIELD(Vector3Key, time));
    r.Field(PELLA_FIELD(Vector3Key, value));
}

// An empty list passes, and so do keys with equal times; the finite test also refuses NaN, which
// would slip past both comparisons.
bool CheckKeys(const char* what, const std::vector<Vector3Key>& keys, ReadContext& ctx) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        PathScope s(ctx, std::string(what) + "[" + std::to_string(i) + "]");
        if (!std::isfinite(keys[i].time) || keys[i].time < 0) return ctx.Fail("a key's time is 0 or more");
        if (i > 0 && keys[i].time < keys[i - 1].time) return ctx.Fail("keys go in time order");
    }
    return true;
}

void TimelineClip::Reflect(RecordBuilder<TimelineClip>& r) {
    r.Field(PELLA_FIELD(TimelineClip, start));
    r.Field(PELLA_FIELD(TimelineClip, duration));
    r.Field(PELLA_FIELD(TimelineClip, easeIn));
    r.Field(PELLA_FIELD(TimelineClip, easeOut));
    r.Field(PELLA_FIELD(TimelineClip, displayName));
    r.Field(PELLA_FIELD(TimelineClip, position));
    r.Field(PELLA_FIELD(TimelineClip, rotation));
    r.Field(PELLA_FIELD(TimelineClip, scale));
    r.Field(PELLA_FIELD(TimelineClip, clip));
    r.Field(PELLA_FIELD(TimelineClip, volume));
    r.Field(PELLA_FIELD(TimelineClip, sourceGameObject));
    r.Field(PELLA_FIELD(TimelineClip, data));
}

// The smaller ramp wins. With start 2, duration 4, easeIn 1 and easeOut 2, t = 2.25 gives 0.25 and
// t = 5 gives (6 - 5) / 2 = 0.5.
float ClipWeight(const TimelineClip& clip, double t) {
    if (!clip.Contains(t)) return 0.0f;
    double w = 1.0;
    if (clip.easeIn > 0) w = std::min(w, (t - clip.start) / clip.easeIn);
    if (clip.easeOut > 0) w = std::min(w, (clip.end() - t) / clip.easeOut);
    return Clamp01(static_cast<float>(w));
}

Vector3 SampleKeys(const std::vector<Vector3Key>& keys, double t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The returns above leave t strictly between the first and last times, so both neighbours
    // exist. Keys at 0 and 2 sampled at 0.5 give f = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Vector3Key& k) { return v < k.time; });
    auto prev = next - 1;
    double span = next->time - prev->time;
    float f = span > 0 ? static_cast<float>((t - prev->time) / span) : 1.0f;
    return Vector3::Lerp(prev->value, next->value, f);
}

}  // namespace engine
