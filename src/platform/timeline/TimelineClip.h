// A clip of a timeline track: a stretch of time with ease-in and ease-out ramps, and the data its
// track kind reads (keyframes, an audio path, an exposed reference name or a custom payload).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/RawValue.h"
#include "platform/engine/Reflection.h"

namespace engine {

struct Vector3Key {
    double time = 0;  // seconds from the clip's start
    Vector3 value{};

    static void Reflect(RecordBuilder<Vector3Key>& r);
};

struct TimelineClip {
    double start = 0;
    double duration = 1;
    double easeIn = 0;
    double easeOut = 0;
    // What the clip is called in the editor; the game's binder matches control clips by it.
    std::string displayName;

    // Animation: each list that has keys drives its part of the local transform. Rotation keys
    // are Euler degrees interpolated as angles, so a 0 to 360 turn spins once.
    std::vector<Vector3Key> position;
    std::vector<Vector3Key> rotation;
    std::vector<Vector3Key> scale;
    // Audio: the clip's resource path and volume.
    std::string clip;
    float volume = 1;
    // Control: the exposed reference name the director resolves to the object this clip drives.
    std::string sourceGameObject;
    // Custom track kinds: the payload, read by the kind's registered clip type.
    RawValue data = RawValue::EmptyObject();

    double end() const { return start + duration; }
    // Whether the clip covers `t`; both ends are included.
    bool Contains(double t) const { return t >= start && t <= end(); }

    static void Reflect(RecordBuilder<TimelineClip>& r);
};

// The clip's input weight at timeline time `t`: 0 outside [start, end]; rising linearly from 0 at
// start to 1 at start + easeIn; falling linearly from 1 at end - easeOut to 0 at end; 1 between.
// Without an ease-in the weight at start is 1, and without an ease-out the weight at end is 1.
float ClipWeight(const TimelineClip& clip, double t);

// Whether keys read from data can be sampled: times 0 or more and in order. The message names the
// list (`what`) and the key.
bool CheckKeys(const char* what, const std::vector<Vector3Key>& keys, ReadContext& ctx);

// Samples keys (sorted by time) at `t` seconds into the clip: the first value before the first
// key, the last after the last, linear in between. `keys` must not be empty.
Vector3 SampleKeys(const std::vector<Vector3Key>& keys, double t);

}  // namespace engine
