// A track of a timeline asset: its name (the stream name it is bound by), its kind, its clips and
// its signal emitters.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/RawValue.h"
#include "platform/engine/detail/Codec.h"
#include "platform/timeline/CustomTrack.h"
#include "platform/timeline/TimelineClip.h"

namespace engine {

enum class TrackKind { Activation, Animation, Audio, Signal, Control, Custom };

// A signal emitter: at `time` the director calls `operation` on every component of the track's
// bound object that has it, with `argument` read as that operation's parameter (null for an
// operation without one, or for an absent object or asset).
struct SignalMarker {
    double time = 0;
    std::string operation;
    RawValue argument;

    static void Reflect(RecordBuilder<SignalMarker>& r);
};

struct TimelineTrack {
    std::string name;
    TrackKind kind = TrackKind::Activation;
    // The kind as written: "Activation", ... or the name of a registered custom kind.
    std::string kindName = "Activation";
    const CustomTrackType* custom = nullptr;  // set for TrackKind::Custom
    std::vector<TimelineClip> clips;
    std::vector<SignalMarker> markers;

    // The end of the last clip or emitter; 0 for an empty track.
    double End() const;
};

// Reads {"name", "kind", "clips", "markers"}; clips may only carry the fields of their kind, so
// a misplaced field is refused by name rather than ignored.
template <>
struct Codec<TimelineTrack> {
    static bool Read(const DataValue& j, TimelineTrack& out, ReadContext& ctx);
    static void Write(const TimelineTrack& track, ValueWriter& w);
};

}  // namespace engine
