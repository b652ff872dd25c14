// Playing timelines: signals, each track kind, bindings, custom mixers, game time, the started
// notification, and handlers that stop or destroy the director under its own step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/Json.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"

namespace engine::testing {
namespace {

// Receives signals and writes them into the journal; some operations act on a director.
class SignalProbe final : public Behaviour {
    PELLA_COMPONENT(SignalProbe, Behaviour)
public:
    // Goes empty once the director is destroyed, so the operations test it before use.
    Ref<PlayableDirector> director;

    void Ping() { Note("Ping"); }
    // The int parameter is what turns the argument "two" into an "expected an integer" error
    // instead of a call.
    void Item(int n) { Note("Item " + std::to_string(n)); }
    void Say(std::string text) { Note("Say " + text); }
    // Writes its line before acting, as the other director operations do. The journal thus shows
    // the handler ahead of what it causes: "StopIt", then "s.Pause".
    void StopIt() {
        Note("StopIt");
        if (director) director->Stop();
    }
    void PauseIt() {
        Note("PauseIt");
        if (director) director->Pause();
    }
    // Destroys the director's object while that director is still inside the step that sent the
    // signal. The probe sits on an object of its own, so it outlives the call.
    void DestroyNow() {
        Note("DestroyNow");
        if (director) DestroyImmediate(&director->gameObject());
    }
    void DestroyLater() {
        Note("DestroyLater");
        if (director) Destroy(&director->gameObject());
    }
};

// The names registered here are what a marker's "operation" is matched against; a name that no
// component of the target registers ends in a logged error.
PELLA_REFLECT(SignalProbe) {
    t.Operation("Ping", &SignalProbe::Ping);
    t.Operation("Item", &SignalProbe::Item);
    t.Operation("Say", &SignalProbe::Say);
    t.Operation("StopIt", &SignalProbe::StopIt);
    t.Operation("PauseIt", &SignalProbe::PauseIt);
    t.Operation("DestroyNow", &SignalProbe::DestroyNow);
    t.Operation("DestroyLater", &SignalProbe::DestroyLater);
}

// A custom kind that records what its mixer and clips are told.
struct ProbeClip : ClipBehaviour {
    // Stays "?" when the clip's data gives no label, which makes missing data visible in the
    // journal.
    std::string label = "?";
    // Play and Pause lines carry the label, so the journal tells which clip started or ended and
    // in what order relative to the signals.
    void OnBehaviourPlay() override { Note(label + ".Play"); }
    void OnBehaviourPause() override { Note(label + ".Pause"); }
    static void Reflect(RecordBuilder<ProbeClip>& r) { r.Field(PELLA_FIELD(ProbeClip, label)); }
};

// One call of the mixer, copied value by value so that a test can look at it after the frame is
// over. The three vectors run in parallel, one entry per clip.
struct MixerFrame {
    std::vector<float> weights;
    std::vector<bool> playing;
    std::vector<std::string> labels;
    GameObject* binding;
};
// Outlives a single test, so the fixture clears it before each one.
inline std::vector<MixerFrame>& MixerFrames() {
    static std::vector<MixerFrame> frames;
    return frames;
}

class ProbeMixer : public TrackMixer {
public:
    // Records the inputs as they come, including clips that are not playing, so the tests can
    // check that inactive clips are still passed in.
    void ProcessFrame(std::span<const MixerInput> inputs, GameObject* binding) override {
        MixerFrame f{{}, {}, {}, binding};
        for (const MixerInput& in : inputs) {
            f.weights.push_back(in.weight);
            f.playing.push_back(in.playing);
            // The cast holds because the registration below pairs this mixer with ProbeClip. An
            // input without a behaviour is recorded as an empty label.
            f.labels.push_back(in.behaviour ? static_cast<ProbeClip*>(in.behaviour)->label : "");
        }
        MixerFrames().push_back(std::move(f));
    }
};
// Lets a test's JSON use "kind": "ProbeTrack" and ties that kind to the mixer and the clip data
// above.
PELLA_CUSTOM_TRACK(ProbeTrack, ProbeMixer, ProbeClip);

class RecordingAudio final : public TimelineAudioSink {
public:
    // Keeps a reference to the test's own list, so that list has to be alive whenever the sink is
    // called.
    explicit RecordingAudio(std::vector<std::string>& log) : log_(log) {}
    void PlayClip(GameObject* target, const std::string& clip, double offset, float volume) override {
        // std::to_string prints six decimals, hence "at 0.250000" in the expected lines. An
        // unbound target is written as "-".
        log_.push_back("play " + clip + " on " + (target ? target->name() : "-") + " at " + std::to_string(offset) +
                       " vol " + std::to_string(volume));
    }
    void StopClip(GameObject* target, const std::string& clip) override {
        log_.push_back("stop " + clip + " on " + (target ? target->name() : "-"));
    }

private:
    std::vector<std::string>& log_;
};

// Counts calls of the director's played() notification, to tell a real start from a repeated Play.
class StartCounter final : public Behaviour {
    PELLA_COMPONENT(StartCounter, Behaviour)
public:
    int count = 0;
    void OnStarted(PlayableDirector&) { ++count; }
};
PELLA_REFLECT(StartCounter) {}

class TimelineDirector : public ::testing::Test {
protected:
    // The journal and the mixer frames are shared by all tests in the process, so what an earlier
    // test left must go before this one adds its own.
    TimelineDirector() : engine_(MakeOptions()) {
        Journal().clear();
        MixerFrames().clear();
    }

