// Timeline assets: the cutscene data a PlayableDirector plays, read from JSON, either inline in a
// director's "playableAsset" field or from assets/<path>.json when that field is a path text.
//
//   {
//     "duration": 4,                  optional; default: the end of the last clip or emitter
//     "tracks": [
//       {"name": "Pella", "kind": "Activation", "clips": [{"start": 0, "duration": 2}]},
//       {"name": "Pella", "kind": "Animation",
//        "clips": [{"start": 0, "duration": 2,
//                   "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [3, 0, 0]}],
//                   "rotation": [...], "scale": [...]}]},          Euler degrees for rotation
//       {"name": "Door", "kind": "Audio", "clips": [{"start": 1, "duration": 0.5, "clip": "Audio/Creak", "volume":
//       1}]},
//       {"name": "Level", "kind": "Signal",
//        "markers": [{"time": 1, "operation": "AddNonInteractableItemSignal", "argument": 2},
//                    {"time": 4, "operation": "OnLevelCompleteSignal"}]},
//       {"name": "Props", "kind": "Control",
//        "clips": [{"start": 0, "duration": 4, "displayName": "Corridor_TrashCan", "sourceGameObject": "trashCan"}]},
//       {"name": "Subtitles", "kind": "SubtitleTrack",
//        "clips": [{"start": 0, "duration": 2, "easeIn": 0.25, "easeOut": 0.25, "data": {"text": "Hi!"}}]}
//     ]
//   }
//
// Every clip has "start", "duration" (> 0), "easeIn", "easeOut" (together no longer than the clip)
// and "displayName"; the other clip fields belong to one kind each (position/rotation/scale:
// Animation; clip/volume: Audio; sourceGameObject: Control; data: custom kinds). Any track may
// carry "markers" (signal emitters aimed at its bound object); a Signal track carries only those.
// Unknown and misplaced fields are refused by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Result.h"
#include "platform/engine/detail/Codec.h"
#include "platform/timeline/TimelineTrack.h"

namespace engine {

// One output of an asset: a track and the stream name it is bound by (the track's name).
struct PlayableBinding {
    std::string streamName;
    const TimelineTrack* sourceObject = nullptr;
};

class TimelineAsset : public Asset {
public:
    static Result<std::shared_ptr<TimelineAsset>> LoadAsset(const AssetSource& source);
    // `where` names the source in messages.
    static Result<std::shared_ptr<TimelineAsset>> FromData(const DataValue& value, const std::string& where);
    // From the JSON library's document (`Document` is engine::Json, detail/Json.h, the one kind
    // instantiated): so that this header needs no part of the library.
    template <class Document>
    static Result<std::shared_ptr<TimelineAsset>> FromJson(const Document& json, const std::string& where);

    const std::vector<TimelineTrack>& tracks() const { return tracks_; }
    double duration() const { return duration_; }
    // One output per track, in track order.
    std::vector<PlayableBinding> outputs() const;

private:
    friend struct Codec<TimelineAsset>;
    std::vector<TimelineTrack> tracks_;
    double duration_ = 0;
};

template <>
struct Codec<TimelineAsset> {
    static bool Read(const DataValue& j, TimelineAsset& out, ReadContext& ctx);
    static void Write(const TimelineAsset& asset, ValueWriter& w);
};

// A director's asset field: an inline asset object, a resource path, or null.
template <>
struct Codec<std::shared_ptr<TimelineAsset>> {
    static bool Read(const DataValue& j, std::shared_ptr<TimelineAsset>& out, ReadContext& ctx);
    static void Write(const std::shared_ptr<TimelineAsset>& asset, ValueWriter& w);
};

}  // namespace engine
