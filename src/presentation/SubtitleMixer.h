// SubtitleMixer: works out, for each evaluated frame, which subtitle line shows and how opaque it
// is, and hands both to the TimelineTextTypeWriter the track is bound to.
//
// Only inputs that are playing and at weight 0.5 or more count. Each adds (w - 0.5) * 2 times its
// alpha to the opacity; the last one in input order that is above 0.5 gives the text and the red,
// green and blue. Two clips cross-fading therefore meet at zero opacity at the middle of their
// overlap, where the text switches. With no input counting, the text is empty and transparent.
#pragma once

#include <span>

#include "platform/timeline/CustomTrack.h"

class SubtitleMixer final : public engine::TrackMixer {
public:
    // Does nothing when `binding` is null or carries no TimelineTextTypeWriter; inputs whose
    // behaviour is not a SubtitleDataPlayable are skipped.
    void ProcessFrame(std::span<const engine::MixerInput> inputs, engine::GameObject* binding) override;
};
