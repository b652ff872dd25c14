/*
 * Reads and writes the tracks of a timeline, with their clips and signal markers. A track's kind
 * is settled first, because it decides which clip fields are allowed and which checks a clip must
 * pass. Reading and writing share one table of fields per kind, so what is written for a track
 * uses only field names that reading accepts for it.
 */
#include "platform/timeline/TimelineTrack.h"

#include <algorithm>
#include <initializer_list>

#include "platform/engine/Resources.h"

namespace engine {

namespace {

struct KindEntry {
    const char* name;
    TrackKind kind;
};
// Names match exactly, including case. A name that is not in this table is looked up among the
// registered custom kinds.
constexpr KindEntry kKinds[] = {{"Activation", TrackKind::Activation},
                                {"Animation", TrackKind::Animation},
                                {"Audio", TrackKind::Audio},
                                {"Signal", TrackKind::Signal},
                                {"Control", TrackKind::Control}};

// The clip fields each kind reads, beyond the timing every clip has.
std::initializer_list<const char*> KindClipFields(TrackKind kind) {
    // These lists are static because an initializer_list does not own its elements: returning an
    // automatic one would leave the caller with a dangling array.
    static constexpr std::initializer_list<const char*> kAnimation = {"position", "rotation", "scale"};
    static constexpr std::initializer_list<const char*> kAudio = {"clip", "volume"};
    static constexpr std::initializer_list<const char*> kControl = {"sourceGameObject"};
    static constexpr std::initializer_list<const char*> kCustom = {"data"};
    switch (kind) {
        case TrackKind::Animation:
            return kAnimation;
        case TrackKind::Audio:
            return kAudio;
        case TrackKind::Control:
            return kControl;
        case TrackKind::Custom:
            return kCustom;
        // These kinds read nothing beyond the common timing fields, so they get the empty list.
        case TrackKind::Activation:
        case TrackKind::Signal:
            break;
    }
    return {};
}

// Decides both what ReadClip accepts and what the track's Write emits; a new clip field has to be
// listed here or in KindClipFields to be read or written.
bool IsClipField(TrackKind kind, std::string_view key) {
    for (const char* k : {"start", "duration", "easeIn", "easeOut", "displayName"})
        if (key == k) return true;
    for (const char* k : KindClipFields(kind))
        if (key == k) return true;
    return false;
}

// Adds the field to the context's path just for this message, for checks that run after the whole
// clip has been read.
bool FailAt(ReadContext& ctx, const char* field, const std::string& message) {
    PathScope s(ctx, field);
    return ctx.Fail(message);
}

// Needs the track's kind, kindName and, for a custom kind, `custom` to be set already.
bool ReadClip(const DataValue& j, const TimelineTrack& track, TimelineClip& clip, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, found " + JsonKindName(j));
    // Runs before the record is read because TimelineClip holds the fields of all kinds: "volume"
    // on an Animation clip would otherwise be a known field there.
    for (const auto& [key, value] : j.items()) {
        if (!IsClipField(track.kind, key)) {
            PathScope s(ctx, key);
            return ctx.Fail("unknown field \"" + std::string(key) + "\" for a clip of kind " + track.kindName);
        }
    }
    if (!Codec<TimelineClip>::Read(j, clip, ctx)) return false;
    if (clip.start < 0) return FailAt(ctx, "start", "a clip starts at 0 or later");
    if (clip.duration <= 0) return FailAt(ctx, "duration", "a clip lasts longer than 0");
    if (clip.easeIn < 0 || clip.easeOut < 0) return ctx.Fail("ease durations are 0 or more");
    // The ramps may meet but not overlap: in a clip of 2 seconds, 1 and 1 pass, while 1.25 and 1
    // make 2.25 and fail.
    if (clip.easeIn + clip.easeOut > clip.duration) return ctx.Fail("easeIn + easeOut is longer than the clip");
    switch (track.kind) {
        case TrackKind::Animation:
            if (!CheckKeys("position", clip.position, ctx) || !CheckKeys("rotation", clip.rotation, ctx) ||
                !CheckKeys("scale", clip.scale, ctx))
                return false;
            break;
        case TrackKind::Audio:
            if (!ResourceCache::IsSafeResourcePath(clip.clip)) {
                PathScope s(ctx, "clip");
                return ctx.Fail("needs the resource path of an audio clip, found \"" + clip.clip + "\"");
            }
            if (clip.volume < 0 || clip.volume > 1) return FailAt(ctx, "volume", "a volume is 0..1");
            break;
        case TrackKind::Control:
            if (clip.sourceGameObject.empty())
                return FailAt(ctx, "sourceGameObject", "needs the name of an exposed reference");
            break;
        // The payload is checked while loading, by the registered kind itself. A clip without
        // "data" is checked too, with the empty object that is the field's default.
        case TrackKind::Custom: {
            PathScope s(ctx, "data");
            if (!track.custom->checkClip(clip.data.value(), ctx)) return false;
            break;
        }
        case TrackKind::Activation:
        case TrackKind::Signal:
            break;
    }
    return true;
}

}  // namespace

void SignalMarker::Reflect(RecordBuilder<SignalMarker>& r) {
    r.Field(PELLA_FIELD(SignalMarker, time));
    r.Field(PELLA_FIELD(SignalMarker, operation));
    r.Field(PELLA_FIELD(SignalMarker, argument));
}

double TimelineTrack::End() const {
    double end = 0;
    for (const auto& c : clips) end = std::max(end, c.end());
    for (const auto& m : markers) end = std::max(end, m.time);
    return end;
}

// Builds a local track and moves it to `out` at the end, so a failure midway leaves `out`
// unchanged. The kind is resolved before the clips, whatever the order of the fields in the data.
bool Codec<TimelineTrack>::Read(const DataValue& j, TimelineTrack& out, ReadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object, found " + JsonKindName(j));
    for (const auto& [key, value] : j.items()) {
        if (key != "name" && key != "kind" && key != "clips" && key != "markers") {
            PathScope s(ctx, key);
            return ctx.Fail("unknown field \"" + std::string(key) + "\" for a track");
        }
    }
    TimelineTrack track;
    if (j.contains("name")) {
        PathScope s(ctx, "name");
        if (!Codec<std::string>::Read(j["name"], track.name, ctx)) return false;
    }
    {
        // Opened before the presence test so that a missing kind is also reported under "kind".
        PathScope s(ctx, "kind");
        if (!j.contains("kind")) return ctx.Fail("a track needs a \"kind\"");
        if (!Codec<std::string>::Read(j["kind"], track.kindName, ctx)) return false;
        auto builtIn = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const KindEntry& k) { return track.kindName == k.name; });
        // Built-in names are tried first, so a custom kind registered under one of them is not
        // reached from here.
        if (builtIn != std::end(kKinds)) {
            track.kind = builtIn->kind;
        } else if ((track.custom = CustomTrackRegistry::Get().Find(track.kindName))) {
            track.kind = TrackKind::Custom;
        } else {
            return ctx.Fail("unknown track kind \"" + track.kindName +
                            "\" (Activation, Animation, Audio, Signal, Control or a registered custom kind)");
        }
    }
    if (j.contains("clips")) {
        PathScope s(ctx, "clips");
        const DataValue& list = j["clips"];
        if (!list.is_array()) return ctx.Fail("expected a list, found " + JsonKindName(list));
        // An empty list is let through, which matters because Write emits "clips" for every track,
        // Signal ones included.
        if (track.kind == TrackKind::Signal && list.size() > 0)
            return ctx.Fail("a Signal track has no clips; its emitters go in \"markers\"");
        // Sized up front so that each clip is read straight into its slot, starting from
        // TimelineClip's defaults.
        track.clips.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            PathScope cs(ctx, "[" + std::to_string(i) + "]");
            if (!ReadClip(list[i], track, track.clips[i], ctx)) return false;
        }
    }
    if (j.contains("markers")) {
        PathScope s(ctx, "markers");
        if (!Codec<std::vector<SignalMarker>>::Read(j["markers"], track.markers, ctx)) return false;
        // The record codec has filled the markers by now; these are the rules on their values. A
        // time of 0 is allowed, and the operation has to be given since its text may not be empty.
        for (std::size_t i = 0; i < track.markers.size(); ++i) {
            PathScope ms(ctx, "[" + std::to_string(i) + "]");
            if (track.markers[i].time < 0) return ctx.Fail("an emitter's time is 0 or more");
            if (track.markers[i].operation.empty()) return ctx.Fail("an emitter needs an \"operation\"");
        }
    }
    out = std::move(track);
    return true;
}

void Codec<TimelineTrack>::Write(const TimelineTrack& track, ValueWriter& w) {
    w.BeginObject();
    w.Key("name");
    w.Text(track.name);
    w.Key("kind");
    // The name is written rather than the enum value, because TrackKind::Custom stands for every
    // registered kind and would not tell them apart.
    w.Text(track.kindName);
    w.Key("clips");
    w.BeginList();
    for (const auto& c : track.clips) {
        w.BeginObject();
        for (const auto& field : RecordFields<TimelineClip>()) {
            // Skips the fields of other kinds. Without this an Animation clip would be written
            // with "volume" and "data", and ReadClip would refuse it as having unknown fields.
            if (!IsClipField(track.kind, field.name)) continue;
            w.Key(field.name);
            field.write(c, w);
        }
        w.EndObject();
    }
    w.EndList();
    w.Key("markers");
    Codec<std::vector<SignalMarker>>::Write(track.markers, w);
    w.EndObject();
}

}  // namespace engine
