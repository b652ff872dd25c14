// A placed character starts its animator in the configured state at the configured speed.
#include <gtest/gtest.h>

#include "PresentationFixtures.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/timeline/Animator.h"
#include "presentation/CharacterAnimation.h"
#include "support/SourceTree.h"

namespace {

using namespace engine;

TEST(CharacterAnimation, StartsTheHeroinesAnimatorInItsStateAndSpeed) {
    // Runs on the project's real assets, because the controller animators/Pella has to supply both
    // the idle and the cheer states.
    Engine engine(engine::testing::AssetsAt(support::SourcePath("assets")));
    GameObject* c = presentation_testing::Build(R"({"objects": [{"id": 1, "name": "Pella", "components": [
        {"type": "Animator", "fields": {"runtimeAnimatorController": "animators/Pella"}},
        {"type": "CharacterAnimation", "fields": {"animationToPlay": "cheer", "animationSpeed": 1.5}}]}]})");
    ASSERT_NE(c, nullptr);
    auto* animator = c->GetComponent<Animator>();
    // Building the object leaves the controller in idle; the configured state and speed are
    // expected only once the first frame has run.
    EXPECT_EQ(animator->currentState(), "idle");
    engine.RunFrame();
    EXPECT_EQ(animator->currentState(), "cheer");
    EXPECT_EQ(animator->speed, 1.5f);
}

TEST(CharacterAnimation, WithoutAnAnimatorDoesNothing) {
    Engine engine({});
    GameObject* c = presentation_testing::Build(
        R"({"objects": [{"id": 1, "name": "Statue", "components": [{"type": "CharacterAnimation"}]}]})");
    ASSERT_NE(c, nullptr);
    // Two frames give the component time to start and update with no animator beside it. It must
    // neither fail nor add one.
    engine.RunFrames(2);
    EXPECT_EQ(c->GetComponent<Animator>(), nullptr);
}

}  // namespace
