// Timeline data: clip weights, the JSON shape of an asset, and what bad data is told.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/engine/detail/Template.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineAsset.h"

namespace engine::testing {
namespace {

// A custom kind whose clip data must be read strictly.
struct NoteClip : ClipBehaviour {
    // Being a std::string is what makes the number in {"note": 3} a data error: the strict reader
    // wants a text and reports "found an integer".
    std::string note;
    // One field is registered here, so clip data with another key, such as "text", is refused as
    // an unknown field.
    static void Reflect(RecordBuilder<NoteClip>& r) { r.Field(PELLA_FIELD(NoteClip, note)); }
};
// A custom track needs a mixer type. These tests read and write timelines without playing them, so
// its frame body stays empty.
class NoteMixer : public TrackMixer {
public:
    void ProcessFrame(std::span<const MixerInput>, GameObject*) override {}
};
// Makes "NoteTrack" a kind that timeline JSON may name. Without this registration the reader would
// refuse it, as it does "Puppet" further down.
PELLA_CUSTOM_TRACK(NoteTrack, NoteMixer, NoteClip);

TEST(TimelineClipWeight, RampsAndEdgesFollowTheEaseDurations) {
    TimelineClip eased;
    eased.start = 1;
    eased.duration = 4;  // ends at 5
    eased.easeIn = 1;
    eased.easeOut = 2;
    TimelineClip plain;
    plain.start = 2;
    plain.duration = 1;

    // Both clips are probed at their edges and 0.001 s beyond them. The plain clip still weighs 1
    // at its end, 3, so an end belongs to its clip; the eased clip is 0 on its edges because its
    // ramps start and finish there.
    struct Case {
        const TimelineClip* clip;
        double t;
        float weight;
    } cases[] = {
        {&eased, 0.999, 0}, {&eased, 1, 0},      {&eased, 1.5, 0.5}, {&eased, 2, 1},     {&eased, 3, 1},
        {&eased, 4, 0.5},   {&eased, 4.5, 0.25}, {&eased, 5, 0},     {&eased, 5.001, 0}, {&plain, 1.999, 0},
        {&plain, 2, 1},     {&plain, 3, 1},      {&plain, 3.001, 0},
    };
    // The tolerance is finer than the probes: an unclamped ramp would give -0.001 at 0.999 and
    // -0.0005 at 5.001, and both would fail against 0.
    for (const Case& c : cases)
        EXPECT_NEAR(ClipWeight(*c.clip, c.t), c.weight, 1e-5) << "clip at " << c.clip->start << ", t = " << c.t;
}

// The eases add up to exactly the clip's length, so there is no flat part. This is the longest
// pair the reader's rule on easeIn + easeOut leaves room for.
TEST(TimelineClipWeight, AClipMadeOfRampsPeaksAtTheMeetingPoint) {
    TimelineClip c;
    c.start = 0;
    c.duration = 2;
    c.easeIn = 1;
    c.easeOut = 1;
    // At 1 the rise has just finished (1/1) and the fall has not begun ((2 - 1)/1), so neither
    // ramp may pull the weight below 1.
    EXPECT_FLOAT_EQ(ClipWeight(c, 1), 1);
    EXPECT_FLOAT_EQ(ClipWeight(c, 0.5), 0.5);
    EXPECT_FLOAT_EQ(ClipWeight(c, 1.5), 0.5);
}

// Shared by the reading and the round-trip test. Two tracks carry the name "Pella", so a name does
// not identify a track, and no "duration" is given, so the length must come from the contents.
// Adding or moving a track shifts the indices the reading test uses.
const char* kEveryKind = R"({
  "tracks": [
    {"name": "Pella", "kind": "Activation", "clips": [{"start": 0, "duration": 2}]},
    {"name": "Pella", "kind": "Animation",
     "clips": [{"start": 0, "duration": 2, "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [3, 0, 0]}]}]},
    {"name": "Door", "kind": "Audio", "clips": [{"start": 1, "duration": 0.5, "clip": "Audio/Creak", "volume": 0.5}]},
    {"name": "Level", "kind": "Signal",
     "markers": [{"time": 1, "operation": "AddNonInteractableItemSignal", "argument": 2},
                 {"time": 4.5, "operation": "OnLevelCompleteSignal"}]},
    {"name": "Props", "kind": "Control",
     "clips": [{"start": 0, "duration": 4, "displayName": "Corridor_TrashCan", "sourceGameObject": "trashCan"}]},
    {"name": "Notes", "kind": "NoteTrack", "clips": [{"start": 0, "duration": 3, "easeIn": 1, "data": {"note": "hi"}}]}
  ]
})";

// Checks the kinds by position, then that the outputs follow the same order as the tracks.
TEST(TimelineAsset, ReadsEveryTrackKindAndListsOutputsInTrackOrder) {
    auto asset = TimelineAsset::FromJson(Json::parse(kEveryKind), "cutscene");
    ASSERT_TRUE(asset) << asset.error();
    const auto& tracks = asset.value()->tracks();
    // Fatal on a mismatch, because the lines below index up to tracks[5].
    ASSERT_EQ(tracks.size(), 6u);
    EXPECT_EQ(tracks[0].kind, TrackKind::Activation);
    EXPECT_EQ(tracks[1].kind, TrackKind::Animation);
    EXPECT_EQ(tracks[2].kind, TrackKind::Audio);
    EXPECT_EQ(tracks[3].kind, TrackKind::Signal);
    EXPECT_EQ(tracks[4].kind, TrackKind::Control);
    // A registered kind has no enumerator of its own; it reads as Custom, whatever name it was
    // registered under.
    EXPECT_EQ(tracks[5].kind, TrackKind::Custom);
    EXPECT_EQ(tracks[4].clips[0].sourceGameObject, "trashCan");
    // Marker 0 carries an argument while marker 1 has none, so value() fits this marker alone.
    // Comparing as JSON checks that the 2 stayed an integer.
    EXPECT_EQ(ToJson(tracks[3].markers[0].argument.value()), Json(2));
    // The last emitter ends it.
    EXPECT_DOUBLE_EQ(asset.value()->duration(), 4.5);

    // Each track gives one output, Signal and Control tracks included, and the repeated "Pella" is
    // not merged.
    std::vector<std::string> names;
    for (const PlayableBinding& output : asset.value()->outputs()) {
        names.push_back(output.streamName);
        // An output leads back to its track, which lets a binder go from a stream name to the
        // track's kind and clips.
        EXPECT_EQ(output.sourceObject->name, output.streamName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Pella", "Pella", "Door", "Level", "Props", "Notes"}));
}

// Compares the first written form with the second, not with the source text, so the writer is free
// to spell out defaults or order fields its own way as long as reading and writing again changes
// nothing.
TEST(TimelineAsset, WrittenFormReadsBackTheSame) {
    auto asset = TimelineAsset::FromJson(Json::parse(kEveryKind), "cutscene");
    ASSERT_TRUE(asset) << asset.error();
    Json written = CodecJson(*asset.value());
    auto again = TimelineAsset::FromJson(written, "written");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(CodecJson(*again.value()), written);
}

// Each row is well-formed JSON with a single mistake, so the refusal comes from the timeline
// reader and not from the parser. The messages give the place as a path of track, clip and key
// indices, which count from 0.
TEST(TimelineAsset, BadDataIsRefusedWithTheFieldAndPlaceNamed) {
    struct Case {
        const char* json;
        // A fragment looked up inside the error. Rows that leave out the "cutscene" prefix check
        // just the end of the path and the reason.
        const char* message;
    } cases[] = {
        {R"({"tracks": [], "speed": 2})", "cutscene speed: unknown field \"speed\" for a timeline"},
        {R"({"tracks": [{"name": "A", "kind": "Activation", "loop": true}]})",
         "cutscene tracks[0] loop: unknown field \"loop\" for a track"},
        {R"({"tracks": [{"name": "A", "kind": "Activation", "clips": [{"start": 0, "duration": 1, "clip": "Audio/x"}]}]})",
         "cutscene tracks[0] clips[0] clip: unknown field \"clip\" for a clip of kind Activation"},
        {R"({"tracks": [{"name": "A", "kind": "Animation", "clips": [{"start": 0, "duration": 1, "position": [{"time": 0, "value": [1, 2, 3], "ease": 1}]}]}]})",
         "cutscene tracks[0] clips[0] position[0] ease: unknown field"},
        {R"({"tracks": [{"name": "A", "kind": "Puppet"}]})", "cutscene tracks[0] kind: unknown track kind \"Puppet\""},
        {R"({"tracks": [{"name": "A"}]})", "cutscene tracks[0] kind: a track needs a \"kind\""},
        {R"({"tracks": [{"name": "A", "kind": "Signal", "clips": [{"start": 0, "duration": 1}]}]})",
         "a Signal track has no clips"},
        {R"({"tracks": [{"name": "A", "kind": "Activation", "clips": [{"start": 0, "duration": 1, "easeIn": 0.6, "easeOut": 0.6}]}]})",
         "tracks[0] clips[0]: easeIn + easeOut is longer than the clip"},
        {R"({"tracks": [{"name": "A", "kind": "Activation", "clips": [{"start": -1, "duration": 1}]}]})",
         "clips[0] start: a clip starts at 0 or later"},
        {R"({"tracks": [{"name": "A", "kind": "Activation", "clips": [{"start": 0, "duration": 0}]}]})",
         "clips[0] duration: a clip lasts longer than 0"},
        {R"({"tracks": [{"name": "A", "kind": "Animation", "clips": [{"start": 0, "duration": 1, "scale": [{"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]}]})",
         "scale[1]: keys go in time order"},
        {R"({"tracks": [{"name": "A", "kind": "Audio", "clips": [{"start": 0, "duration": 1}]}]})",
         "clips[0] clip: needs the resource path of an audio clip"},
        {R"({"tracks": [{"name": "A", "kind": "Control", "clips": [{"start": 0, "duration": 1}]}]})",
         "clips[0] sourceGameObject: needs the name of an exposed reference"},
        {R"({"tracks": [{"name": "A", "kind": "Signal", "markers": [{"time": 1}]}]})",
         "markers[0]: an emitter needs an \"operation\""},
        {R"({"tracks": [{"name": "A", "kind": "Signal", "markers": [{"time": 1, "operation": "Go", "retroactive": true}]}]})",
         "markers[0] retroactive: unknown field"},
        {R"({"tracks": [{"name": "A", "kind": "NoteTrack", "clips": [{"start": 0, "duration": 1, "data": {"text": "x"}}]}]})",
         "clips[0] data text: unknown field"},
        {R"({"tracks": [{"name": "A", "kind": "NoteTrack", "clips": [{"start": 0, "duration": 1, "data": {"note": 3}}]}]})",
         "data note: expected a text, found an integer"},
    };
    // The eases of 0.6 and 0.6 show how a row works: each fits the 1 s clip, but their sum of 1.2
    // does not, so the check has to look at both together.
    for (const Case& c : cases) {
        auto r = TimelineAsset::FromJson(Json::parse(c.json), "cutscene");
        // Fatal, because error() below has a meaning only when the read failed.
        ASSERT_FALSE(r) << c.json;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << "got: " << r.error() << "\nwanted: " << c.message;
    }
}

