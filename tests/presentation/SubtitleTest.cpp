// Subtitles: the mixer's weight rules, the track's cross-fade on a playing cutscene, and the
// typewriter that shows the line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PresentationFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/SubtitleDataPlayable.h"
#include "presentation/SubtitleMixer.h"
#include "presentation/SubtitleTrack.h"
#include "presentation/TimelineTextTypeWriter.h"

namespace {

using namespace engine;
using presentation_testing::Build;
using presentation_testing::Child;

// Compares channel by channel with a tolerance of 1e-4, because blended colours are products of
// floats and rarely land on the exact literal. `where` names the table row or time in the failure
// message.
void ExpectColor(Color actual, Color expected, const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << where;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << where;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << where;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << where;
}

// A text widget wrapped by a typewriter, as the subtitle track's target.
struct Subtitle {
    // Plain pointers into the engine's objects: the struct owns nothing, so it must not be used
    // after the test's Engine has gone.
    GameObject* object;
    Text* text;
    TimelineTextTypeWriter* writer;

    // Starts the widget with a text and a grey that no row of the mixer table expects, so a mixer
    // that wrote nothing would fail the comparison instead of passing by luck.
    static Subtitle Make(const std::string& name = "Subtitle") {
        GameObject* go = GameObject::Create(name);
        auto* text = go->AddComponent<Text>();
        text->text = "untouched";
        text->color = {0.5f, 0.5f, 0.5f, 0.5f};
        auto* writer = go->AddComponent<TimelineTextTypeWriter>();
        // Level data would link the widget by object id; an object built in code has to be given
        // the reference by hand, or the writer would have nothing to write to.
        writer->text = Ref<Text>(text);
        return {go, text, writer};
    }
};

// ---------------------------------------------------------------------------------------------
// The mixer, fed inputs directly

struct Input {
    // Line becomes a SubtitleDataPlayable, None a null behaviour pointer, and Foreign a
    // ClipBehaviour of a different type, which the mixer has to skip.
    enum class Behaviour { Line, None, Foreign };
    std::string text;
    Color color;
    float weight;
    // This and the next field come last and have defaults, so that a row of the table can stop
    // after the weight.
    bool playing = true;
    Behaviour behaviour = Behaviour::Line;
};

// One call of the mixer: the inputs in track order, which matters when two lines both count, and
// the text and colour the widget must show afterwards.
struct MixCase {
    const char* name;
    std::vector<Input> inputs;
    std::string text;
    Color color;
};

// Derives from the same base as a subtitle clip but carries neither text nor colour, so the mixer
// has to check the type before it reads them.
struct ForeignClip : ClipBehaviour {};

// The rule behind the numbers: a line counts only above weight 0.5, and then adds its alpha times
// (weight - 0.5) * 2. At 0.75 that is 0.8 * 0.5 = 0.4; at 0.6 it is 0.8 * 0.2 = 0.16. With weights
// 0.9 and 0.75 the sum is 0.64 + 0.5 = 1.14, so the opacity is not clamped to 1. In the brace rows
// a doubled brace becomes a single one, while unpaired braces and {0} stay as written.
TEST(SubtitleMixer, WeightsPickTheTextAndAddUpTheOpacity) {
    const Color red{1, 0, 0, 0.8f};
    const Color blue{0, 0, 1, 1};
    const Color clear{0, 0, 0, 0};
    const MixCase cases[] = {
        {"one clip at full weight", {{"Hi", red, 1.0f}}, "Hi", red},
        {"easing in at 0.75 shows half its alpha", {{"Hi", red, 0.75f}}, "Hi", {1, 0, 0, 0.4f}},
        {"exactly one half gives neither text nor opacity", {{"Hi", red, 0.5f}}, "", clear},
        {"below one half", {{"Hi", red, 0.49f}}, "", clear},
        {"cross-fade 0.6 / 0.4: the first line at a fifth of its alpha",
         {{"One", red, 0.6f}, {"Two", blue, 0.4f}},
         "One",
         {1, 0, 0, 0.16f}},
        {"cross-fade 0.4 / 0.6: the second line", {{"One", red, 0.4f}, {"Two", blue, 0.6f}}, "Two", {0, 0, 1, 0.2f}},
        {"both above one half: the last gives text and colour, both add opacity",
         {{"One", red, 0.9f}, {"Two", blue, 0.75f}},
         "Two",
         {0, 0, 1, 0.8f * 0.8f + 0.5f}},
        {"a line at exactly one half adds nothing after another",
         {{"One", red, 1.0f}, {"Two", blue, 0.5f}},
         "One",
         red},
        {"a clip that is not playing", {{"Hi", red, 1.0f, false}}, "", clear},
        {"a clip without behaviour", {{"Hi", red, 1.0f, true, Input::Behaviour::None}}, "", clear},
        {"a clip of another kind", {{"Hi", red, 1.0f, true, Input::Behaviour::Foreign}}, "", clear},
        {"no inputs at all", {}, "", clear},
        {"doubled braces in the line", {{"{{Clang}}", blue, 1.0f}}, "{Clang}", blue},
        {"stray braces in the line", {{"{0} and {", blue, 1.0f}}, "{0} and {", blue},
    };
    // Created before the first GameObject and shared by the rows; each row makes its own widget,
    // writer and mixer, so no text or colour carries over.
    Engine engine({});
    for (const MixCase& c : cases) {
        Subtitle subtitle = Subtitle::Make();
        // Gives the writer a line that has to be cleared. The writer skips a text equal to its
        // previous one, so a row that expects empty text needs a different text before it to prove
        // that the mixer writes the empty one.
        subtitle.writer->SetText("an earlier line");
        // Owns the behaviours while `inputs` holds plain pointers to them. Growth of the vector
        // moves the unique_ptrs but not the objects they point to, so pointers taken earlier in
        // the loop stay good until the row ends.
        std::vector<std::unique_ptr<ClipBehaviour>> clips;
        std::vector<MixerInput> inputs;
        for (const Input& in : c.inputs) {
            if (in.behaviour == Input::Behaviour::Line) {
                auto line = std::make_unique<SubtitleDataPlayable>();
                line->text = in.text;
                line->color = in.color;
                clips.push_back(std::move(line));
            } else if (in.behaviour == Input::Behaviour::Foreign) {
                clips.push_back(std::make_unique<ForeignClip>());
            } else {
                // A null entry is still pushed, so that `clips.back()` below belongs to this input
                // and not to the one before it.
                clips.push_back(nullptr);
            }
            inputs.push_back({clips.back().get(), in.weight, in.playing, 0.0});
        }
        SubtitleMixer mixer;
        mixer.ProcessFrame(inputs, subtitle.object);
        EXPECT_EQ(subtitle.text->text, c.text) << c.name;
        ExpectColor(subtitle.text->color, c.color, c.name);
    }
}

// The mixer must cope with a target that has no typewriter and with no target at all. In the first
// case it may not fall back to writing the Text component directly, even though there is one.
TEST(SubtitleMixer, LeavesObjectsWithoutATypeWriterAlone) {
    Engine engine({});
    GameObject* plain = GameObject::Create("PlainText");
    auto* text = plain->AddComponent<Text>();
    text->text = "keep";
    SubtitleDataPlayable line;
    // Full weight and playing, so the input would show if the target could take it; the missing
    // writer is the one reason for nothing to happen.
    const MixerInput input{&line, 1.0f, true, 0.0};

    SubtitleMixer mixer;
    mixer.ProcessFrame({&input, 1}, plain);
    mixer.ProcessFrame({&input, 1}, nullptr);
    EXPECT_EQ(text->text, "keep");
    // The test never sets the colour, so this is the one a new Text starts with: opaque black.
    EXPECT_EQ(text->color, (Color{0, 0, 0, 1}));
}

// ---------------------------------------------------------------------------------------------
// The track on a playing cutscene

TEST(SubtitleTrack, ClipsFadeByTheirEasesAndCrossFadeThroughZeroWhereTheyOverlapAndTheBackingFadesAlong) {
    // The timeline system is set up before the cutscene is built and played, since the track is
    // evaluated within the engine's frames and the test never calls the mixer itself.
    Engine engine({});
    TimelineSystem::Ensure(engine);
    // The first clip runs from 0 to 2 s and the second from 1.5 to 3.5 s, so they overlap for half
    // a second, as long as the eases. The third, from 4 to 5 s, has no data. Numbers such as
    // "object": 2, "text": 2 and "backing": 3 refer to the ids of the children.
    GameObject* root = Build(R"({"objects": [{"id": 1, "name": "Cutscene", "components": [
      {"type": "PlayableDirector", "fields": {
        "playableAsset": {"duration": 6, "tracks": [{"name": "Subtitles", "kind": "SubtitleTrack", "clips": [
          {"start": 0, "duration": 2, "easeIn": 0.5, "easeOut": 0.5,
           "data": {"text": "First {{line}}", "color": [1, 0, 0, 0.8]}},
          {"start": 1.5, "duration": 2, "easeIn": 0.5, "data": {"text": "Second", "color": [0, 0, 1, 1]}},
          {"start": 4, "duration": 1}]}]},
        "bindings": [{"track": "Subtitles", "object": 2}]}}],
      "children": [{"id": 2, "name": "Subtitle", "components": [
        {"type": "Text"}, {"type": "TimelineTextTypeWriter", "fields": {"text": 2, "backing": 3}}]},
        {"id": 3, "name": "Backing", "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* director = root->GetComponent<PlayableDirector>();
    auto* text = Child(root, "Subtitle")->GetComponent<Text>();
    auto* backing = Child(root, "Backing")->GetComponent<Image>();
    // The level data gives the backing an alpha of 0.5, yet it is already 0 before any frame has
    // run. The 0.5 is kept as the full strength that the line's opacity scales later.
    EXPECT_EQ(backing->color.a, 0) << "no line yet";

    struct At {
        double time;
        std::string text;
        Color color;
    };
    // Weights follow from the eases: at 0.375 s the ease-in gives 0.375 / 0.5 = 0.75, so red shows
    // at 0.8 * 0.5 = 0.4. At 1.6 s the first clip has 0.4 / 0.5 = 0.8 and the second 0.1 / 0.5 =
    // 0.2, which leaves the first at 0.8 * 0.6 = 0.48. At 1.75 s both have 0.5 and neither counts,
    // hence the empty moment in the middle of the cross-fade.
    const At frames[] = {
        {0.0, "", {0, 0, 0, 0}},                   // ease-in starts at weight 0
        {0.25, "", {0, 0, 0, 0}},                  // weight one half
        {0.375, "First {line}", {1, 0, 0, 0.4f}},  // weight 0.75
        {1.0, "First {line}", {1, 0, 0, 0.8f}},
        {1.6, "First {line}", {1, 0, 0, 0.48f}},  // 0.8 and 0.2
        {1.75, "", {0, 0, 0, 0}},                 // both at one half: the dip
        {1.9, "Second", {0, 0, 1, 0.6f}},         // 0.2 and 0.8
        {3.0, "Second", {0, 0, 1, 1}},
        {3.8, "", {0, 0, 0, 0}},            // between clips
        {4.5, "A Subtitle", {1, 1, 1, 1}},  // a clip without data shows the defaults
    };
    director->Play();
    for (const At& at : frames) {
        // The frame has to show exactly the time set here. Were the director to step on by 1/60 s
        // first, a weight inside a half-second ease would be off by about 0.033, far beyond the
        // tolerance.
        director->SetTime(at.time);
        engine.RunFrame();
        const std::string where = "t = " + std::to_string(at.time);
        EXPECT_EQ(text->text, at.text) << where;
        ExpectColor(text->color, at.color, where);
        // At 1.6 s, for example, the backing has 0.5 * 0.48 = 0.24.
        EXPECT_NEAR(backing->color.a, 0.5f * at.color.a, 1e-4f) << where << ": the backing fades with its line";
    }
}

// A clip with no data at all is accepted and shows the defaults, but a key the clip does not know
// makes the whole asset fail to load, and the error names that key. A misspelt field therefore
// shows up on loading and not as a wrong subtitle on screen.
TEST(SubtitleTrack, AClipWhoseDataDoesNotFitFailsTheTimelineThatCarriesIt) {
    Engine engine({});
    auto asset = TimelineAsset::FromJson(Json::parse(R"({"tracks": [{"name": "S", "kind": "SubtitleTrack",
                          "clips": [{"start": 0, "duration": 1, "data": {"txt": "typo"}}]}]})"),
                                         "Cutscenes/Bad");
    ASSERT_FALSE(asset);
    EXPECT_NE(asset.error().find("txt"), std::string::npos) << asset.error();
}

