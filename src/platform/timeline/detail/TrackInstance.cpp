#include "platform/timeline/detail/TrackInstance.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"

namespace engine::detail {

namespace {

TimelineAudioSink* AudioSink() {
    Engine* engine = Engine::TryCurrent();
    TimelineSystem* system = engine ? engine->GetSystem<TimelineSystem>() : nullptr;
    return system ? system->audioSink() : nullptr;
}

// Clamped to the clip: with start 1 and duration 2, t = 2.5 gives 1.5 and t = 5 gives 2.
double LocalTime(const TimelineClip& clip, double t) { return std::clamp(t - clip.start, 0.0, clip.duration); }

// A null target is ignored, and an object already in the wanted state gets no repeated SetActive
// call.
void SetActiveIfChanged(GameObject* target, bool active) {
    if (target && target->activeSelf() != active) target->SetActive(active);
}

}  // namespace

StepGuard::StepGuard(PlayableDirector& director) : director_(&director), course_(director.course_) {}

// The stored course number tells a replay from the original play: after a stop and a new start the
// director is playing again, but course_ differs and the old step must end.
PlayableDirector* StepGuard::Holds() const {
    PlayableDirector* d = director_.Get();
    return d && d->course_ == course_ && d->playing_ ? d : nullptr;
}

TrackInstance::TrackInstance(const TimelineTrack& track, double startTime)
    : track_(track), active_(track.clips.size(), false), fired_(track.markers.size(), false) {
    for (std::size_t i = 0; i < track.markers.size(); ++i) fired_[i] = track.markers[i].time < startTime;
    if (track.kind == TrackKind::Custom) {
        for (const auto& clip : track.clips) behaviours_.push_back(track.custom->createClip(clip.data.value()));
        mixer_ = track.custom->createMixer(static_cast<int>(track.clips.size()));
        inputs_.resize(track.clips.size());
    }
}

bool TrackInstance::Evaluate(double t, const StepGuard& guard, const Ref<GameObject>& binding) {
    switch (track_.kind) {
        case TrackKind::Activation: {
            bool on = std::any_of(track_.clips.begin(), track_.clips.end(),
                                  [t](const TimelineClip& c) { return c.Contains(t); });
            SetActiveIfChanged(binding.Get(), on);
            return guard.Holds() != nullptr;
        }
        case TrackKind::Animation:
            EvaluateAnimation(t, binding.Get());
            return true;
        case TrackKind::Control:
            return EvaluateControl(t, guard);
        case TrackKind::Audio:
            return EvaluateAudio(t, guard, binding);
        case TrackKind::Custom:
            return EvaluateCustom(t, guard, binding);
        case TrackKind::Signal:
            return true;
    }
    return true;
}

void TrackInstance::EvaluateAnimation(double t, GameObject* target) const {
    if (!target) return;
    // The clip the time is on (the later one where clips overlap); between clips, the last one
    // that ended holds its final pose; before the first clip nothing is written.
    const TimelineClip* pick = nullptr;
    // Later means later in the list, not by start time. Both ends are inclusive, so at t = 2 clips
    // 0..2 and 2..4 both match and the second listed wins.
    for (const auto& c : track_.clips)
        if (c.Contains(t)) pick = &c;
    if (!pick) {
        // With clips 0..2 and 3..4, t = 2.5 picks the first, and LocalTime clamps to 2, its final
        // pose.
        for (const auto& c : track_.clips)
            if (c.end() < t && (!pick || c.end() >= pick->end())) pick = &c;
    }
    if (!pick) return;
    double local = LocalTime(*pick, t);
    Transform& tr = target->transform();
    if (!pick->position.empty()) tr.SetLocalPosition(SampleKeys(pick->position, local));
    if (!pick->rotation.empty()) tr.SetLocalEulerAngles(SampleKeys(pick->rotation, local));
    if (!pick->scale.empty()) tr.SetLocalScale(SampleKeys(pick->scale, local));
}

bool TrackInstance::EvaluateControl(double t, const StepGuard& guard) {
    // An object that several clips drive is active while any of them is on.
    struct Driven {
        Ref<GameObject> object;
        bool on;
    };
    // States are merged before anything is switched. Otherwise, with clips 0..1 and 3..4 on one
    // object, the second would turn it off at t = 0.5. Ref is used because a SetActive handler may
    // destroy an object still waiting in the list.
    std::vector<Driven> driven;
    PlayableDirector* director = guard.Holds();
    if (!director) return false;
    for (const auto& clip : track_.clips) {
        GameObject* go = director->GetReferenceValue(clip.sourceGameObject);
        if (!go) continue;
        auto it = std::find_if(driven.begin(), driven.end(), [go](const Driven& d) { return d.object.Get() == go; });
        if (it == driven.end())
            driven.push_back({Ref<GameObject>(go), clip.Contains(t)});
        else
            it->on = it->on || clip.Contains(t);
    }
    for (const auto& d : driven) {
        SetActiveIfChanged(d.object.Get(), d.on);
        if (!guard.Holds()) return false;
    }
    return true;
}

bool TrackInstance::EvaluateAudio(double t, const StepGuard& guard, const Ref<GameObject>& binding) {
    for (std::size_t i = 0; i < track_.clips.size(); ++i) {
        const TimelineClip& clip = track_.clips[i];
        bool on = clip.Contains(t);
        if (on == active_[i]) continue;
        // Recorded before the sink is called, so a Leave triggered from inside that call sees the
        // current state. It is recorded without a sink too, so one installed mid-clip hears
        // nothing until the clip is entered again.
        active_[i] = on;
        TimelineAudioSink* sink = AudioSink();
        if (!sink) continue;
        if (on)
            sink->PlayClip(binding.Get(), clip.clip, LocalTime(clip, t), clip.volume);
        else
            sink->StopClip(binding.Get(), clip.clip);
        if (!guard.Holds()) return false;
    }
    return true;
}

bool TrackInstance::EvaluateCustom(double t, const StepGuard& guard, const Ref<GameObject>& binding) {
    for (std::size_t i = 0; i < track_.clips.size(); ++i) {
        bool on = track_.clips[i].Contains(t);
        if (on == active_[i]) continue;
        active_[i] = on;
        if (ClipBehaviour* b = behaviours_[i].get()) {
            if (on)
                b->OnBehaviourPlay();
            else
                b->OnBehaviourPause();
            if (!guard.Holds()) return false;
        }
    }
    // Runs after all enter and leave calls, so the mixer gets a complete set of inputs; clips the
    // time is off are included with weight 0.
    for (std::size_t i = 0; i < track_.clips.size(); ++i) {
        const TimelineClip& clip = track_.clips[i];
        inputs_[i] = {behaviours_[i].get(), ClipWeight(clip, t), active_[i], LocalTime(clip, t)};
    }
    if (mixer_) mixer_->ProcessFrame(inputs_, binding.Get());
    return guard.Holds() != nullptr;
}

// Only audio and custom tracks set these flags, so other kinds keep their objects as they are.
// Each flag is cleared before the call, so a nested Leave does not report the same clip twice.
void TrackInstance::Leave(const Ref<GameObject>& binding) {
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (!active_[i]) continue;
        active_[i] = false;
        if (track_.kind == TrackKind::Audio) {
            if (TimelineAudioSink* sink = AudioSink()) sink->StopClip(binding.Get(), track_.clips[i].clip);
        } else if (track_.kind == TrackKind::Custom && behaviours_[i]) {
            behaviours_[i]->OnBehaviourPause();
        }
    }
}

}  // namespace engine::detail
