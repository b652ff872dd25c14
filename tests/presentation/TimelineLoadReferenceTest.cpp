// Binding a level's cutscene to the registry's named objects when the cutscene's component starts.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "PresentationFixtures.h"
#include "level/References.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"
#include "presentation/TimelineLoadReference.h"

namespace {

using namespace engine;
using presentation_testing::Build;
using presentation_testing::Child;
using presentation_testing::MakeRegistry;

// A level with local objects Bench and Gate and a cutscene whose tracks cover each naming rule.
// Every track's authored binding points somewhere, so a binding that changes shows.
constexpr const char* kLevel = R"({"objects": [{"id": 1, "name": "Level", "children": [
  {"id": 2, "name": "Bench"},
  {"id": 3, "name": "Gate"},
  {"id": 4, "name": "Cutscene", "components": [
    {"type": "PlayableDirector", "fields": {
      "playableAsset": {"tracks": [
        {"name": "Pella", "kind": "Animation", "clips": [{"start": 0, "duration": 1,
           "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 0, 0]}]}]},
        {"name": "pella", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]},
        {"name": "Corridor_MidDoor", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]},
        {"name": "Dezo", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]},
        {"name": "Bench", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]},
        {"name": "Corridor_TrashCan", "kind": "Control", "clips": [
          {"start": 0, "duration": 1, "displayName": "Corridor_TrashCan", "sourceGameObject": "can"},
          {"start": 0, "duration": 1, "displayName": "Gate", "sourceGameObject": "gate"},
          {"start": 0, "duration": 1, "displayName": "corridor_trashcan", "sourceGameObject": "lowercase"}]}
      ]},
      "wrapMode": "Hold",
      "bindings": [{"track": "pella", "object": 3}, {"track": "Corridor_MidDoor", "object": 2},
                   {"track": "Dezo", "object": 2}, {"track": "Bench", "object": 2},
                   {"track": "Corridor_TrashCan", "object": 3}],
      "exposedReferences": [{"name": "can", "object": 2}, {"name": "gate", "object": 3},
                            {"name": "lowercase", "object": 3}]}},
    {"type": "TimelineLoadReference", "fields": {
      "allReferences": ["Pella", "Corridor_TrashCan", "Corridor_MidDoor", "Dezo"]}}]}
]}]})";

// Finds a track by name and kind together, since names that match do not say what kind of track it
// is. The reference points into the director's asset and is valid as long as that asset is.
const TimelineTrack& TrackNamed(const PlayableDirector& director, std::string_view name, TrackKind kind) {
    for (const TimelineTrack& t : director.playableAsset()->tracks())
        if (t.name == name && t.kind == kind) return t;
    // A missing track ends the test with an exception, so the caller needs no null check.
    throw std::logic_error("no such track");
}

// Each track and clip name in kLevel stands for one rule, and the authored bindings give the value
// to expect where a rule does not apply. A listed name overrides the authored object, even with
// null when the registry has nothing for it; an unlisted name leaves it alone.
TEST(TimelineLoadReference, BindsTracksByNameAndControlClipsByDisplayNameWhenItStarts) {
    Engine engine({});
    TimelineSystem::Ensure(engine);
    // The cutscene is not handed the registry, so the registry has to be in the scene before the
    // frame in which the component starts.
    References* registry = MakeRegistry();
    ASSERT_NE(registry, nullptr);
    GameObject* pella = registry->GetReference("Pella");
    GameObject* trashCan = registry->GetReference("Corridor_TrashCan");
    GameObject* level = Build(kLevel);
    ASSERT_NE(level, nullptr);
    GameObject* bench = Child(level, "Bench");
    GameObject* gate = Child(level, "Gate");
    auto* director = Child(level, "Cutscene")->GetComponent<PlayableDirector>();

    // Nothing is bound before the component's first frame.
    EXPECT_EQ(director->GetGenericBinding("Pella"), nullptr);
    // The component starts in this frame and does its binding here.
    engine.RunFrame();

    // Ordinary tracks: by exact name; a listed name without an object binds to nothing.
    EXPECT_EQ(director->GetGenericBinding("Pella"), pella);
    // The spelling differs from the listed Pella in its first letter alone, so the track keeps the
    // Gate it was authored with.
    EXPECT_EQ(director->GetGenericBinding("pella"), gate) << "keys are compared exactly";
    EXPECT_EQ(director->GetGenericBinding("Corridor_MidDoor"), nullptr) << "registered name without an object";
    EXPECT_EQ(director->GetGenericBinding("Dezo"), nullptr) << "name the registry does not know";
    EXPECT_EQ(director->GetGenericBinding("Bench"), bench) << "unlisted track keeps its authored object";
    // Control track: its clips by display name; the track itself is not bound though it is named
    // after a listed reference.
    EXPECT_EQ(director->GetReferenceValue("can"), trashCan);
    // Gate is a local object and not in the list, so the clip keeps its authored source.
    EXPECT_EQ(director->GetReferenceValue("gate"), gate);
    // Display names are compared exactly as well; in lower case the name does not match the listed
    // one.
    EXPECT_EQ(director->GetReferenceValue("lowercase"), gate);
    // Looked up by the track itself. The authored object is Gate; had the track been bound by its
    // name, the bin would be here.
    EXPECT_EQ(director->GetGenericBinding(TrackNamed(*director, "Corridor_TrashCan", TrackKind::Control)), gate);

    // The bound track plays on the registry's object.
    director->Play();
    // 70 frames are about 1.17 s, past the end of the one-second clip. The Hold wrap mode keeps
    // the last key, so x stays at 2.
    engine.RunFrames(70);
    EXPECT_NEAR(pella->transform().localPosition().x, 2.0f, 1e-4f);

    // Bound once: an object the registry receives later is not seen.
    GameObject* lateDoor = GameObject::Create("LateDoor");
    registry->SetReference("Corridor_MidDoor", lateDoor);
    // Makes sure that the registry does know the door by now; otherwise the null below would prove
    // nothing about when the binding takes place.
    ASSERT_EQ(registry->GetReference("Corridor_MidDoor"), lateDoor);
    engine.RunFrames(2);
    EXPECT_EQ(director->GetGenericBinding("Corridor_MidDoor"), nullptr);
}

