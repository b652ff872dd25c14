// The animator: named states of keyframed transforms below it, played by name or hash, with speed,
// looping, and a fresh rest pose for what a new state leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/Template.h"
#include "platform/timeline/Animator.h"

namespace {

using namespace engine;
using engine::testing::AssetsAt;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

// "bob" moves Body up 1 over 1 s and loops; "nod" turns Body/Head 10 degrees over 2 s and holds.
constexpr const char* kController = R"({"defaultState": "bob", "states": [
  {"name": "bob", "length": 1, "curves": [{"path": "Body",
     "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]},
  {"name": "nod", "length": 2, "loop": false, "speed": 0.5, "curves": [{"path": "Body/Head",
     "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 10]}]}]}]})";

// Writes the controller to a temporary asset folder and builds a small Character > Body > Head
// tree to play it on. The constructor body runs after the members exist, which is early enough
// because the controller is first loaded when a test makes its character.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() { assets.Write("animators/test.json", kController); }

    // The text in fields is pasted into the JSON as it stands, so it must be valid "key": value
    // pairs. It replaces the default completely, which is why a caller that adds a speed names the
    // controller again. Body rests at y -1, a height no curve gives it, so rest and animation can
    // be told apart.
    GameObject* Character(const std::string& fields = R"("runtimeAnimatorController": "animators/test")") {
        auto json = ParseJson(R"({"objects": [{"id": 1, "name": "Character", "components": [
            {"type": "Animator", "fields": {)" +
                                  fields + R"(}}],
            "children": [{"id": 2, "name": "Body", "transform": {"position": [0, -1, 0]},
                          "children": [{"id": 3, "name": "Head"}]}]}]})",
                              "character.json");
        auto made = Template::FromJson(json.value(), "character.json");
        if (!made) {
            // ASSERT macros need a void function, so the failure is recorded by hand and the null
            // result is left for the caller to check.
            ADD_FAILURE() << made.error();
            return nullptr;
        }
        return Instantiate(*made.value());
    }
    Transform& Body(GameObject* c) { return *c->transform().Find("Body"); }
    Transform& Head(GameObject* c) { return *c->transform().Find("Body/Head"); }

    // Order matters here: the engine's initializer reads assets.path(), so assets has to be built
    // first. It is then also destroyed last.
    TempAssets assets;
    CapturedLog log;
    Engine engine{AssetsAt(assets.path())};
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndLoopsIt) {
    GameObject* c = Character();
    ASSERT_NE(c, nullptr);
    auto* animator = c->GetComponent<Animator>();
    EXPECT_EQ(animator->currentState(), "bob");
    // 30 frames at 60 per second are 0.5 s. The curve value replaces the position instead of
    // adding to the rest pose, so y is 0.5 and not -0.5.
    engine.RunFrames(30);  // half a second
    EXPECT_NEAR(Body(c).localPosition().y, 0.5f, 1e-4f);
    // 30 + 45 frames make 1.25 s. The state is 1 s long, so it wraps to 0.25 s and y is 0.25.
    engine.RunFrames(45);  // 1.25 s: wrapped into the second pass
    EXPECT_NEAR(Body(c).localPosition().y, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, PlaysByNameOrHashWithBothSpeedsAndHoldsAStateThatDoesNotLoop) {
    GameObject* c = Character(R"("runtimeAnimatorController": "animators/test", "speed": 2)");
    ASSERT_NE(c, nullptr);
    auto* animator = c->GetComponent<Animator>();
    // Play takes either the hash or the name; the name form is used at the end of this test.
    animator->Play(Animator::StringToHash("nod"));
    EXPECT_EQ(animator->currentState(), "nod");
    // The animator's speed 2 and the state's 0.5 multiply to 1, so 60 frames are 1 s of the 2 s
    // state and the head has turned 5 of its 10 degrees.
    engine.RunFrames(60);  // 1 s at speed 2 x 0.5: halfway
    EXPECT_NEAR(Head(c).localEulerAngles().z, 5, 1e-3f);
    // The state is now at 3 s, past its 2 s length. Had it looped, it would be at 1 s and show 5
    // degrees again.
    engine.RunFrames(120);
    EXPECT_NEAR(Head(c).localEulerAngles().z, 10, 1e-3f);
    animator->Play("bob");
    EXPECT_EQ(animator->currentState(), "bob");
}

TEST_F(AnimatorTest, ANewStatePutsWhatItLeavesAloneBackAtRest) {
    GameObject* c = Character();
    ASSERT_NE(c, nullptr);
    auto* animator = c->GetComponent<Animator>();
    animator->Play("nod");
    engine.RunFrames(60);
    // Makes sure the head has really left its rest pose, since the next check would otherwise
    // prove nothing.
    ASSERT_GT(Head(c).localEulerAngles().z, 1);
    animator->Play("bob");
    // No frame runs between Play and these checks, so Play itself poses the tree: the head returns
    // to rest and Body takes the first key of bob, y 0.
    EXPECT_NEAR(Head(c).localEulerAngles().z, 0, 1e-4f);
    EXPECT_NEAR(Body(c).localPosition().y, 0, 1e-4f);
    animator->Play("nod");
    // Body went back to where it was when the animator woke, not where bob put it.
    EXPECT_NEAR(Body(c).localPosition().y, -1, 1e-4f);
}

TEST_F(AnimatorTest, AnUnknownStateKeepsTheCurrentOneAndSaysSo) {
    GameObject* c = Character();
    ASSERT_NE(c, nullptr);
    auto* animator = c->GetComponent<Animator>();
    // One unknown name and one unknown hash, so each form of Play has to warn once and leave the
    // state as it was.
    animator->Play("dance");
    animator->Play(12345);
    EXPECT_EQ(animator->currentState(), "bob");
    EXPECT_EQ(log.Warnings().size(), 2u);
}

TEST_F(AnimatorTest, HashesAreStableAndTellNamesApart) {
    // The second string is put together at run time, so the hash has to depend on the characters
    // and not on the address of a literal.
    EXPECT_EQ(Animator::StringToHash("idle"), Animator::StringToHash(std::string("id") + "le"));
    EXPECT_NE(Animator::StringToHash("idle"), Animator::StringToHash("Idle"));
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
}

// One refused controller file. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits or underscores; message is a fragment that the error must contain.
struct BadController {
    const char* name;
    const char* text;
    const char* message;
};

class AnimatorControllerErrors : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrors, NameTheFileAndTheFault) {
    TempAssets assets;
    assets.Write("animators/bad.json", GetParam().text);
    Engine engine(AssetsAt(assets.path()));
    auto loaded = Resources::Load<AnimatorController>("animators/bad");
    ASSERT_FALSE(loaded.ok());
    // The error gives the file's path with folder and extension, although the load was asked for
    // without them.
    EXPECT_NE(loaded.error().find("assets/animators/bad.json"), std::string::npos) << loaded.error();
    EXPECT_NE(loaded.error().find(GetParam().message), std::string::npos) << loaded.error();
}

// Each row breaks one rule. The last one writes "loops" for "loop", which shows that a misspelt
// field is refused and not silently ignored.
const BadController kBadControllers[] = {
    {"TwiceTheSameName", R"({"states": [{"name": "a"}, {"name": "a"}]})", "used twice"},
    {"NoName", R"({"states": [{"length": 1}]})", "needs a name"},
    {"ZeroLength", R"({"states": [{"name": "a", "length": 0}]})", "length is above 0"},
    {"KeysOutOfOrder", R"({"states": [{"name": "a", "curves": [{"path": "x", "scale": [
        {"time": 1, "value": [1, 1, 1]}, {"time": 0.5, "value": [1, 1, 1]}]}]}]})",
     "keys go in time order"},
    {"UnknownDefault", R"({"defaultState": "b", "states": [{"name": "a"}]})", "no state is named \"b\""},
    {"UnknownField", R"({"states": [{"name": "a", "loops": true}]})", "unknown field"},
};

// The last argument names each case after its row, so a failure shows up as, for example, NoName
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Files, AnimatorControllerErrors, ::testing::ValuesIn(kBadControllers),
                         [](const ::testing::TestParamInfo<BadController>& c) { return std::string(c.param.name); });

}  // namespace
