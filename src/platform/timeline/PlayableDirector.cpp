/*
 * Runs a timeline asset against scene objects: it keeps the play time, evaluates each track at
 * that time and fires the signal markers that have come due. Play builds a graph of track
 * instances, Step moves the time and calls Evaluate, Pause keeps the graph for resuming and Stop
 * drops it. Clip and signal handlers may pause, stop or destroy the director in the middle of
 * this, so state is updated before handlers are called, the work runs on local copies, and a
 * StepGuard is checked before going on.
 */
#include "platform/timeline/PlayableDirector.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/timeline/detail/TrackInstance.h"

namespace engine {

void TrackBindingEntry::Reflect(RecordBuilder<TrackBindingEntry>& r) {
    r.Field(PELLA_FIELD(TrackBindingEntry, track));
    r.Field(PELLA_FIELD(TrackBindingEntry, object));
}

void ExposedReferenceEntry::Reflect(RecordBuilder<ExposedReferenceEntry>& r) {
    r.Field(PELLA_FIELD(ExposedReferenceEntry, name));
    r.Field(PELLA_FIELD(ExposedReferenceEntry, object));
}

PELLA_REFLECT(PlayableDirector) {
    t.Field("playableAsset", &PlayableDirector::playableAsset_);
    t.Field("playOnAwake", &PlayableDirector::playOnAwake_);
    t.Field("wrapMode", &PlayableDirector::wrapMode_);
    // Only the authored entries are data. The per-track list is derived from them in SyncBindings,
    // and SetGenericBinding changes that list without writing back here.
    t.Field("bindings", &PlayableDirector::authoredBindings_);
    t.Field("exposedReferences", &PlayableDirector::exposedReferences_);
    t.Operation("Play", &PlayableDirector::Play);
    t.Operation("Pause", &PlayableDirector::Pause);
    t.Operation("Stop", &PlayableDirector::Stop);
}

namespace {

// Leaves the clips of a play that has just been paused or stopped. Works on its own copies: the
// handlers it reaches may destroy the director.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the copy keeps the graph alive past the director
void LeaveClips(std::shared_ptr<detail::Graph> graph, std::vector<Ref<GameObject>> bindings) {
    if (!graph) return;
    for (std::size_t i = 0; i < graph->tracks.size(); ++i)
        graph->tracks[i].Leave(i < bindings.size() ? bindings[i] : Ref<GameObject>());
}

// Calls the emitter's operation on every component of the target that has it. The caller keeps
// the track alive; the director may go away under any call.
void FireSignal(const detail::StepGuard& guard, const TimelineTrack& track, const SignalMarker& marker,
                const Ref<GameObject>& target) {
    GameObject* go = target.Get();
    // An unbound track or a destroyed target drops the signal without a log line.
    if (!go) return;
    struct Receiver {
        Ref<Component> component;
        const OperationInfo* op;
    };
    // Collected before the first call, because a called operation may add or remove components
    // while the list is being walked. Each is held as a Ref and resolved again just before its
    // turn.
    std::vector<Receiver> receivers;
    for (const auto& c : go->components())
        if (const OperationInfo* op = c->GetType().FindOperation(marker.operation))
            receivers.push_back({Ref<Component>(c.get()), op});
    if (receivers.empty()) {
        LogError("timeline track '" + track.name + "': no component of '" + go->Path() + "' has the operation " +
                 marker.operation);
        return;
    }
    for (const Receiver& r : receivers) {
        Component* c = r.component.Get();
        if (!c) continue;
        OpArg arg;
        // A null argument for an object or asset parameter is not read at all; the operation gets
        // a default OpArg. For other kinds, ReadOpArg decides whether null is acceptable.
        bool absent = marker.argument.is_null() && (r.op->arg == ArgKind::Object || r.op->arg == ArgKind::Asset);
        if (!absent) {
            PlainReadContext ctx;
            ctx.PushPath("timeline track '" + track.name + "' signal " + marker.operation + " argument");
            // Read once per receiver, since components may declare the same operation with
            // different argument kinds. A failure skips this receiver only.
            if (!ReadOpArg(*r.op, marker.argument.value(), arg, ctx)) {
                LogError(ctx.error());
                continue;
            }
        }
        r.op->call(*c, arg);
        if (!guard.Holds()) return;
    }
}

}  // namespace

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Awake() {
    TimelineSystem::Ensure(Engine::Current());
    if (playOnAwake_) Play();
}

void PlayableDirector::OnDestroy() { Stop(); }

void PlayableDirector::SetPlayableAsset(std::shared_ptr<TimelineAsset> asset) {
    // Must come before the asset changes: the clips being left, and the bindings they are left
    // with, belong to the old timeline. It also returns the time to 0.
    Stop();
    playableAsset_ = std::move(asset);
}

double PlayableDirector::duration() const { return playableAsset_ ? playableAsset_->duration() : 0.0; }

void PlayableDirector::Play() {
    if (playing_) return;
    if (!playableAsset_) {
        LogError("PlayableDirector on '" + (isAttached() ? gameObject().Path() : std::string("?")) +
                 "': no timeline asset to play");
        return;
    }
    ++course_;
    // After a pause the graph is still there, so play resumes with its fired markers remembered.
    // After Stop a new one is built, its tracks given the current time_.
    if (!graph_) {
        auto graph = std::make_shared<detail::Graph>();
        graph->asset = playableAsset_;
        graph->tracks.reserve(playableAsset_->tracks().size());
        for (const auto& track : playableAsset_->tracks()) graph->tracks.emplace_back(track, time_);
        graph_ = std::move(graph);
    }
    playing_ = true;
    // Makes the first step evaluate time_ itself: starting at 0 with steps of 0.02, the evaluated
    // times are 0, 0.02, 0.04.
    evaluateInPlace_ = true;
    TimelineSystem::Ensure(Engine::Current()).Track(*this);
    // Comes last because a listener may stop or destroy the director; no member is touched
    // afterwards.
    played_.Emit(*this);
}

void PlayableDirector::Pause() {
    if (!playing_) return;
    ++course_;
    // Cleared before the clips are left, so a handler that calls Play resumes instead of returning
    // early.
    playing_ = false;
    SyncBindings();
    LeaveClips(graph_, bindings_);
}

void PlayableDirector::Stop() {
    ++course_;
    bool wasPlaying = playing_;
    playing_ = false;
    evaluateInPlace_ = false;
    time_ = 0;
    // Taken out of the member first, so a handler that calls Play while clips are being left gets
    // a fresh graph.
    std::shared_ptr<detail::Graph> graph = std::move(graph_);
    graph_.reset();
    // A paused play has already left its clips.
    if (wasPlaying) {
        SyncBindings();
        LeaveClips(std::move(graph), bindings_);
    }
}

// Evaluates nothing itself; the next step shows exactly this time without adding its delta. With
// no asset the duration is 0, so the time is 0 as well.
void PlayableDirector::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, duration());
    ++course_;
    evaluateInPlace_ = true;
}

