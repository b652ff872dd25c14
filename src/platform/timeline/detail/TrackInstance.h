// The state one track keeps during a play: which clips the time is on, the behaviours and mixer of
// a custom track, and which emitters have fired.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/timeline/CustomTrack.h"
#include "platform/timeline/TimelineAsset.h"
#include "platform/timeline/TimelineTrack.h"

namespace engine {

class GameObject;
class PlayableDirector;

namespace detail {

// Whether the step that is running may go on: its director still exists and its play has not
// changed course (paused, stopped, replayed, moved) under a handler.
class StepGuard {
public:
    explicit StepGuard(PlayableDirector& director);
    PlayableDirector* Holds() const;

private:
    Ref<PlayableDirector> director_;
    std::uint64_t course_;
};

class TrackInstance {
public:
    // `track` belongs to the director's asset, which the director keeps alive for the play.
    // Emitters before `startTime` count as passed.
    TrackInstance(const TimelineTrack& track, double startTime);

    const TimelineTrack& track() const { return track_; }
    std::vector<bool>& fired() { return fired_; }

    // Applies time `t`. Calls out (SetActive, the audio sink, behaviours, the mixer), so the
    // caller re-checks the director after it.
    // Returns false as soon as the guard no longer holds.
    bool Evaluate(double t, const StepGuard& guard, const Ref<GameObject>& binding);
    // Leaves every clip the time is on, as a pause or stop does; the next Evaluate enters them
    // again.
    void Leave(const Ref<GameObject>& binding);

private:
    void EvaluateAnimation(double t, GameObject* target) const;
    bool EvaluateControl(double t, const StepGuard& guard);
    bool EvaluateAudio(double t, const StepGuard& guard, const Ref<GameObject>& binding);
    bool EvaluateCustom(double t, const StepGuard& guard, const Ref<GameObject>& binding);

    const TimelineTrack& track_;
    std::vector<bool> active_;  // per clip
    std::vector<std::unique_ptr<ClipBehaviour>> behaviours_;
    std::unique_ptr<TrackMixer> mixer_;
    std::vector<MixerInput> inputs_;
    std::vector<bool> fired_;  // per emitter
};

// What one play holds: the asset (which the tracks' data belongs to) and one instance per track.
// Shared so that a step keeps it alive while a handler stops or destroys the director.
struct Graph {
    std::shared_ptr<TimelineAsset> asset;
    std::vector<TrackInstance> tracks;
};

}  // namespace detail
}  // namespace engine
