// SubtitleDataPlayable: one subtitle line with its colour, the behaviour of a subtitle clip.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/timeline/CustomTrack.h"

struct SubtitleDataPlayable : engine::ClipBehaviour {
    std::string text = "A Subtitle";
    // The line's id in the language tables; `text` is its English.
    std::string textId;
    // The line's colour; its alpha is the opacity the line reaches at full clip weight.
    engine::Color color{1, 1, 1, 1};

    static void Reflect(engine::RecordBuilder<SubtitleDataPlayable>& r);
};