TEST(TimelineAsset, LoadsByPathAndNamesTheFileOnError) {
    TempAssets assets;
    // Files go under the directory the engine is given below. Load then takes the path without the
    // assets directory and without ".json".
    assets.Write("Cutscenes/Good.json",
                 R"({"tracks": [{"name": "A", "kind": "Activation", "clips": [{"start": 0, "duration": 2}]}]})");
    assets.Write("Cutscenes/Bad.json", R"({"tracks": [{"name": "A", "kind": "Activation", "clips": [{"begin": 0}]}]})");
    Engine engine(AssetsAt(assets.path()));

    auto good = Resources::Load<TimelineAsset>("Cutscenes/Good");
    ASSERT_TRUE(good) << good.error();
    EXPECT_DOUBLE_EQ(good.value()->duration(), 2);
    // The asset keeps the path it was asked for, not the file name on disk.
    EXPECT_EQ(good.value()->path(), "Cutscenes/Good");

    // "begin" stands where "start" belongs and "duration" is absent too; the message must name the
    // unknown key. It also gives the file with directory and extension, unlike the path passed to
    // Load.
    auto bad = Resources::Load<TimelineAsset>("Cutscenes/Bad");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().find("assets/Cutscenes/Bad.json tracks[0] clips[0] begin: unknown field \"begin\""),
              std::string::npos)
        << bad.error();
}