    EngineOptions MakeOptions() {
        EngineOptions options;
        auto clock = std::make_unique<FixedStepClock>(0.25);
        // The pointer is taken before ownership moves into the options. The engine then owns the
        // clock, and tests use this pointer to change the step between frames.
        clock_ = clock.get();
        options.frameClock = std::move(clock);
        return options;
    }

    // A director on its own object playing this timeline. Its first step evaluates time 0; each
    // later frame advances it by the clock's step (0.25 s unless a test changes it).
    PlayableDirector* MakeDirector(const std::string& json, DirectorWrapMode wrap = DirectorWrapMode::None) {
        // Not a fatal assertion: those return without a value, which does not compile in a
        // function that returns a pointer.
        auto asset = TimelineAsset::FromJson(Json::parse(json), "test");
        EXPECT_TRUE(asset) << asset.error();
        GameObject* go = GameObject::Create("Cutscene");
        auto* d = go->AddComponent<PlayableDirector>();
        d->SetPlayableAsset(asset.value());
        d->SetExtrapolationMode(wrap);
        // Returned without playing, so a test can set its bindings first; signals and activation
        // need them from time 0 on.
        return d;
    }

    // The probe gets its own object, and that object's name is what shows up in error messages
    // about a missing operation.
    SignalProbe* MakeProbe(PlayableDirector* d, const char* name = "Level") {
        auto* p = GameObject::Create(name)->AddComponent<SignalProbe>();
        p->director = d;
        return p;
    }

    void Frames(int n) { engine_.RunFrames(n); }

    FixedStepClock* clock_ = nullptr;  // before the engine: MakeOptions sets it
    Engine engine_;
};

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Signals

TEST_F(TimelineDirector, OneLargeStepFiresEveryCrossedEmitterOnceInTimeOrder) {
    // The markers stand out of time order within and across the tracks, so the firing order cannot
    // come from the order in the file.
    PlayableDirector* d = MakeDirector(R"({"tracks": [
      {"name": "Level", "kind": "Signal", "markers": [
        {"time": 3, "operation": "Say", "argument": "end"},
        {"time": 0.5, "operation": "Item", "argument": 2}]},
      {"name": "Level", "kind": "Signal", "markers": [
        {"time": 1, "operation": "Ping"}, {"time": 0.5, "operation": "Say", "argument": "tie"}]}]})");
    SignalProbe* probe = MakeProbe(d);
    d->SetGenericBinding("Level", &probe->gameObject());
    d->Play();
    Frames(1);  // evaluates time 0
    EXPECT_TRUE(Journal().empty());

    // With no "duration" the timeline ends at its last marker, 3. A step of 10 therefore crosses
    // all four emitters and the end at once.
    clock_->SetStep(10);
    // One frame does the work; the other two would expose an emitter that fires twice.
    Frames(3);
    // Ties keep track order; the emitter at the very end fires; wrap None then stops.
    EXPECT_EQ(Journal(), (Lines{"Item 2", "Say tie", "Ping", "Say end"}));
    EXPECT_EQ(d->state(), PlayState::Paused);
    // Stopping at the end also rewinds: the time is 0 again, not 3.
    EXPECT_DOUBLE_EQ(d->time(), 0);
}

