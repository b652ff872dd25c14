// The example cutscene object for level descriptions, built inside a level root and played against
// a registry: its named tracks and clips bind, its subtitles show, its signal reaches the root.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PresentationFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/ui/Text.h"
#include "support/SourceTree.h"

namespace {

using namespace engine;
using presentation_testing::Build;
using presentation_testing::Child;
using presentation_testing::MakeRegistry;

// Stands in for the level root's signal receiver.
class LevelSignalProbe final : public Behaviour {
    // A reflected component, so the level's JSON can create it by type name and the cutscene's
    // signal can reach it.
    PELLA_COMPONENT(LevelSignalProbe, Behaviour)
public:
    int completed = 0;
    void OnLevelCompleteSignal() { ++completed; }
};

// The operation is looked up by this string, so it has to match the name the signal calls.
PELLA_REFLECT(LevelSignalProbe) { t.Operation("OnLevelCompleteSignal", &LevelSignalProbe::OnLevelCompleteSignal); }

std::string ReadExample() {
    // A file that cannot be opened leaves the text empty, which the test checks before building
    // anything.
    std::ifstream in(support::SourcePath("tests/presentation/cutscene_example.json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CutsceneExample, BindsPlaysItsSubtitlesAndCompletesTheLevel) {
    const std::string example = ReadExample();
    ASSERT_FALSE(example.empty());
    Engine engine({});
    TimelineSystem::Ensure(engine);
    // The registry comes before the level, so its objects are there to be found when the cutscene
    // binds its names.
    References* registry = MakeRegistry();
    ASSERT_NE(registry, nullptr);
    GameObject* pella = registry->GetReference("Pella");
    GameObject* trashCan = registry->GetReference("Corridor_TrashCan");

    // The example is pasted in as the content of the children array, so its file must hold a bare
    // object, not a whole document with its own objects list.
    GameObject* level = Build(R"({"objects": [{"id": 1, "name": "Level0", "components": [{"type": "LevelSignalProbe"}],
                                   "children": [)" +
                                  example + "]}]}",
                              "Levels/example");
    ASSERT_NE(level, nullptr);
    GameObject* cutscene = Child(level, "Cutscene_ThrowInBin");
    ASSERT_NE(cutscene, nullptr);
    auto* director = cutscene->GetComponent<PlayableDirector>();
    auto* subtitle = Child(cutscene, "Subtitle")->GetComponent<Text>();
    GameObject* sparkle = Child(cutscene, "Sparkle");
    auto* probe = level->GetComponent<LevelSignalProbe>();

    engine.RunFrame();
    // Pella and the trash can come from the registry outside the level, while the sparkle is the
    // cutscene's own child.
    EXPECT_EQ(director->GetGenericBinding("Pella"), pella);
    EXPECT_EQ(director->GetReferenceValue("trashCan"), trashCan);
    EXPECT_EQ(director->GetReferenceValue("sparkle"), sparkle);

    director->Play();
    // The first frame after Play shows time 0, so 61 frames reach 60 / 60 = 1 second, and 120 more
    // reach 3.
    engine.RunFrames(61);  // t = 1
    EXPECT_NEAR(pella->transform().localPosition().x, 1.5f, 1e-3f);
    EXPECT_EQ(subtitle->text, "Into the bin it goes!");
    EXPECT_NEAR(subtitle->color.a, 1.0f, 1e-4f);
    EXPECT_FALSE(sparkle->activeSelf());

    engine.RunFrames(120);  // t = 3
    EXPECT_EQ(subtitle->text, "{Clang}");
    EXPECT_TRUE(sparkle->activeSelf());
    EXPECT_EQ(probe->completed, 0);

    // 271 frames in all come to 4.5 seconds, half a second past the end, so a count of 1 also
    // shows that the signal does not repeat.
    engine.RunFrames(90);  // past the end at t = 4
    EXPECT_EQ(probe->completed, 1);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_NEAR(subtitle->color.a, 0.0f, 1e-4f);
    EXPECT_TRUE(trashCan->activeSelf());
}

}  // namespace