void PlayableDirector::Step(double deltaTime) {
    if (!playing_ || !graph_ || !isActiveAndEnabled()) return;
    const double end = duration();
    double t = evaluateInPlace_ ? time_ : time_ + deltaTime;
    evaluateInPlace_ = false;
    const bool atEnd = t >= end;
    // The end is evaluated exactly: with a duration of 2, a step from 1.99 by 0.02 shows 2, not
    // 2.01.
    time_ = atEnd ? end : t;
    // False means a handler changed the play or destroyed the director, so no member may be used
    // from here on.
    if (!Evaluate()) return;
    // In any other wrap mode the director keeps playing and evaluates the end time on each step.
    if (atEnd && wrapMode_ == DirectorWrapMode::None) Stop();
}

bool PlayableDirector::Evaluate() {
    std::shared_ptr<detail::Graph> graph = graph_;
    const detail::StepGuard guard(*this);
    const double t = time_;
    SyncBindings();
    // A copy, so a binding changed by a handler takes effect from the next evaluation.
    std::vector<Ref<GameObject>> bindings = bindings_;
    for (std::size_t i = 0; i < graph->tracks.size(); ++i)
        if (!graph->tracks[i].Evaluate(t, guard, bindings[i])) return false;

    struct Due {
        double time;
        std::size_t track, marker;
    };
    // Takes in markers a long step jumped over: going from 0.4 to 0.8 fires those at 0.5 and 0.7,
    // in that order. They fire after all tracks have been evaluated.
    std::vector<Due> due;
    for (std::size_t i = 0; i < graph->tracks.size(); ++i) {
        const auto& markers = graph->tracks[i].track().markers;
        const auto& fired = graph->tracks[i].fired();
        for (std::size_t m = 0; m < markers.size(); ++m)
            if (!fired[m] && markers[m].time <= t) due.push_back({markers[m].time, i, m});
    }
    // Stable, so markers at the same time fire in track order, then in marker order.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.time < b.time; });
    for (const Due& d : due) {
        if (!guard.Holds()) return false;
        // Marked before the call: a handler that pauses and resumes must not see it again.
        graph->tracks[d.track].fired()[d.marker] = true;
        const TimelineTrack& track = graph->tracks[d.track].track();
        FireSignal(guard, track, track.markers[d.marker], bindings[d.track]);
    }
    return guard.Holds() != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bindings and exposed references

void PlayableDirector::SyncBindings() const {
    // Rebuilds only when the asset differs from the one the list was made for, which keeps runtime
    // bindings until then. The second condition clears leftovers when there is no asset.
    if (bindingsFor_ == playableAsset_.get() && (playableAsset_ || bindings_.empty())) return;
    bindingsFor_ = playableAsset_.get();
    bindings_.assign(playableAsset_ ? playableAsset_->tracks().size() : 0, Ref<GameObject>());
    // Entries match by name: one entry binds every track of that name, and the last entry for a
    // name wins.
    for (const auto& entry : authoredBindings_)
        for (std::size_t i = 0; i < bindings_.size(); ++i)
            if (playableAsset_->tracks()[i].name == entry.track) bindings_[i] = entry.object;
}

int PlayableDirector::TrackIndex(const TimelineTrack& track) const {
    if (!playableAsset_) return -1;
    const auto& tracks = playableAsset_->tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (&tracks[i] == &track) return static_cast<int>(i);
    return -1;
}

// Binds every track with this name, while the overload taking a track binds just that one.
bool PlayableDirector::SetGenericBinding(std::string_view trackName, GameObject* object) {
    SyncBindings();
    bool found = false;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        if (playableAsset_->tracks()[i].name == trackName) {
            bindings_[i] = Ref<GameObject>(object);
            found = true;
        }
    }
    return found;
}