// The end is reached on the fifth frame (0, 0.25, 0.5, 0.75, 1). The remaining seven frames
// evaluate the same time 1 again while still playing, and must not fire its emitter again.
TEST_F(TimelineDirector, AnEmitterAtTheEndFiresOnceWhileHolding) {
    PlayableDirector* d = MakeDirector(
        R"({"tracks": [{"name": "Level", "kind": "Signal", "markers": [{"time": 1, "operation": "Ping"}]}]})",
        DirectorWrapMode::Hold);
    d->SetGenericBinding("Level", &MakeProbe(d)->gameObject());
    d->Play();
    Frames(12);
    EXPECT_EQ(Journal(), (Lines{"Ping"}));
    EXPECT_EQ(d->state(), PlayState::Playing);
    EXPECT_DOUBLE_EQ(d->time(), 1);
}

// Under Hold the director stays Playing at its end, so each change of state here comes from the
// test's own calls.
TEST_F(TimelineDirector, PausingOrMovingBackNeverRefiresButANewPlayDoes) {
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Level", "kind": "Signal", "markers": [
        {"time": 0, "operation": "Say", "argument": "zero"}, {"time": 0.5, "operation": "Ping"}]}]})",
                                       DirectorWrapMode::Hold);
    d->SetGenericBinding("Level", &MakeProbe(d)->gameObject());
    d->Play();
    Frames(4);  // 0, 0.25, 0.5, 0.75
    EXPECT_EQ(Journal(), (Lines{"Say zero", "Ping"}));

    d->Pause();
    Frames(2);
    d->Play();
    // Moving back makes the next frames cross 0 and 0.5 a second time within the same run; what
    // has fired stays fired.
    d->SetTime(0);
    Frames(4);
    EXPECT_EQ(Journal(), (Lines{"Say zero", "Ping"}));

    // Stop ends the run, so the following Play begins a new one and both emitters are due again.
    d->Stop();
    d->Play();
    Frames(4);
    EXPECT_EQ(Journal(), (Lines{"Say zero", "Ping", "Say zero", "Ping"}));
}

// Three markers fall on time 0: an unknown operation, a wrong argument and a good one. The two
// failures must not keep the third from firing.
TEST_F(TimelineDirector, AnOperationTheTargetLacksLogsOneLineNamingTrackAndOperation) {
    CapturedLog log;
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Receiver", "kind": "Signal", "markers": [
        {"time": 0, "operation": "OnLevelCompleteSignal"}, {"time": 0, "operation": "Item", "argument": "two"},
        {"time": 0, "operation": "Ping"}]}]})");
    d->SetGenericBinding("Receiver", &MakeProbe(d)->gameObject());
    d->Play();
    Frames(3);
    // Two errors after three frames: a failed emitter counts as done and is not tried again on the
    // next frame.
    ASSERT_EQ(log.Errors().size(), 2u);
    // The track is named "Receiver" and its bound object "Level". The message gives both, which
    // shows the target was found through the binding and not by name.
    EXPECT_EQ(log.Errors()[0],
              "timeline track 'Receiver': no component of 'Level' has the operation OnLevelCompleteSignal");
    EXPECT_NE(log.Errors()[1].find("timeline track 'Receiver' signal Item argument: expected an integer"),
              std::string::npos)
        << log.Errors()[1];
    // The others still fire.
    EXPECT_EQ(Journal(), (Lines{"Ping"}));
}

// ---------------------------------------------------------------------------------------------
// Track kinds

