// The two camera shakes cutscene signals call: an impulse through the camera rig, and a jitter of a
// transform that uses up its configured time.
#include <gtest/gtest.h>

#include "PresentationFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/ImpulseSource.h"
#include "presentation/CameraController.h"
#include "presentation/CameraShake.h"

namespace {

using namespace engine;
using presentation_testing::Build;

GameObject* ShakenCamera(float shakeDuration) {
    return Build(R"({"objects": [{"id": 1, "name": "VCam", "transform": {"position": [1, 2, -10]},
        "components": [{"type": "CameraShake", "fields": {"shakeDuration": )" +
                 std::to_string(shakeDuration) + R"(, "shakeAmount": 0.5, "decreaseFactor": 1}}]}]})");
}

// Frames (of 1/60 s) in which the transform was away from `rest`, up to `limit` frames.
int FramesAway(Engine& engine, const Transform& t, Vector3 rest, int limit, float* farthest = nullptr) {
    int away = 0;
    for (int i = 0; i < limit; ++i) {
        engine.RunFrame();
        const Vector3 d = t.localPosition() - rest;
        if (d.Magnitude() > 0) ++away;
        if (farthest) *farthest = std::max(*farthest, d.Magnitude());
    }
    return away;
}

TEST(CameraShake, ShakesForItsTimeInsideItsRadiusAndEndsExactlyAtRest) {
    Engine engine({});
    Random::InitState(7);
    GameObject* cam = ShakenCamera(0.5f);
    ASSERT_NE(cam, nullptr);
    auto* shake = cam->GetComponent<CameraShake>();
    engine.RunFrame();
    shake->CamerShake();
    float farthest = 0;
    const int away = FramesAway(engine, cam->transform(), {1, 2, -10}, 60, &farthest);
    // Half a second of 1/60 s frames, give or take the frame the shake starts and ends in.
    EXPECT_GE(away, 29);
    EXPECT_LE(away, 31);
    EXPECT_LE(farthest, 0.5f + 1e-6f);
    EXPECT_GT(farthest, 0.1f);
    EXPECT_EQ(cam->transform().localPosition(), (Vector3{1, 2, -10}));
    EXPECT_EQ(shake->shakeDuration, 0);

    // The time is used up: another call only re-seats the camera.
    shake->CamerShake();
    EXPECT_EQ(FramesAway(engine, cam->transform(), {1, 2, -10}, 30), 0);
}

TEST(CameraShake, ASecondCallDuringAShakeKeepsTheFirstRestPosition) {
    Engine engine({});
    GameObject* cam = ShakenCamera(0.3f);
    ASSERT_NE(cam, nullptr);
    auto* shake = cam->GetComponent<CameraShake>();
    engine.RunFrame();
    shake->CamerShake();
    engine.RunFrames(3);
    ASSERT_NE(cam->transform().localPosition(), (Vector3{1, 2, -10}));
    shake->CamerShake();
    engine.RunFrames(40);
    EXPECT_EQ(cam->transform().localPosition(), (Vector3{1, 2, -10}));
}

TEST(CameraShake, DeactivatedMidShakeItComesBackToRest) {
    Engine engine({});
    GameObject* cam = ShakenCamera(1.0f);
    ASSERT_NE(cam, nullptr);
    engine.RunFrame();
    cam->GetComponent<CameraShake>()->CamerShake();
    engine.RunFrames(3);
    cam->SetActive(false);
    EXPECT_EQ(cam->transform().localPosition(), (Vector3{1, 2, -10}));
}

TEST(CameraController, EachCallEmitsOneImpulseAndNoSourceDoesNothing) {
    Engine engine({});
    GameObject* rig = Build(R"({"objects": [{"id": 1, "name": "StageCamera", "components": [
        {"type": "ImpulseSource", "fields": {"duration": 0.5}},
        {"type": "CameraController", "fields": {"impulseSource": 1}}],
      "children": [{"id": 2, "name": "Loose", "components": [{"type": "CameraController"}]}]}]})");
    ASSERT_NE(rig, nullptr);
    rig->GetComponent<CameraController>()->ShakeCamera();
    rig->GetComponent<CameraController>()->ShakeCamera();
    EXPECT_EQ(ImpulseSource::LiveImpulseCount(), 2);
    presentation_testing::Child(rig, "Loose")->GetComponent<CameraController>()->ShakeCamera();
    EXPECT_EQ(ImpulseSource::LiveImpulseCount(), 2);
    engine.RunFrames(31);
    EXPECT_EQ(ImpulseSource::LiveImpulseCount(), 0);
}

}  // namespace
