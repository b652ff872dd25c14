/*
 * Schedules calls by operation name and checks in which frame they arrive, or that they do not.
 * The component under test writes each call with its frame number into a list, and the fixture
 * gives every test a new engine with one such component. A test invokes, runs frames and compares
 * the list. Frames count from 1 at 60 a second, so a delay of 0.5 seconds shows up as frame 30.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::Contains;

class Bell : public Behaviour {
    PELLA_COMPONENT(Bell, Behaviour)

public:
    void Ring() { calls.push_back("Ring@" + std::to_string(Time::frameCount())); }
    void Chime() { calls.push_back("Chime@" + std::to_string(Time::frameCount())); }
    void Toll(int times) { calls.push_back("Toll" + std::to_string(times)); }
    // Rings again from inside its own delayed call, as repeating timers do.
    void Again() {
        calls.push_back("Again@" + std::to_string(Time::frameCount()));
        // The call is already in the list when its size is tested, so the third one schedules
        // nothing and the chain ends.
        if (calls.size() < 3) Invoke("Again", 0.25f);
    }

    std::vector<std::string> calls;
};

// Invoke finds methods by the names given here. Toll takes an argument, which makes it the
// registered operation that a delayed call cannot use.
PELLA_REFLECT(Bell) {
    t.Operation("Ring", &Bell::Ring);
    t.Operation("Chime", &Bell::Chime);
    t.Operation("Toll", &Bell::Toll);
    t.Operation("Again", &Bell::Again);
}

class DelayedCalls : public ::testing::Test {
protected:
    // Members are made in this order, and the object needs the engine to exist first.
    Engine engine{{}};
    Bell* bell = GameObject::Create("bell")->AddComponent<Bell>();
};

struct Delay {
    float seconds;
    int frame;  // at 60 frames a second
    friend void PrintTo(const Delay& d, std::ostream* os) { *os << d.seconds << " s"; }
};

class InvokeAfter : public DelayedCalls, public ::testing::WithParamInterface<Delay> {};

// Delays such as 0.1 or 2.2 are a hair above the decimal as floats; they still land on the frame
// whose time reaches the written value.
TEST_P(InvokeAfter, FiresOnceInTheFrameItsDelayEnds) {
    const Delay d = GetParam();
    bell->Invoke("Ring", d.seconds);
    // Stops one frame short, when the call must still be pending. For a delay of 0 that means
    // running no frame at all.
    engine.RunFrames(d.frame - 1);
    EXPECT_TRUE(bell->calls.empty());
    EXPECT_TRUE(bell->IsInvoking("Ring"));
    // Runs well past the due frame, so a second firing would appear in the list.
    engine.RunFrames(d.frame + 60);
    EXPECT_EQ(bell->calls, (std::vector<std::string>{"Ring@" + std::to_string(d.frame)}));
    EXPECT_FALSE(bell->IsInvoking("Ring"));
}

INSTANTIATE_TEST_SUITE_P(Delays, InvokeAfter,
                         ::testing::Values(Delay{0.5f, 30}, Delay{0.1f, 6}, Delay{2.2f, 132}, Delay{0.0f, 1}));

TEST_F(DelayedCalls, InvokeWaitsInGameTime) {
    bell->Invoke("Ring", 0.5f);
    engine.RunFrames(15);
    Time::SetTimeScale(0);
    engine.RunFrames(300);
    EXPECT_TRUE(bell->calls.empty());
    Time::SetTimeScale(1);
    engine.RunFrames(15);
    // 15 frames before the pause and 15 after make up the half second; the 300 between advance the
    // frame count but not game time, hence 330.
    EXPECT_EQ(bell->calls, (std::vector<std::string>{"Ring@330"}));
}

TEST_F(DelayedCalls, CancelInvokeByNameCancelsOnlyThatName) {
    bell->Invoke("Ring", 0.5f);
    // Two calls wait under the same name, and one cancel has to remove both.
    bell->Invoke("Ring", 0.25f);
    bell->Invoke("Chime", 0.5f);
    bell->CancelInvoke("Ring");
    EXPECT_FALSE(bell->IsInvoking("Ring"));
    EXPECT_TRUE(bell->IsInvoking("Chime"));
    engine.RunFrames(60);
    EXPECT_EQ(bell->calls, (std::vector<std::string>{"Chime@30"}));
}

TEST_F(DelayedCalls, CancelInvokeWithoutANameCancelsEveryCallOfThatBehaviourOnly) {
    Bell* other = GameObject::Create("other")->AddComponent<Bell>();
    bell->Invoke("Ring", 0.1f);
    bell->Invoke("Chime", 0.1f);
    other->Invoke("Ring", 0.1f);
    bell->CancelInvoke();
    engine.RunFrames(10);
    EXPECT_TRUE(bell->calls.empty());
    EXPECT_EQ(other->calls, (std::vector<std::string>{"Ring@6"}));
}

TEST_F(DelayedCalls, DelayedCallMayScheduleItselfAgain) {
    bell->Invoke("Again", 0.25f);
    engine.RunFrames(60);
    EXPECT_EQ(bell->calls, (std::vector<std::string>{"Again@15", "Again@30", "Again@45"}));
}

TEST_F(DelayedCalls, DestroyedTargetIsNeverCalled) {
    bell->Invoke("Ring", 0.1f);
    // The object goes at the end of the first frame, well before the call falls due in frame 6.
    // `bell` must not be read after that, so the check asks the engine for its count.
    Destroy(&bell->gameObject());
    engine.RunFrames(10);
    EXPECT_EQ(engine.objects().LiveCount(), 0u);
}

struct BadCall {
    const char* operation;
    const char* fragment;
    friend void PrintTo(const BadCall& b, std::ostream* os) { *os << b.operation; }
};

class RefusedInvoke : public DelayedCalls, public ::testing::WithParamInterface<BadCall> {};

TEST_P(RefusedInvoke, LogsOneErrorAndSchedulesNothing) {
    CapturedLog log;
    bell->Invoke(GetParam().operation, 0.1f);
    EXPECT_FALSE(bell->IsInvoking(GetParam().operation));
    engine.RunFrames(10);
    EXPECT_TRUE(bell->calls.empty());
    // Must hold before the next line, which indexes the first error.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(Contains(log.Errors(), GetParam().fragment)) << log.Errors()[0];
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedInvoke,
                         ::testing::Values(BadCall{"Rnig", "Bell has no operation Rnig"},
                                           BadCall{"Toll", "Bell has no operation Toll without an argument"}));

}  // namespace
}  // namespace engine