TEST_F(TimelineDirector, ActivationTrackShowsTheObjectOnlyDuringItsClips) {
    // The explicit "duration" of 2.5 runs past the last clip's end at 1.75, which leaves frames
    // where the door must be off again.
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Door", "kind": "Activation", "clips": [
        {"start": 0.5, "duration": 0.5}, {"start": 1.5, "duration": 0.25}]}], "duration": 2.5})");
    GameObject* door = GameObject::Create("Door");
    d->SetGenericBinding("Door", door);
    d->Play();
    // Time after each frame, and whether the door is active then.
    struct Step {
        double time;
        bool active;
    } steps[] = {{0, false},    {0.25, false}, {0.5, true},  {0.75, true}, {1, true},
                 {1.25, false}, {1.5, true},   {1.75, true}, {2, false},   {2.25, false}};
    // Each row is one 0.25 s frame. The door is on at 0.5 and still on at 1, so both ends of a
    // clip count as inside; it goes off on the next frame, 1.25.
    for (const Step& s : steps) {
        Frames(1);
        EXPECT_DOUBLE_EQ(d->time(), s.time);
        EXPECT_EQ(door->activeSelf(), s.active) << "at " << s.time;
    }
    // Wrap None stops at the end and leaves the door as the end left it.
    Frames(2);
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_FALSE(door->activeSelf());
}

TEST_F(TimelineDirector, AnimationTrackInterpolatesKeysInLocalSpaceAndHoldsTheLastPose) {
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Pella", "kind": "Animation", "clips": [
        {"start": 0.5, "duration": 1,
         "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [2, 0, 0]}, {"time": 1, "value": [2, 4, 0]}],
         "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}],
         "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]}]}], "duration": 2})",
                                       DirectorWrapMode::Hold);
    GameObject* parent = GameObject::Create("Stage");
    // The offset separates local from world space: keys written as world positions would not give
    // x = 102 at the end.
    parent->transform().SetLocalPosition({100, 0, 0});
    GameObject* pella = GameObject::Create("Pella", &parent->transform());
    // A value no key contains, so any write before the clip starts would show.
    pella->transform().SetLocalPosition({7, 7, 7});
    d->SetGenericBinding("Pella", pella);
    d->Play();

    Frames(2);  // 0, 0.25: before the clip, nothing is written
    EXPECT_EQ(pella->transform().localPosition(), (Vector3{7, 7, 7}));

    // Clip time is 0.75 - 0.5 = 0.25. That is halfway to the key at 0.5, so x = 1; for rotation
    // and scale, keyed over the whole second, it is a quarter: 90 * 0.25 = 22.5 and 1 + 2 * 0.25 =
    // 1.5.
    Frames(2);  // 0.75: a quarter into the clip
    Vector3 p = pella->transform().localPosition();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
    EXPECT_NEAR(pella->transform().localEulerAngles().y, 22.5, 1e-3);
    EXPECT_NEAR(pella->transform().localScale().x, 1.5, 1e-5);

    // Clip time 0.75 lies halfway between the keys at 0.5 and 1: x stays 2 and y goes from 0 to 4,
    // giving 2.
    Frames(2);  // 1.25: between the second and third position keys
    p = pella->transform().localPosition();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);

    Frames(4);  // 2: after the clip, its final pose holds
    p = pella->transform().localPosition();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.y, 4, 1e-5);
    EXPECT_NEAR(pella->transform().localEulerAngles().y, 90, 1e-3);
    // World x is the parent's 100 plus the local 2.
    EXPECT_NEAR(pella->transform().position().x, 102, 1e-4);
}

TEST_F(TimelineDirector, AudioTrackAsksTheSinkToPlayAndStopItsClips) {
    Lines audio;
    // The sink is set before playing, so the first clip already reaches it.
    TimelineSystem::Ensure(engine_).SetAudioSink(std::make_unique<RecordingAudio>(audio));
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Door", "kind": "Audio", "clips": [
        {"start": 0.25, "duration": 1, "clip": "Audio/Creak", "volume": 0.5}]}], "duration": 2})");
    d->SetGenericBinding("Door", GameObject::Create("Door"));
    d->Play();
    // The clip starts at 0.25, right on a frame, so its first play has offset 0.
    Frames(3);  // 0, 0.25, 0.5
    // Pausing must silence the running clip. After Play the next frame, still at 0.5, starts it
    // again 0.5 - 0.25 = 0.25 s in, not from its beginning.
    d->Pause();
    d->Play();
    // The clip's end, 1.25, still counts as inside; the frame at 1.5 is past it, so the second
    // stop is logged before the test ends.
    Frames(5);  // resumes at 0.5, then 0.75 .. 1.5
    EXPECT_EQ(audio, (Lines{"play Audio/Creak on Door at 0.000000 vol 0.500000", "stop Audio/Creak on Door",
                            "play Audio/Creak on Door at 0.250000 vol 0.500000", "stop Audio/Creak on Door"}));
}

