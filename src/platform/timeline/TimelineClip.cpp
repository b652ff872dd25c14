/*
 * Declares the JSON fields of clips and keyframes and does the arithmetic on them: how strongly a
 * clip counts at a moment, and what value its keys give. CheckKeys runs while data is read, and
 * SampleKeys relies on the order it enforces because it searches by bisection. ClipWeight takes
 * timeline time, whereas SampleKeys takes time from the clip's start.
 */
#include "platform/timeline/TimelineClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Vector3Key::Reflect(RecordBuilder<Vector3Key>& r) {
    r.Field("time", &Vector3Key::time);
    r.Field("value", &Vector3Key::value);
}

// An empty list passes, and so do equal times, which make the value jump.
bool CheckKeys(const char* what, const std::vector<Vector3Key>& keys, ReadContext& ctx) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        PathScope s(ctx, std::string(what) + "[" + std::to_string(i) + "]");
        if (!std::isfinite(keys[i].time) || keys[i].time < 0) return ctx.Fail("a key's time is 0 or more");
        if (i > 0 && keys[i].time < keys[i - 1].time) return ctx.Fail("keys go in time order");
    }
    return true;
}

void TimelineClip::Reflect(RecordBuilder<TimelineClip>& r) {
    r.Field("start", &TimelineClip::start);
    r.Field("duration", &TimelineClip::duration);
    r.Field("easeIn", &TimelineClip::easeIn);
    r.Field("easeOut", &TimelineClip::easeOut);
    r.Field("displayName", &TimelineClip::displayName);
    r.Field("position", &TimelineClip::position);
    r.Field("rotation", &TimelineClip::rotation);
    r.Field("scale", &TimelineClip::scale);
    r.Field("clip", &TimelineClip::clip);
    r.Field("volume", &TimelineClip::volume);
    r.Field("sourceGameObject", &TimelineClip::sourceGameObject);
    r.Field("data", &TimelineClip::data);
}

float ClipWeight(const TimelineClip& clip, double t) {
    if (!clip.Contains(t)) return 0.0f;
    // The lower ramp wins: with start 0, duration 2 and both eases 0.25, t = 0.125 gives 0.5.
    double w = 1.0;
    if (clip.easeIn > 0) w = std::min(w, (t - clip.start) / clip.easeIn);
    if (clip.easeOut > 0) w = std::min(w, (clip.end() - t) / clip.easeOut);
    return Clamp01(static_cast<float>(w));
}

Vector3 SampleKeys(const std::vector<Vector3Key>& keys, double t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // t is strictly between the first and last times here, so both neighbours exist. Keys at 0 and
    // 2 with t = 0.5 give f = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](double v, const Vector3Key& k) { return v < k.time; });
    auto prev = next - 1;
    double span = next->time - prev->time;
    float f = span > 0 ? static_cast<float>((t - prev->time) / span) : 1.0f;
    return Vector3::Lerp(prev->value, next->value, f);
}

}  // namespace engine