bool PlayableDirector::SetGenericBinding(const TimelineTrack& track, GameObject* object) {
    int i = TrackIndex(track);
    if (i < 0) {
        LogError("PlayableDirector: track '" + track.name + "' is not a track of this director's timeline");
        return false;
    }
    SyncBindings();
    bindings_[static_cast<std::size_t>(i)] = Ref<GameObject>(object);
    return true;
}

// Returns the first match. Null may mean an unknown name, an unbound track or a destroyed object.
GameObject* PlayableDirector::GetGenericBinding(std::string_view trackName) const {
    SyncBindings();
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        if (playableAsset_->tracks()[i].name == trackName) return bindings_[i].Get();
    return nullptr;
}

GameObject* PlayableDirector::GetGenericBinding(const TimelineTrack& track) const {
    int i = TrackIndex(track);
    if (i < 0) return nullptr;
    SyncBindings();
    return bindings_[static_cast<std::size_t>(i)].Get();
}

void PlayableDirector::SetReferenceValue(std::string_view name, GameObject* object) {
    for (auto& e : exposedReferences_) {
        if (e.name == name) {
            e.object = Ref<GameObject>(object);
            return;
        }
    }
    // A null object still gets an entry; only ClearReferenceValue removes one.
    exposedReferences_.push_back({std::string(name), Ref<GameObject>(object)});
}

GameObject* PlayableDirector::GetReferenceValue(std::string_view name) const {
    for (const auto& e : exposedReferences_)
        if (e.name == name) return e.object.Get();
    return nullptr;
}

void PlayableDirector::ClearReferenceValue(std::string_view name) {
    // Removes all entries of the name, as authored data may repeat one and a leftover would then
    // be found by GetReferenceValue.
    std::erase_if(exposedReferences_, [&](const ExposedReferenceEntry& e) { return e.name == name; });
}

}  // namespace engine