TEST_F(TimelineDirector, TheBinderBindsTracksByNameAndControlClipsThroughExposedReferences) {
    PlayableDirector* d = MakeDirector(R"({"tracks": [
      {"name": "Corridor_TrashCan", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]},
      {"name": "Corridor_TrashCan", "kind": "Control", "clips": [
        {"start": 0, "duration": 0.5, "displayName": "Pella", "sourceGameObject": "ref-a"},
        {"start": 0, "duration": 0.5, "displayName": "Authored", "sourceGameObject": "ref-b"}]},
      {"name": "Unlisted", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]}], "duration": 2})");
    GameObject* trashCan = GameObject::Create("TrashCan");
    GameObject* pella = GameObject::Create("Pella");
    GameObject* authored = GameObject::Create("AuthoredProp");
    GameObject* authoredTrack = GameObject::Create("AuthoredTrack");
    // Two bindings are set by hand, under names the binder below does not know. They check that
    // binding by name leaves authored values alone.
    d->SetReferenceValue("ref-b", authored);
    d->SetGenericBinding("Unlisted", authoredTrack);

    // The game's binder, walking the outputs as level code does.
    std::vector<std::pair<std::string, GameObject*>> named = {{"Corridor_TrashCan", trashCan}, {"Pella", pella}};
    // Returns null for an unknown name, and the callers then skip the set; passing the null on
    // would overwrite the authored bindings.
    auto find = [&](const std::string& n) -> GameObject* {
        for (auto& [k, v] : named)
            if (k == n) return v;
        return nullptr;
    };
    for (const PlayableBinding& output : d->playableAsset()->outputs()) {
        // A control track has no target of its own. Each of its clips finds its object by
        // displayName and stores it under the clip's sourceGameObject key, here "Pella" under
        // "ref-a".
        if (output.sourceObject->kind == TrackKind::Control) {
            for (const TimelineClip& clip : output.sourceObject->clips)
                if (GameObject* go = find(clip.displayName)) d->SetReferenceValue(clip.sourceGameObject, go);
            // Without this the control track would be bound as well, since its name
            // "Corridor_TrashCan" is in the list.
            continue;
        }
        // Binds by the track itself, not its name: two tracks share this name and only the
        // activation track may get the object.
        if (GameObject* go = find(output.streamName)) d->SetGenericBinding(*output.sourceObject, go);
    }
    const auto& tracks = d->playableAsset()->tracks();
    EXPECT_EQ(d->GetGenericBinding(tracks[0]), trashCan);
    EXPECT_EQ(d->GetGenericBinding(tracks[1]), nullptr);  // a control track is not bound as a track
    EXPECT_EQ(d->GetGenericBinding("Unlisted"), authoredTrack);
    EXPECT_EQ(d->GetReferenceValue("ref-a"), pella);
    EXPECT_EQ(d->GetReferenceValue("ref-b"), authored);

    d->Play();
    Frames(1);  // 0: every clip is on
    EXPECT_TRUE(trashCan->activeSelf() && pella->activeSelf() && authored->activeSelf());
    // The control clips ended at 0.5 and their objects go off, while the activation clips run to 1
    // and keep theirs on.
    Frames(3);  // 0.75: the control clips are over
    EXPECT_TRUE(trashCan->activeSelf());
    EXPECT_FALSE(pella->activeSelf());
    EXPECT_FALSE(authored->activeSelf());
    EXPECT_TRUE(authoredTrack->activeSelf());
}

