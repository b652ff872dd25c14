/*
 * Describes a track kind to the timeline as three callbacks, which check a clip's data, build its
 * behaviour and make the mixer, and registers it during static initialisation.
 */
#include "presentation/SubtitleTrack.h"

#include "platform/engine/Reflection.h"
#include "presentation/SubtitleData.h"
#include "presentation/SubtitleMixer.h"

using namespace engine;

std::unique_ptr<TrackMixer> SubtitleTrack::CreateTrackMixer(int /*inputCount*/) {
    return std::make_unique<SubtitleMixer>();
}

CustomTrackType SubtitleTrack::TrackType() {
    CustomTrackType type;
    type.name = kKindName;
    // Decodes into a throwaway object, since only the success of the read is returned.
    type.checkClip = [](const DataValue& data, ReadContext& ctx) {
        SubtitleData scratch;
        return SubtitleData::Read(data, scratch, ctx);
    };
    type.createClip = [](const DataValue& data) -> std::unique_ptr<ClipBehaviour> {
        // The data passed checkClip when the asset loaded.
        SubtitleData asset;
        PlainReadContext ctx;
        SubtitleData::Read(data, asset, ctx);
        return asset.CreatePlayable();
    };
    type.createMixer = &SubtitleTrack::CreateTrackMixer;
    return type;
}

namespace {
// The comma operator yields true after the call, which lets Register run as a variable's
// initialiser.
[[maybe_unused]] const bool registered = (CustomTrackRegistry::Get().Register(SubtitleTrack::TrackType()), true);
}  // namespace