// ---------------------------------------------------------------------------------------------
// The typewriter

TEST(TimelineTextTypeWriter, WritesTheWidgetOnlyWhenTheLineChanges) {
    // The writer compares a new line with `previousText`, not with what the widget shows. Changing
    // the widget behind its back makes a second write visible: the same "Hello" leaves the foreign
    // text alone, while "Bye" replaces it.
    Engine engine({});
    Subtitle subtitle = Subtitle::Make();
    subtitle.writer->SetText("Hello");
    EXPECT_EQ(subtitle.text->text, "Hello");
    EXPECT_EQ(subtitle.writer->previousText, "Hello");

    subtitle.text->text = "changed elsewhere";
    subtitle.writer->SetText("Hello");
    EXPECT_EQ(subtitle.text->text, "changed elsewhere");
    subtitle.writer->SetText("Bye");
    EXPECT_EQ(subtitle.text->text, "Bye");

    // With the reference cleared, SetText and SetColor must do nothing instead of following a null
    // widget; the text read below is still that of the old one.
    subtitle.writer->text = nullptr;
    subtitle.writer->SetText("nowhere to go");
    subtitle.writer->SetColor({1, 0, 0, 1});
    EXPECT_EQ(subtitle.text->text, "Bye");
}

// At 10 characters a second the count shown is the elapsed game time times ten, rounded down. The
// checks fall midway between two characters (4.5, 9.5 and 2.5), so small errors in the summed
// frame times cannot tip the result.
TEST(TimelineTextTypeWriter, TypesALineOutInGameTimeAndStandsStillAtTimeScaleZero) {
    Engine engine({});  // fixed 1/60 s frames
    Subtitle subtitle = Subtitle::Make();
    subtitle.writer->charactersPerSecond = 10;

    subtitle.writer->SetText("Hello, world");
    EXPECT_EQ(subtitle.text->text, "");
    engine.RunFrames(27);  // 0.45 s
    EXPECT_EQ(subtitle.text->text, "Hell");

    // Two seconds of frames at scale 0 would finish the line if typing ran on real time.
    Time::SetTimeScale(0);
    engine.RunFrames(120);
    EXPECT_EQ(subtitle.text->text, "Hell");

    Time::SetTimeScale(1);
    // The 27 frames from before the pause still count: 27 + 30 = 57 frames are 0.95 s, which gives
    // nine characters. A restart would leave only five.
    subtitle.writer->SetText("Hello, world");  // the same line goes on typing
    engine.RunFrames(30);                      // 0.95 s
    EXPECT_EQ(subtitle.text->text, "Hello, wo");
    engine.RunFrames(60);
    EXPECT_EQ(subtitle.text->text, "Hello, world");

    // A new line starts again from nothing; characters, not bytes, are counted.
    subtitle.writer->SetText("h\xc3\xa9llo");
    EXPECT_EQ(subtitle.text->text, "");
    engine.RunFrames(15);  // 0.25 s
    // 2.5 rounds down to two characters but three bytes, as the accented letter takes two bytes in
    // UTF-8. Cutting by bytes would split it.
    EXPECT_EQ(subtitle.text->text, "h\xc3\xa9");
    // Holds the full line and not the part typed so far; otherwise the same line handed in again
    // during typing would look new and start over.
    EXPECT_EQ(subtitle.writer->previousText, "h\xc3\xa9llo");
}