// One doubled name makes the component turn down the whole list, so even Corridor_TrashCan, listed
// once and known to the registry, is not bound.
TEST(TimelineLoadReference, ANameListedTwiceLeavesTheCutsceneUnbound) {
    engine::testing::CapturedLog capture;
    Engine engine({});
    TimelineSystem::Ensure(engine);
    MakeRegistry();
    // The director has no authored bindings, so a null afterwards means that the component has
    // bound nothing.
    GameObject* level = Build(R"({"objects": [{"name": "Cutscene", "components": [
      {"type": "PlayableDirector", "fields": {"playableAsset": {"tracks": [
        {"name": "Pella", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]},
        {"name": "Corridor_TrashCan", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]}]}}},
      {"type": "TimelineLoadReference", "fields": {"allReferences": ["Pella", "Corridor_TrashCan", "Pella"]}}]}]})");
    ASSERT_NE(level, nullptr);
    engine.RunFrame();

    auto* director = level->GetComponent<PlayableDirector>();
    EXPECT_EQ(director->GetGenericBinding("Pella"), nullptr);
    EXPECT_EQ(director->GetGenericBinding("Corridor_TrashCan"), nullptr);
    // A single error for the whole list, not one for each track left unbound.
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("Pella is listed twice"), std::string::npos) << capture.Errors()[0];
}

// A missing director is reported as an error, while a director without an asset is passed over
// silently. Neither stops the frames that follow.
TEST(TimelineLoadReference, WithoutADirectorOrAnAssetItBindsNothingAndGoesOn) {
    engine::testing::CapturedLog capture;
    Engine engine({});
    TimelineSystem::Ensure(engine);
    MakeRegistry();
    // Two roots in one document. Build returns the first, NoDirector, so the second has to be
    // looked up by name further down.
    GameObject* alone = Build(R"({"objects": [
      {"name": "NoDirector", "components": [{"type": "TimelineLoadReference", "fields": {"allReferences": ["Pella"]}}]},
      {"name": "NoAsset", "components": [{"type": "PlayableDirector"},
        {"type": "TimelineLoadReference", "fields": {"allReferences": ["Pella"]}}]}]})");
    ASSERT_NE(alone, nullptr);
    // Two frames, so that an error raised again in every frame would show up in the count.
    engine.RunFrames(2);

    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("'NoDirector': no PlayableDirector"), std::string::npos) << capture.Errors()[0];
    auto* withoutAsset = FindObjectByName("NoAsset")->GetComponent<TimelineLoadReference>();
    // The component has picked up the director on its own object although there is nothing to
    // play.
    EXPECT_EQ(withoutAsset->playableDirector.Get(), FindObjectByName("NoAsset")->GetComponent<PlayableDirector>());
    EXPECT_EQ(withoutAsset->playableAsset, nullptr);
}

}  // namespace