// One level holds two directors: the first carries its timeline in its own fields and has
// bindings, the second names a file and has none.
TEST(TimelineAsset, LevelDataCarriesItInlineOrByPathWithAuthoredBindings) {
    TempAssets assets;
    assets.Write("Cutscenes/Shared.json",
                 R"({"tracks": [{"name": "Door", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]}]})");
    Engine engine(AssetsAt(assets.path()));
    // "object": 2 refers to the id of "Door" in this same level, both for the binding and for the
    // exposed reference.
    Json level = Json::parse(R"({"objects": [
      {"id": 1, "name": "Level", "children": [
        {"id": 2, "name": "Door"},
        {"id": 3, "name": "Cutscene", "components": [{"type": "PlayableDirector", "fields": {
          "playableAsset": {"tracks": [{"name": "Door", "kind": "Activation", "clips": [{"start": 0, "duration": 1}]}]},
          "wrapMode": "Hold",
          "bindings": [{"track": "Door", "object": 2}],
          "exposedReferences": [{"name": "door", "object": 2}]}}]},
        {"id": 4, "name": "Shared", "components": [{"type": "PlayableDirector", "fields": {"playableAsset": "Cutscenes/Shared"}}]}
      ]}]})");
    auto tmpl = Template::FromJson(level, "Levels/0");
    ASSERT_TRUE(tmpl) << tmpl.error();
    GameObject* root = Instantiate(*tmpl.value());
    auto* inlineDirector = root->transform().Find("Cutscene")->gameObject().GetComponent<PlayableDirector>();
    auto* sharedDirector = root->transform().Find("Shared")->gameObject().GetComponent<PlayableDirector>();
    GameObject* door = &root->transform().Find("Door")->gameObject();

    ASSERT_TRUE(inlineDirector->playableAsset());
    EXPECT_EQ(inlineDirector->extrapolationMode(), DirectorWrapMode::Hold);
    // The binding must lead to the Door that Instantiate made under this root, so ids from the
    // data are resolved to live objects.
    EXPECT_EQ(inlineDirector->GetGenericBinding("Door"), door);
    EXPECT_EQ(inlineDirector->GetReferenceValue("door"), door);
    // Compares the handles, not the contents: loading the path again has to give the asset the
    // director already holds.
    EXPECT_EQ(sharedDirector->playableAsset(), Resources::Load<TimelineAsset>("Cutscenes/Shared").value());
    // The level does contain an object named "Door", yet the track stays unbound. A matching name
    // alone binds nothing; a binding is authored or set by code.
    EXPECT_EQ(sharedDirector->GetGenericBinding("Door"), nullptr);
}

// The timeline is inline, so no asset directory is needed; the mistake must already stop
// Template::FromJson, before anything is instantiated.
TEST(TimelineAsset, ABadInlineTimelineFailsTheLevelFileThatCarriesIt) {
    Engine engine({});
    Json level =
        Json::parse(R"({"objects": [{"name": "Cutscene", "components": [{"type": "PlayableDirector", "fields": {
          "playableAsset": {"tracks": [{"name": "Door", "kind": "Activation", "clips": [{"start": 0, "length": 1}]}]}}}]}]})");
    auto tmpl = Template::FromJson(level, "Levels/3");
    ASSERT_FALSE(tmpl);
    // The place is chained from the outside in: level, object, component, field, then the
    // timeline's own path to the bad key.
    EXPECT_NE(tmpl.error().find("Levels/3 object 'Cutscene' component 'PlayableDirector' field playableAsset tracks[0] "
                                "clips[0] length: unknown field \"length\""),
              std::string::npos)
        << tmpl.error();
}

}  // namespace
}  // namespace engine::testing