// The mixer calls the writer in each frame of the clip. If that restarted the line, typing would
// never get past 1/60 s, which is not enough for one character. The doubled braces are reduced
// before typing, so the finished line has 12 characters and is complete well within the clip's
// five seconds.
TEST(TimelineTextTypeWriter, TypesTheSubtitleLineOfAPlayingCutscene) {
    Engine engine({});
    TimelineSystem::Ensure(engine);
    GameObject* root = Build(R"({"objects": [{"id": 1, "name": "Cutscene", "components": [
      {"type": "PlayableDirector", "fields": {
        "playableAsset": {"tracks": [{"name": "Subtitles", "kind": "SubtitleTrack", "clips": [
          {"start": 0, "duration": 5, "data": {"text": "Watch {{this}}"}}]}]},
        "bindings": [{"track": "Subtitles", "object": 2}]}}],
      "children": [{"id": 2, "name": "Subtitle", "components": [
        {"type": "Text"}, {"type": "TimelineTextTypeWriter", "fields": {"text": 2, "charactersPerSecond": 10}}]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* text = Child(root, "Subtitle")->GetComponent<Text>();
    root->GetComponent<PlayableDirector>()->Play();

    engine.RunFrames(27);
    EXPECT_EQ(text->text, "Watc") << "the mixer hands over the same line every frame without restarting it";
    engine.RunFrames(120);
    EXPECT_EQ(text->text, "Watch {this}");
}

// ---------------------------------------------------------------------------------------------
// Lines held for their reading time

// A cutscene whose clips are too short to read: a line of 20 characters gets 1 s, the next of
// 10 characters another; read at 10 characters a second they need 2 s and 1 s.
GameObject* ShortClips() {
    // The backing has two masters here: the Activation track switches the object on from 0 to 2 s,
    // and the writer also refers to it as its backing. It starts inactive, so its state after 2 s
    // shows whether the writer keeps it up for a held line.
    return Build(R"({"objects": [{"id": 1, "name": "Cutscene", "components": [
      {"type": "PlayableDirector", "fields": {
        "playableAsset": {"duration": 2, "tracks": [
          {"name": "Backing", "kind": "Activation", "clips": [{"start": 0, "duration": 2}]},
          {"name": "Subtitles", "kind": "SubtitleTrack", "clips": [
            {"start": 0, "duration": 1, "data": {"text": "twenty characters...", "color": [1, 0, 0, 1]}},
            {"start": 1, "duration": 1, "data": {"text": "ten chars.", "color": [0, 0, 1, 1]}}]}]},
        "bindings": [{"track": "Subtitles", "object": 2}, {"track": "Backing", "object": 3}]}}],
      "children": [{"id": 2, "name": "Subtitle", "components": [
        {"type": "Text"}, {"type": "TimelineTextTypeWriter",
         "fields": {"text": 2, "backing": 3, "readingCharactersPerSecond": 10}}]},
        {"id": 3, "name": "Backing", "active": false,
         "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]}]}]})");
}

// The first line needs 20 / 10 = 2 s and stays from 0 to 2 s although its clip ends at 1 s. The
// second waits, then has its own second from 2 to 3 s, by which time the two-second cutscene is
// over. The writer must therefore finish held lines without any more calls from the mixer.
TEST(TimelineTextTypeWriter, HoldsEachLineForItsReadingTimeAndTheNextWaitsForIt) {
    Engine engine({});  // fixed 1/60 s frames
    TimelineSystem::Ensure(engine);
    GameObject* root = ShortClips();
    ASSERT_NE(root, nullptr);
    auto* text = Child(root, "Subtitle")->GetComponent<Text>();
    auto* writer = Child(root, "Subtitle")->GetComponent<TimelineTextTypeWriter>();
    GameObject* backing = Child(root, "Backing");
    root->GetComponent<PlayableDirector>()->Play();

    struct At {
        double time;  // seconds of play
        std::string text;
        float alpha;
    };
    const At moments[] = {
        {0.5, "twenty characters...", 1},
        {1.5, "twenty characters...", 1},  // its clip is over, its time is not: the next line waits
        {2.3, "ten chars.", 1},            // up since 2 s, past the cutscene's end
        {2.9, "ten chars.", 1},
        {3.4, "", 0},  // had its second, then faded
    };
    double played = 0;
    for (const At& at : moments) {
        // Runs just the frames since the last check. Rounding matters: (2.3 - 1.5) * 60 can come
        // out a hair below 48, and a plain cast would then drop a frame.
        engine.RunFrames(static_cast<int>(std::lround((at.time - played) * 60)));
        played = at.time;
        const std::string where = "t = " + std::to_string(at.time);
        EXPECT_EQ(text->text, at.text) << where;
        EXPECT_NEAR(text->color.a, at.alpha, 1e-4f) << where;
        // An inactive backing counts as alpha 0, so the writer may either fade it out or have it
        // switched off once the line has gone.
        EXPECT_EQ(backing->activeSelf() ? backing->GetComponent<Image>()->color.a : 0.0f, 0.5f * at.alpha)
            << where << ": the backing stays up with a held line";
    }

    // The again control: the last line once more, for its reading time.
    writer->ShowLastLineAgain();
    engine.RunFrames(1);
    EXPECT_EQ(text->text, "ten chars.");
    EXPECT_NEAR(text->color.a, 1, 1e-4f);
    EXPECT_EQ(text->color.b, 1) << "in its own colour";
    engine.RunFrames(30);
    writer->ShowLastLineAgain();  // already up: nothing starts over
    // In all 1 + 30 + 50 = 81 frames have run since the first request. Had the second request, at
    // frame 31, restarted the line, it would be up until about frame 91 and the check for empty
    // text would fail.
    engine.RunFrames(50);         // 1.35 s since it came up: its second, and the fade
    EXPECT_EQ(text->text, "");
    EXPECT_FALSE(writer->LineShown());

    // A line said in answer to a touch holds too, but the again control stays with the cutscene's.
    writer->Say("An answer.", {1, 1, 1, 1});
    // The answer has ten characters and so needs one second; the 91 frames run here are about 1.5
    // s, enough for the fade as well.
    engine.RunFrames(1);
    EXPECT_EQ(text->text, "An answer.");
    engine.RunFrames(90);
    EXPECT_FALSE(writer->LineShown());
    // Say does not replace the remembered line, so this brings back the cutscene's last one and
    // not the answer.
    writer->ShowLastLineAgain();
    engine.RunFrames(1);
    EXPECT_EQ(text->text, "ten chars.");
}

// The text area is 30 lower than the bubble, which leaves 170 - 30 = 140. Two lines of 56 take 112
// and fit; a third makes 168, so the bubble grows by one line to 226.
TEST(TimelineTextTypeWriter, ALineLongerThanItsBubbleHoldsGrowsTheBubbleByWholeLines) {
    Engine engine({});
    GameObject* root = Build(R"({"objects": [{"id": 1, "name": "Canvas", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Canvas"}],
      "children": [{"id": 2, "name": "Bubble", "components": [{"type": "RectTransform", "fields": {
          "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 1440],
          "sizeDelta": [-100, 170]}}],
        "children": [{"id": 3, "name": "Subtitle", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-120, -30]}},
          {"type": "Text", "fields": {"fontSize": 48}},
          {"type": "TimelineTextTypeWriter", "fields": {"text": 3, "bubble": 2}}]}]}]}]})");
    ASSERT_NE(root, nullptr);
    auto* bubble = Child(root, "Bubble")->GetComponent<RectTransform>();
    auto* writer = Child(root, "Bubble/Subtitle")->GetComponent<TimelineTextTypeWriter>();
    engine.RunFrames(1);

    struct Case {
        const char* line;
        float height;
    } cases[] = {
        {"Two lines fit the bubble as it is drawn.", 170},
        {"Dezo: Teacher wants a clean board with a big HELLO, but there's no chalk!", 170 + 56},
        {"A short one again.", 170},
        {"", 170},
    };
    // The rows share one writer and their order matters: the short line after the long one shows
    // that the height goes back to 170 and that growth is counted from the drawn size, not added
    // to the last one.
    for (const Case& c : cases) {
        writer->SetText(c.line);
        EXPECT_EQ(bubble->sizeDelta.y, c.height) << c.line;
        // Only the height may change; the width comes from the stretched anchors and this inset.
        EXPECT_EQ(bubble->sizeDelta.x, -100) << c.line;
    }
}

}  // namespace
