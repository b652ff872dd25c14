// PlayableDirector: the component that plays a timeline asset on the objects bound to its tracks.
//
//   director->SetGenericBinding("Pella", pella);      every track named "Pella"
//   director->SetReferenceValue("trashCan", bin);     what control clips naming "trashCan" drive
//   startedConnection_ = director->played().Connect(this, &Item::OnStarted);
//   director->Play();
//
// Time runs in game time: the TimelineSystem advances every playing director by the frame's
// scaled delta after behaviours' Update, routines and delayed calls, so a time scale of 0 holds
// it. A play begun during a frame is first evaluated at its current time without advancing, in
// the next timeline step. A director that is disabled or whose object is inactive holds its time.
//
// Evaluation of one step, at the new time t, in track order: activation, animation, audio,
// control and custom tracks apply what t implies; then the signal emitters that are due fire, in
// time order (ties: track order, then emitter order). A handler therefore sees the scene as the
// frame's tracks left it. An emitter is due once its time is at most t; it fires once per play,
// so a large step fires every emitter it crosses exactly once, an emitter at the very end fires,
// and pausing, resuming or moving `time` back never fires one again. Stop() ends the play; the
// next Play() starts a new one from `time` (0 unless set) in which every emitter at or after it
// fires again.
//
// At the end (time reaches duration): with wrap mode Hold the director stays playing at the end
// and keeps applying it; with None it applies the end once, then stops. Stopping restores
// nothing: objects keep what the last evaluation gave them.
//
// A handler (a signal, an OnEnable caused by an activation track, a mixer) may stop, pause,
// replay or destroy the director or its object: the step ends at once and touches nothing more.
//
// Level data: fields "playableAsset" (inline timeline object or resource path), "playOnAwake",
// "wrapMode" ("Hold" or "None"), "bindings" ([{"track": name, "object": id}]) and
// "exposedReferences" ([{"name": name, "object": id}]).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Signal.h"
#include "platform/timeline/TimelineAsset.h"

namespace engine {

namespace detail {
class StepGuard;
struct Graph;
}  // namespace detail

enum class PlayState { Paused, Playing };
enum class DirectorWrapMode { Hold, None };

template <>
struct EnumNames<DirectorWrapMode> {
    static constexpr std::pair<DirectorWrapMode, const char*> kValues[] = {{DirectorWrapMode::Hold, "Hold"},
                                                                           {DirectorWrapMode::None, "None"}};
};

// An authored track binding of a director: every track called `track` plays on `object`.
struct TrackBindingEntry {
    std::string track;
    Ref<GameObject> object;
    static void Reflect(RecordBuilder<TrackBindingEntry>& r);
};

struct ExposedReferenceEntry {
    std::string name;
    Ref<GameObject> object;
    static void Reflect(RecordBuilder<ExposedReferenceEntry>& r);
};

class PlayableDirector final : public Behaviour {
    PELLA_COMPONENT(PlayableDirector, Behaviour)

public:
    PlayableDirector();
    ~PlayableDirector() override;

    const std::shared_ptr<TimelineAsset>& playableAsset() const { return playableAsset_; }
    // Stops a play in progress; the track bindings start again from the authored ones.
    void SetPlayableAsset(std::shared_ptr<TimelineAsset> asset);

    // Starts a play when stopped, resumes when paused; nothing while playing. Emits
    // `played` whenever it moves to playing. Without an asset: one log line, nothing else.
    void Play();
    // Holds the time; clips are left (audio stops, custom clips hear OnBehaviourPause).
    void Pause();
    // Ends the play: time goes back to 0 and the director is paused. Restores nothing.
    void Stop();

    PlayState state() const { return playing_ ? PlayState::Playing : PlayState::Paused; }
    double time() const { return time_; }
    // Moves within the play, clamped to [0, duration]; applied at the next step.
    void SetTime(double seconds);
    // The asset's duration; 0 without an asset.
    double duration() const;
    DirectorWrapMode extrapolationMode() const { return wrapMode_; }
    void SetExtrapolationMode(DirectorWrapMode mode) { wrapMode_ = mode; }

    // Emitted with this director each time it moves to playing.
    Sink<PlayableDirector&> played() { return played_.sink(); }

    // Track bindings. By name: every track of the asset with that stream name; false when there
    // is none. By track: that track of this director's asset only.
    bool SetGenericBinding(std::string_view trackName, GameObject* object);
    bool SetGenericBinding(const TimelineTrack& track, GameObject* object);
    // The object bound to the first track of that name, or null.
    GameObject* GetGenericBinding(std::string_view trackName) const;
    GameObject* GetGenericBinding(const TimelineTrack& track) const;

    // Exposed references: the objects control clips drive, by the name in their sourceGameObject.
    void SetReferenceValue(std::string_view name, GameObject* object);
    GameObject* GetReferenceValue(std::string_view name) const;
    void ClearReferenceValue(std::string_view name);

    // Runs one timeline step (used by the TimelineSystem).
    void Step(double deltaTime);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class detail::StepGuard;

    Signal<PlayableDirector&> played_;

    // Applies time_ to every track and fires the due emitters; false when a handler ended the
    // step (the director may no longer exist).
    bool Evaluate();
    int TrackIndex(const TimelineTrack& track) const;
    void SyncBindings() const;

    std::shared_ptr<TimelineAsset> playableAsset_;
    bool playOnAwake_ = false;
    DirectorWrapMode wrapMode_ = DirectorWrapMode::None;
    std::vector<TrackBindingEntry> authoredBindings_;
    std::vector<ExposedReferenceEntry> exposedReferences_;

    // One per track of the asset; rebuilt from the authored bindings when the asset changes.
    mutable std::vector<Ref<GameObject>> bindings_;
    mutable const TimelineAsset* bindingsFor_ = nullptr;

    std::shared_ptr<detail::Graph> graph_;  // set from Play to Stop
    bool playing_ = false;
    bool evaluateInPlace_ = false;  // the next step evaluates time_ without advancing it
    double time_ = 0;
    // Changes whenever the play changes course (play, pause, stop, seek, asset); a step that
    // sees it change under a handler stops there.
    std::uint64_t course_ = 0;
};

}  // namespace engine
