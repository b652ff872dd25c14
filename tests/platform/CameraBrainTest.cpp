/*
 * Runs small scenes frame by frame and checks where the main camera ends up. The rig holds an
 * engine, a camera with its brain, and virtual cameras at chosen places; a test changes a
 * priority, a lens, a parent or an activation, runs a frame so that the brain applies it, and then
 * reads the camera back. The shake tests add one virtual camera at a fixed rest position, so that
 * the camera's distance from it is the sum of the live impulses. Frames are 1/60 s long, and the
 * expected swings are worked out from the number of frames run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "VectorMatchers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/ImpulseSource.h"
#include "platform/render/VirtualCamera.h"

namespace engine {

// Internal linkage: other test files may print vectors their own way.
static void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace {

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // Compares what the rotations do to the three axes and not their components, because a
    // quaternion and its negative are the same rotation.
    for (Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
        auto r = Near(a * axis, b * axis);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// A camera object with its brain, as the gameplay scene has it, and virtual cameras to follow.
class CameraRig : public ::testing::Test {
protected:
    // Declared first, so that it is built before the objects below are created and destroyed after
    // the other members.
    Engine engine{{}};
    GameObject* cameraObject = GameObject::Create("Main Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    CameraBrain* brain = cameraObject->AddComponent<CameraBrain>();

    VirtualCamera& MakeVirtual(const char* name, int priority, Vector3 position, Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        // The position is local: under a parent at (100, 0, 0), a camera given (4, 1, -10) stands
        // at (104, 1, -10) in the world.
        o->transform().SetLocalPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        return *v;
    }
    Vector3 cameraPosition() const { return cameraObject->transform().position(); }
};

// ---------------------------------------------------------------------------------------------
// Following the live virtual camera

TEST_F(CameraRig, FollowsTheHighestPriorityAndFallsBackWhenTheLiveOneIsDeactivated) {
    VirtualCamera& low = MakeVirtual("low", 5, {0, 0, -10});
    Transform& level = GameObject::Create("level")->transform();
    level.SetPosition({100, 0, 0});
    VirtualCamera& high = MakeVirtual("high", 20, {4, 1, -10}, &level);
    high.transform().SetLocalEulerAngles({0, 30, 0});

    engine.RunFrame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
    EXPECT_EQ(brain->OutputCamera(), camera);
    EXPECT_TRUE(Near(cameraPosition(), {104, 1, -10}));
    EXPECT_TRUE(SameRotation(cameraObject->transform().rotation(), Quaternion::Euler({0, 30, 0})));

    // A pan moves the virtual camera's parent; the camera follows the world placement.
    level.SetPosition({90, 0, 0});
    engine.RunFrame();
    EXPECT_TRUE(Near(cameraPosition(), {94, 1, -10}));

    high.gameObject().SetActive(false);
    engine.RunFrame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &low);
    EXPECT_TRUE(Near(cameraPosition(), {0, 0, -10}));
    EXPECT_TRUE(SameRotation(cameraObject->transform().rotation(), Quaternion::Identity()));

    // Priority, not activation, decides between different priorities.
    low.priority = 30;
    high.gameObject().SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &low);

    // With none live the camera stays where it was last put.
    low.SetEnabled(false);
    high.gameObject().SetActive(false);
    engine.RunFrame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_TRUE(Near(cameraPosition(), {0, 0, -10}));
}

TEST_F(CameraRig, EqualPrioritiesGoToTheMostRecentlyActivated) {
    VirtualCamera& a = MakeVirtual("a", 10, {1, 0, 0});
    VirtualCamera& b = MakeVirtual("b", 10, {2, 0, 0});
    engine.RunFrame();
    // Both have priority 10. b was created last and so became active last.
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);

    // Going off and on again with no frame in between still counts as a new activation. Further
    // down, b takes the lead back through its component's enabled flag alone.
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    engine.RunFrame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &a);
    EXPECT_TRUE(Near(cameraPosition(), {1, 0, 0}));

    b.SetEnabled(false);
    b.SetEnabled(true);
    engine.RunFrame();
    EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
    EXPECT_TRUE(Near(cameraPosition(), {2, 0, 0}));
}

TEST_F(CameraRig, LiveLensOverridesReachTheCameraAndZeroKeepsTheCamerasOwn) {
    camera->orthographicSize = 5;
    camera->fieldOfView = 60;
    VirtualCamera& v = MakeVirtual("v", 10, {});
    v.orthographicSize = 7.5f;
    engine.RunFrame();
    EXPECT_EQ(camera->orthographicSize, 7.5f);
    EXPECT_EQ(camera->fieldOfView, 60);

    v.orthographicSize = 0;
    v.fieldOfView = 35;
    engine.RunFrame();
    // An override of 0 writes nothing. The camera keeps the 7.5 it was last given and does not go
    // back to its earlier 5.
    EXPECT_EQ(camera->orthographicSize, 7.5f);
    EXPECT_EQ(camera->fieldOfView, 35);
}

// ---------------------------------------------------------------------------------------------
// Shakes

class CameraImpulses : public CameraRig {
protected:
    // Has to stay above placement, whose initialiser reads it.
    const Vector3 rest{1, 2, -10};
    VirtualCamera& placement = MakeVirtual("vcam", 10, rest);

    // Sets every parameter, so the worked numbers don't hang on the component's defaults. At 15 Hz
    // a wave takes 4 frames, and the 0.5 s duration is 30 frames.
    ImpulseSource& MakeSource(const char* name, Vector3 velocity) {
        auto* s = GameObject::Create(name)->AddComponent<ImpulseSource>();
        s->defaultVelocity = velocity;
        s->amplitude = 0.5f;
        s->frequency = 15;
        s->duration = 0.5f;
        s->decay = 1;
        return *s;
    }
    // The frame clock's 1/60 s steps.
    void RunSeconds(double seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds * 60))); }
};

TEST_F(CameraImpulses, AnImpulseOffsetsTheCameraAndEndsExactlyAtRestAfterItsDuration) {
    ImpulseSource& source = MakeSource("source", {0, -1, 0});
    engine.RunFrame();
    ASSERT_EQ(cameraPosition(), rest);

    // Emitted by name, as a cutscene signal does.
    ASSERT_TRUE(CallOperation(source, "GenerateImpulse"));
    engine.RunFrame();
    // 1/60 s in: a quarter of a 15 Hz wave, at full swing, and 1/30 of the duration used up.
    EXPECT_TRUE(Near(cameraPosition(), rest + Vector3{0, -0.5f * (1 - 1.0f / 30), 0}));

    // The swing dies away: the last third of the duration swings less than half the first third.
    float earlyPeak = 0, latePeak = 0;
    // Frame 1 has already run. A wave takes 4 frames, so every second frame falls near a zero
    // crossing, and only the peak over a stretch of frames shows how far the swing has died away.
    for (int frame = 2; frame <= 29; ++frame) {
        engine.RunFrame();
        float swing = (cameraPosition() - rest).Magnitude();
        if (frame <= 10) earlyPeak = std::max(earlyPeak, swing);
        if (frame >= 20) latePeak = std::max(latePeak, swing);
    }
    EXPECT_GT(latePeak, 0);
    EXPECT_LT(latePeak, earlyPeak / 2);

    // These are frames 30 and 31, past the shake's 0.5 s. The offset must be gone entirely, so the
    // position is compared without a tolerance.
    engine.RunFrames(2);
    EXPECT_EQ(cameraPosition(), rest);
    EXPECT_EQ(ImpulseSource::CurrentOffset(), Vector3::Zero());
    EXPECT_EQ(ImpulseSource::LiveImpulseCount(), 0);
}

TEST_F(CameraImpulses, ImpulsesFromSeveralSourcesAddUpAndOutliveTheirSource) {
    ImpulseSource& down = MakeSource("down", {0, -1, 0});
    ImpulseSource& right = MakeSource("right", {1, 0, 0});
    engine.RunFrame();
    down.GenerateImpulse();
    // A force of 2 doubles the default velocity, so x swings twice as far as y and the other way:
    // x = -2 * y.
    right.GenerateImpulseWithForce(2);
    Destroy(&down.gameObject());
    // Three frames are three quarters of a wave, again at full swing. After two the offset would
    // be near zero and the checks would say nothing.
    engine.RunFrames(3);

    Vector3 offset = cameraPosition() - rest;
    EXPECT_NE(offset.y, 0);
    EXPECT_NEAR(offset.x, -2 * offset.y, 1e-5f);
    EXPECT_EQ(ImpulseSource::LiveImpulseCount(), 2);

    RunSeconds(0.5);
    EXPECT_EQ(cameraPosition(), rest);
}

TEST_F(CameraImpulses, ASecondImpulseRetracesTheFirstBecauseTheShakeIsAFunctionOfTimeAlone) {
    ImpulseSource& source = MakeSource("source", {0.3f, -1, 0.2f});
    engine.RunFrame();
    // Records 20 frames of a shake, then runs 30 more so that it is over before the next one
    // starts; otherwise the two would add up.
    auto trace = [&] {
        source.GenerateImpulse();
        std::vector<Vector3> path;
        for (int i = 0; i < 20; ++i) {
            engine.RunFrame();
            path.push_back(cameraPosition() - rest);
        }
        RunSeconds(0.5);
        return path;
    };
    std::vector<Vector3> first = trace();
    // Seven idle frames start the second shake at another point of the clock, so a shake that
    // depended on the absolute time would take a different path.
    engine.RunFrames(7);
    std::vector<Vector3> second = trace();
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(Near(second[i], first[i], 1e-4f)) << "frame " << i;
}

TEST_F(CameraImpulses, TimeScaleZeroFreezesTheShakeUntilTimeRunsAgain) {
    ImpulseSource& source = MakeSource("source", {0, -1, 0});
    engine.RunFrame();
    source.GenerateImpulse();
    engine.RunFrames(3);
    Vector3 frozen = cameraPosition();
    ASSERT_NE(frozen, rest);

    // The 60 frames that follow make up a whole second, twice the shake's duration, so a shake
    // running on unscaled time would move and end here.
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) {
        engine.RunFrame();
        ASSERT_EQ(cameraPosition(), frozen) << "frame " << i;
    }

    Time::SetTimeScale(1);
    // One scaled frame takes the wave from three quarters to its end, from full swing to about
    // zero, so the camera has to move.
    engine.RunFrame();
    EXPECT_NE(cameraPosition(), frozen);
    RunSeconds(0.5);
    EXPECT_EQ(cameraPosition(), rest);
}

}  // namespace
}  // namespace engine