// The clips overlap from 0.5 to 1, where "a" eases out while "b" eases in.
TEST_F(TimelineDirector, CustomMixerHearsEveryClipsWeightAndPlayStateEachFrame) {
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Subs", "kind": "ProbeTrack", "clips": [
        {"start": 0, "duration": 1, "easeOut": 0.5, "data": {"label": "a"}},
        {"start": 0.5, "duration": 1, "easeIn": 0.5, "data": {"label": "b"}}]}], "duration": 2})");
    GameObject* text = GameObject::Create("Text");
    d->SetGenericBinding("Subs", text);
    d->Play();
    Frames(5);  // 0, 0.25, 0.5, 0.75, 1
    // One mixer call per frame, the one at time 0 included.
    ASSERT_EQ(MixerFrames().size(), 5u);
    std::vector<std::vector<float>> weights;
    for (const MixerFrame& f : MixerFrames()) {
        weights.push_back(f.weights);
        EXPECT_EQ(f.binding, text);
        EXPECT_EQ(f.labels, (Lines{"a", "b"}));
    }
    // At 0.75 both ramps are halfway: (1 - 0.75) / 0.5 and (0.75 - 0.5) / 0.5. These values are
    // exact in binary, so comparing floats with == works here.
    EXPECT_EQ(weights, (std::vector<std::vector<float>>{{1, 0}, {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 1}}));
    EXPECT_EQ(MixerFrames()[1].playing, (std::vector<bool>{true, false}));
    // At 0.5 "b" plays although its weight is still 0: the play state follows the clip's span, not
    // its weight.
    EXPECT_EQ(MixerFrames()[2].playing, (std::vector<bool>{true, true}));

    Frames(1);  // 1.25: "a" is over
    EXPECT_EQ(MixerFrames().back().playing, (std::vector<bool>{false, true}));
    d->Stop();
    // "a" paused when the time passed its end; "b" was still running at 1.25 and is paused by
    // Stop, so each Play has one matching Pause.
    EXPECT_EQ(Journal(), (Lines{"a.Play", "b.Play", "a.Pause", "b.Pause"}));
    Frames(2);
    // Five frames plus the one at 1.25. A stopped director no longer calls its mixers.
    EXPECT_EQ(MixerFrames().size(), 6u);
}

// ---------------------------------------------------------------------------------------------
// Time and notifications

TEST_F(TimelineDirector, TimeScaleZeroHoldsTheDirectorAndItsEmitters) {
    PlayableDirector* d = MakeDirector(R"({"tracks": [{"name": "Level", "kind": "Signal", "markers": [
        {"time": 0.5, "operation": "Ping"}]}]})");
    d->SetGenericBinding("Level", &MakeProbe(d)->gameObject());
    d->Play();
    Frames(2);  // 0, 0.25
    // The engine goes on running frames, but each adds no game time, so the director stays at 0.25
    // and remains Playing, which is not the same as paused.
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_DOUBLE_EQ(d->time(), 0.25);
    EXPECT_EQ(d->state(), PlayState::Playing);
    EXPECT_TRUE(Journal().empty());
    // The next frame goes from 0.25 to 0.5 and reaches the emitter: the hold neither skipped nor
    // used it up.
    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"Ping"}));
}

TEST_F(TimelineDirector, StartedListenerAddedTwiceHearsOncePerPlayAndStopsWhenRemoved) {
    // There are no tracks, so the explicit duration gives the director something to play.
    PlayableDirector* d = MakeDirector(R"({"tracks": [], "duration": 1})");
    auto* counter = GameObject::Create("Item")->AddComponent<StartCounter>();
    Connection first = d->played().Connect(counter, &StartCounter::OnStarted);
    Connection second = d->played().Connect(counter, &StartCounter::OnStarted);
    // A second Connect with the same object and method attaches nothing and returns an unconnected
    // handle, so disconnecting the first is enough to end the calls.
    EXPECT_FALSE(second.connected()) << "the pair is attached once";
    d->Play();
    d->Play();  // already playing: no second notification
    EXPECT_EQ(counter->count, 1);

    // Stops first so that the next Play is a real start; on a playing director the count would
    // stay at 1 whether or not the listener was gone.
    d->Stop();
    first.Disconnect();
    d->Play();
    EXPECT_EQ(counter->count, 1);
}

// Play has no result to check: a missing asset shows as one logged line naming the object, and as
// a state that stays Paused.
TEST_F(TimelineDirector, PlayWithoutAnAssetLogsAndStaysPaused) {
    CapturedLog log;
    auto* d = GameObject::Create("Empty")->AddComponent<PlayableDirector>();
    d->Play();
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_EQ(log.Errors(), (Lines{"PlayableDirector on 'Empty': no timeline asset to play"}));
}

