// What the shipped levels do with the heroine and the camera through their own data: the first two
// levels dress her differently, the bench cutscene of the first level puts her sunglasses on while
// it plays, the bench shakes the virtual camera and the gate sends an impulse to the stage camera,
// and both cameras come back to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "LevelOnScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/CameraController.h"
#include "presentation/CameraShake.h"
#include "presentation/PellaCustomization.h"
#include "support/Harness.h"

namespace {

// The names of the outfit parts she wears now, over all of her part lists.
std::set<std::string> Worn() {
    std::set<std::string> worn;
    PellaCustomization* pella = &PellaCustomization::Instance();
    if (!pella) return worn;
    for (const auto* list :
         {&pella->hairs, &pella->Dress, &pella->hats, &pella->FaceItem, &pella->shoes, &pella->other, &pella->skin})
        for (const auto& part : *list)
            if (part.Get() && part->activeSelf()) worn.insert(part->name());
    return worn;
}

TEST(LevelOutfits, TheFirstTwoLevelsDressHerDifferently) {
    std::set<std::string> worn[2];
    for (int level = 0; level < 2; ++level) {
        support::Harness h;
        apptest::StartAtLevel(h, level);
        ASSERT_FALSE(HasFatalFailure());
        h.Wait(1.0);
        worn[level] = Worn();
        ASSERT_FALSE(worn[level].empty()) << "level " << level;
    }
    EXPECT_TRUE(worn[0].count("CasualClothes")) << "level 0";
    EXPECT_TRUE(worn[1].count("RoundGlasses")) << "level 1";
    EXPECT_NE(worn[0], worn[1]);
}

TEST(LevelCutscenes, TheBenchPutsOnSunglassesAndShakesTheCameraAndTheGateSendsAnImpulse) {
    support::Harness h;
    apptest::StartAtLevel(h, 0);
    ASSERT_FALSE(HasFatalFailure());
    h.Wait(1.0);
    ASSERT_FALSE(Worn().count("Sunglasses"));
    auto* shake = engine::FindObjectOfType<CameraShake>();
    auto* controller = engine::FindObjectOfType<CameraController>();
    ASSERT_NE(shake, nullptr);
    ASSERT_NE(controller, nullptr);
    engine::Transform& virtualCamera = shake->transform();
    engine::Transform& stageCamera = controller->transform();
    const engine::Vector3 rest = virtualCamera.localPosition();

    ASSERT_EQ(h.RunScript("tap Bench\n").ending, app::ScriptResult::Ending::Completed);
    float jolt = 0;
    for (int frame = 0; frame < 60; ++frame) {
        h.Frames(1);
        jolt = std::max(jolt, (virtualCamera.localPosition() - rest).Magnitude());
    }
    EXPECT_GT(jolt, 0.01f) << "the bench never shook the virtual camera";
    h.Wait(2.0);
    EXPECT_TRUE(Worn().count("Sunglasses"));
    EXPECT_EQ(virtualCamera.localPosition(), rest);
    EXPECT_EQ(shake->shakeDuration, 0.0f);

    ASSERT_EQ(h.RunScript("click rightBtn\nwait 0.8\ntap Gate\n").ending, app::ScriptResult::Ending::Completed);
    float impulse = 0;
    for (int frame = 0; frame < 90; ++frame) {
        h.Frames(1);
        impulse = std::max(impulse, (stageCamera.position() - virtualCamera.position()).Magnitude());
    }
    EXPECT_GT(impulse, 0.01f) << "the gate never moved the stage camera off the virtual one";
    h.Wait(3.0);
    EXPECT_LT((stageCamera.position() - virtualCamera.position()).Magnitude(), 1e-3f);
}

}  // namespace
