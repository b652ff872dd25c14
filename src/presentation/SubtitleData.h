// SubtitleData: the clip asset of a subtitle track. Its template is read from the clip's "data"
// object, {"text": ..., "color": [r, g, b, a]}, either field optional.
//
// Clips of the engine's timelines always blend: overlapping clips and their ease ramps are what
// the mixer's weights come from. A clip contributes nothing outside its own time range.
#pragma once

#include <memory>

#include "platform/engine/Reflection.h"
#include "presentation/SubtitleDataPlayable.h"

struct SubtitleData {
    SubtitleDataPlayable subtitleData;

    // Reads a clip's data into `out.subtitleData`; fields not given keep their defaults.
    static bool Read(const engine::DataValue& data, SubtitleData& out, engine::ReadContext& ctx);
    // The behaviour of one clip instance: its own copy of the template, so instances never share
    // state with each other or with the asset.
    std::unique_ptr<engine::ClipBehaviour> CreatePlayable() const;
};