// ---------------------------------------------------------------------------------------------
// Handlers that end the step

const char* kHandlerTimeline = R"({"tracks": [
  {"name": "Level", "kind": "Signal", "markers": [{"time": 0.5, "operation": "%s"}, {"time": 0.5, "operation": "Ping"}]},
  {"name": "Subs", "kind": "ProbeTrack", "clips": [{"start": 0, "duration": 2, "data": {"label": "s"}}]}],
  "duration": 2})";

// Puts the operation in place of the "%s" by text replacement, not by a printf call; 2 is the
// length of that marker. The template must contain it, since replace throws when find gives npos.
std::string HandlerTimeline(const std::string& operation) {
    std::string json = kHandlerTimeline;
    json.replace(json.find("%s"), 2, operation);
    return json;
}

// "StopIt" and "Ping" share time 0.5, so one step crosses both. Stopping in the first must drop
// the second, and the clip's "s.Pause" comes after the handler's line.
TEST_F(TimelineDirector, ASignalThatStopsTheDirectorEndsTheStepThere) {
    PlayableDirector* d = MakeDirector(HandlerTimeline("StopIt"));
    d->SetGenericBinding("Level", &MakeProbe(d)->gameObject());
    d->Play();
    // The first frame evaluates 0 whatever the step is; the second goes from 0 to 1. With a
    // duration of 2 the end is not reached, so the stop can only come from the signal.
    clock_->SetStep(1);
    Frames(3);
    EXPECT_EQ(Journal(), (Lines{"s.Play", "StopIt", "s.Pause"}));
    EXPECT_EQ(d->state(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(d->time(), 0);
}

// Unlike a stop, a pause keeps the run: "PauseIt" counts as fired and "Ping" is still due.
TEST_F(TimelineDirector, ASignalThatPausesLeavesTheRestForTheResumedPlay) {
    PlayableDirector* d = MakeDirector(HandlerTimeline("PauseIt"));
    d->SetGenericBinding("Level", &MakeProbe(d)->gameObject());
    d->Play();
    clock_->SetStep(1);
    Frames(2);
    EXPECT_EQ(Journal(), (Lines{"s.Play", "PauseIt", "s.Pause"}));
    // Resuming plays the clip again, hence the second "s.Play", and then fires what the pause had
    // left over, without repeating "PauseIt".
    d->Play();
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"s.Play", "PauseIt", "s.Pause", "s.Play", "Ping"}));
}

TEST_F(TimelineDirector, ASignalThatDestroysTheDirectorsObjectIsSafe) {
    for (const char* operation : {"DestroyNow", "DestroyLater"}) {
        // The fixture clears the journal once per test, not per round, and the checks below count
        // from its start.
        Journal().clear();
        PlayableDirector* d = MakeDirector(HandlerTimeline(operation));
        SignalProbe* probe = MakeProbe(d);
        d->SetGenericBinding("Level", &probe->gameObject());
        // Watches the director without keeping it alive; the raw pointer must not be used once the
        // frames have run.
        Ref<PlayableDirector> ref(d);
        d->Play();
        clock_->SetStep(1);
        // Time 0, the step with the signal, and one more frame, so an engine step also runs after
        // the object is gone.
        Frames(3);
        EXPECT_FALSE(ref) << operation;
        // Fatal on a short journal, because the next line reads entry 1. Entry 0 is "s.Play" from
        // the frame at time 0.
        ASSERT_GE(Journal().size(), 2u);
        EXPECT_EQ(Journal()[1], operation);
        // The exact journal is checked for the immediate form alone; for "DestroyLater" the test
        // leaves open what else runs before the object goes.
        if (std::string(operation) == "DestroyNow") {
            // Gone at once: nothing after the handler ran.
            EXPECT_EQ(Journal(), (Lines{"s.Play", operation, "s.Pause"}));
        }
        // The destroyed director must also have left the system's count of playing ones, and that
        // in both rounds, as they share one engine.
        EXPECT_EQ(TimelineSystem::Ensure(engine_).PlayingCount(), 0u);
    }
}

}  // namespace
}  // namespace engine::testing
