// SubtitleTrack: the timeline track kind "SubtitleTrack". Its clips are SubtitleData clips and its
// mixer is a SubtitleMixer; bind the track to an object carrying a TimelineTextTypeWriter.
//
//   {"name": "Subtitles", "kind": "SubtitleTrack",
//    "clips": [{"start": 0, "duration": 2, "easeIn": 0.25, "easeOut": 0.25,
//               "data": {"text": "Hi!", "color": [1, 1, 1, 1]}}]}
//
// The kind registers itself with the timeline facility when the program starts.
#pragma once

#include <memory>

#include "platform/timeline/CustomTrack.h"

class SubtitleTrack {
public:
    static constexpr const char* kKindName = "SubtitleTrack";

    // The mixer of one track instance; it takes its inputs, one per clip, from the director each
    // frame, so the count needs no storage.
    static std::unique_ptr<engine::TrackMixer> CreateTrackMixer(int inputCount);
    // What the timeline facility is told about the kind.
    static engine::CustomTrackType TrackType();
};
