/*
 * Pins down when engine coroutines run, wait and end. A routine's body runs up to its first wait
 * inside StartCoroutine; later resumptions come between Update and LateUpdate of a frame. The
 * small coroutines here report through pointers to a test's locals or through the shared Journal,
 * so a test starts one on a Hooks component, runs a known number of frames and compares exact
 * counts or order. A routine that counts before each NextFrame therefore reads 1 + n after n
 * frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Routine.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::Contains;
using testing::Hooks;
using testing::Journal;
using testing::Note;

// A coroutine local that counts its own destruction, to see a stopped routine's frame go.
struct Tally {
    // The aggregate is built in place as a coroutine local, so one frame adds exactly one to the
    // counter; a copy would add another.
    int* destroyed;
    ~Tally() { ++*destroyed; }
};

Routine SetAfter(float seconds, bool* flag) {
    co_await WaitForSeconds{seconds};
    *flag = true;
}

// Counts a step every frame, forever, holding a Tally.
Routine CountFrames(int* steps, int* destroyed) {
    // The loop below has no exit, so this destructor runs only when the frame itself is destroyed
    // from outside.
    Tally held{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

Routine NoteEachFrame(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Waits before it notes, so starting it leaves no entry. With frames = 2 it notes in the
        // first and second frames and returns in the second.
        co_await NextFrame{};
        Note("routine");
    }
}

class Routines : public ::testing::Test {
protected:
    // Has to come before owner: members are initialised in this order, and GameObject::Create is
    // handed no engine, so one must already exist.
    Engine engine{{}};
    Hooks* owner = GameObject::Create("owner")->AddComponent<Hooks>();
};

// Frames until `flag` is set, or -1 when it stays unset for `limit` frames.
int FramesUntil(Engine& engine, const bool& flag, int limit) {
    // Counts from 1 and checks after each frame, so a flag set during the first frame gives 1. The
    // flag is a reference so that a routine's write through its pointer is seen.
    for (int frame = 1; frame <= limit; ++frame) {
        engine.RunFrame();
        if (flag) return frame;
    }
    return -1;
}

// The expected frames are seconds * 60 / timeScale: 0.5 s at scale 2 takes 0.5 * 60 / 2 = 15, and
// at scale 0.5 it takes 60. At scale 0 game time stands still and the wait never ends.
struct ScaledWait {
    float timeScale;
    float seconds;
    int frames;  // at 60 frames a second; -1: never
    friend void PrintTo(const ScaledWait& w, std::ostream* os) { *os << w.seconds << " s at scale " << w.timeScale; }
};

class WaitForSecondsAtScale : public ::testing::TestWithParam<ScaledWait> {};

TEST_P(WaitForSecondsAtScale, CountsScaledGameTime) {
    Engine engine({});
    Time::SetTimeScale(GetParam().timeScale);
    bool done = false;
    GameObject::Create("owner")->AddComponent<Hooks>()->StartCoroutine(SetAfter(GetParam().seconds, &done));
    // The limit of 600 is well past the longest finite wait in the table, 132 frames, so -1 does
    // not come from giving up too early.
    EXPECT_EQ(FramesUntil(engine, done, 600), GetParam().frames);
}

// The last two rows guard the rounding: 0.1 s must take 6 frames and 2.2 s 132, where an exact
// comparison with the slightly larger float could cost one frame more.
INSTANTIATE_TEST_SUITE_P(Scales, WaitForSecondsAtScale,
                         ::testing::Values(ScaledWait{1.0f, 0.5f, 30}, ScaledWait{2.0f, 0.5f, 15},
                                           ScaledWait{0.5f, 0.5f, 60}, ScaledWait{0.0f, 0.5f, -1},
                                           // A hair above the written decimal as floats.
                                           ScaledWait{1.0f, 0.1f, 6}, ScaledWait{1.0f, 2.2f, 132}));

TEST_F(Routines, WaitForSecondsResumesWhereItStoodWhenTimeRunsAgain) {
    bool done = false;
    owner->StartCoroutine(SetAfter(0.5f, &done));
    // These 15 frames use up 0.25 s of the 0.5 s. The 300 frames at scale 0 must use up nothing,
    // which leaves 0.25 s, again 15 frames.
    engine.RunFrames(15);
    Time::SetTimeScale(0);
    engine.RunFrames(300);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
    EXPECT_EQ(FramesUntil(engine, done, 60), 15);
}

TEST_F(Routines, ResumeAfterUpdateAndBeforeLateUpdate) {
    Journal().clear();
    owner->onUpdate = [](Hooks&) { Note("Update"); };
    owner->onLateUpdate = [](Hooks&) { Note("LateUpdate"); };
    // The routine finishes in the second frame, so the third has nothing between Update and
    // LateUpdate.
    owner->StartCoroutine(NoteEachFrame(2));
    engine.RunFrames(3);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Update", "routine", "LateUpdate", "Update", "routine", "LateUpdate",
                                                   "Update", "LateUpdate"}));
}

// The routine pass of the frame that started a wait comes after Update, but a wait is never over
// in the frame it began, however short.
TEST_F(Routines, AZeroSecondWaitStartedFromUpdateResumesInTheNextFrameNotTheSameOne) {
    Journal().clear();
    bool started = false;
    owner->onUpdate = [&started](Hooks& self) {
        Note("Update");
        // The exchange returns the old value: false in the first Update, which goes on to start
        // the routine, and true in later ones, which stop here.
        if (std::exchange(started, true)) return;
        self.StartCoroutine([]() -> Routine {
            Note("waits");
            co_await WaitForSeconds{0};
            Note("resumes");
        }());
    };
    owner->onLateUpdate = [](Hooks&) { Note("LateUpdate"); };
    testing::RunJournalledFrames(engine, 2);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Update", "waits", "LateUpdate", "|", "Update", "resumes", "LateUpdate", "|"}));
}

TEST_F(Routines, WaitUntilResumesInTheFrameItsConditionHolds) {
    bool open = false, passed = false;
    // The state is passed as parameters, which are copied into the coroutine frame. Captures would
    // live in the closure, a temporary that is gone after this statement while the routine is
    // still waiting.
    owner->StartCoroutine([](const bool* gate, bool* through) -> Routine {
        co_await WaitUntil{[gate] { return *gate; }};
        *through = true;
    }(&open, &passed));
    engine.RunFrames(3);
    EXPECT_FALSE(passed);
    open = true;
    engine.RunFrame();
    EXPECT_TRUE(passed);
}

// What ends a running routine, and what does not. An ended routine's locals are destroyed and it
// never runs again, not even when its object comes back.
struct Ending {
    const char* name;
    // Called once steps has reached 3. It may destroy the objects it is given, so the test reaches
    // them afterwards only through Ref.
    std::function<void(GameObject& parent, Hooks& owner, RoutineId id)> act;
    bool ends;
    int steps;  // at the end: 3 before the action, one a frame while it runs
    friend void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }
};

// A routine that goes on reaches 7: 3 steps before the action, 1 in the frame after it and 3 once
// everything is switched back on.
const Ending kEndings[] = {
    {"DeactivatingTheObject", [](GameObject&, Hooks& b, RoutineId) { b.gameObject().SetActive(false); }, true, 3},
    {"DeactivatingAParent", [](GameObject& p, Hooks&, RoutineId) { p.SetActive(false); }, true, 3},
    // Destruction waits for the end of the frame, so the routine still takes that frame's step.
    {"DestroyingTheObject", [](GameObject&, Hooks& b, RoutineId) { Destroy(&b.gameObject()); }, true, 4},
    {"DestroyingTheBehaviour", [](GameObject&, Hooks& b, RoutineId) { Destroy(&b); }, true, 4},
    {"StopCoroutine", [](GameObject&, Hooks& b, RoutineId id) { b.StopCoroutine(id); }, true, 3},
    {"StopAllCoroutines", [](GameObject&, Hooks& b, RoutineId) { b.StopAllCoroutines(); }, true, 3},
    {"DisablingTheBehaviour", [](GameObject&, Hooks& b, RoutineId) { b.SetEnabled(false); }, false, 7},
    {"StopCoroutineOfAnotherId", [](GameObject&, Hooks& b, RoutineId id) { b.StopCoroutine(id + 1); }, false, 7},
};

class RoutineEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(RoutineEnding, EndsTheRoutineAndDestroysItsLocalsOrLeavesItRunning) {
    Engine engine({});
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    auto* b = child->AddComponent<Hooks>();
    int steps = 0, destroyed = 0;
    RoutineId id = b->StartCoroutine(CountFrames(&steps, &destroyed));
    ASSERT_NE(id, 0u);
    engine.RunFrames(2);
    ASSERT_EQ(steps, 3);

    // Taken before the action, while the pointers are still good. A Ref tests false once its
    // object is destroyed, which the raw pointers cannot tell.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Hooks> ownerRef(b);
    GetParam().act(*parent, *b, id);
    // One frame with the action in force, before anything is undone: a pending destruction is
    // carried out at its end.
    engine.RunFrame();
    if (parentRef) parentRef->SetActive(true);
    if (childRef) childRef->SetActive(true);
    if (ownerRef) ownerRef->SetEnabled(true);
    engine.RunFrames(3);

    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(destroyed, GetParam().ends ? 1 : 0);
    if (ownerRef) {
        EXPECT_EQ(ownerRef->HasRunningRoutines(), !GetParam().ends);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, RoutineEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& p) { return p.param.name; });

// Stops itself by id on its third step.
Routine StopsItself(Behaviour* owner, const RoutineId* self, int* steps, int* destroyed) {
    Tally held{destroyed};
    for (;;) {
        // The body is still executing here, so stopping cannot destroy its frame yet; it goes on
        // to the co_await and ends there. The id is read through a pointer because StartCoroutine
        // returns it only after the first step has run.
        if (++*steps == 3) owner->StopCoroutine(*self);
        co_await NextFrame{};
    }
}

TEST_F(Routines, StopCoroutineFromInsideItsOwnBodyEndsItAtItsNextWait) {
    int steps = 0, destroyed = 0;
    RoutineId self = 0;
    // During the first step, inside this call, self is still 0. It is first read on the third
    // step, in the second frame.
    self = owner->StartCoroutine(StopsItself(owner, &self, &steps, &destroyed));
    engine.RunFrames(5);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(owner->HasRunningRoutines());
}

TEST_F(Routines, RoutineStoppingAnotherOfTheSameBehaviourKeepsRunning) {
    int victimSteps = 0, victimDestroyed = 0, killerSteps = 0;
    RoutineId victim = owner->StartCoroutine(CountFrames(&victimSteps, &victimDestroyed));
    owner->StartCoroutine([](Behaviour* b, RoutineId target, int* steps) -> Routine {
        for (;;) {
            co_await NextFrame{};
            // The victim goes while a routine of the same behaviour is running, and that must not
            // cost the running one a step: it still counts 4 in 4 frames.
            if (++*steps == 2) b->StopCoroutine(target);
        }
    }(owner, victim, &killerSteps));
    engine.RunFrames(4);
    EXPECT_EQ(victimDestroyed, 1);
    EXPECT_EQ(killerSteps, 4);
}

// StartCoroutine answers 0 for a routine it refused; a routine that later stops "that" id, as code
// holding a never-started handle does, must not stop itself.
TEST_F(Routines, StoppingTheIdOfARefusedRoutineLeavesTheRunningOneAlone) {
    CapturedLog log;
    GameObject* off = GameObject::Create("off");
    auto* sleeper = off->AddComponent<Hooks>();
    off->SetActive(false);
    int refusedSteps = 0, refusedDestroyed = 0;
    // The object is inactive, so the body is not entered at all, not even up to its first wait.
    RoutineId refused = sleeper->StartCoroutine(CountFrames(&refusedSteps, &refusedDestroyed));
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(log.Warnings().size(), 1u);

    int steps = 0;
    owner->StartCoroutine([](Behaviour* b, RoutineId stale, int* n) -> Routine {
        for (;;) {
            ++*n;
            // Here stale is 0. The first such call comes from inside StartCoroutine, before the
            // caller has this routine's id, so 0 must not be taken to mean the current routine.
            b->StopCoroutine(stale);
            co_await NextFrame{};
        }
    }(owner, refused, &steps));
    // A refusal is final: activating the object later does not start the routine after all.
    off->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(refusedSteps, 0) << "a refused routine never runs";
}

TEST_F(Routines, RoutineDestroyingItsOwnObjectAtOnceEndsCleanly) {
    int steps = 0, destroyed = 0;
    Ref<Hooks> self(owner);
    owner->StartCoroutine([](Behaviour* b, int* n, int* gone) -> Routine {
        Tally held{gone};
        co_await NextFrame{};
        ++*n;
        // Destroys the behaviour that owns this routine while the body is executing, so the
        // coroutine frame has to last until the next wait. After this line b dangles and must not
        // be used.
        DestroyImmediate(&b->gameObject());
        co_await NextFrame{};
        ++*n;
    }(owner, &steps, &destroyed));
    engine.RunFrames(3);
    EXPECT_FALSE(self);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(destroyed, 1);
}

Routine ThrowsAfter(int frames, const char* what, int* destroyed) {
    Tally held{destroyed};
    // With frames = 0 there is no wait and the throw happens inside StartCoroutine; with 2 it
    // happens in the second frame.
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw std::runtime_error(what);
}

TEST_F(Routines, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    CapturedLog log;
    int updates = 0, steps = 0, countDestroyed = 0, firstDestroyed = 0, laterDestroyed = 0;
    owner->onUpdate = [&](Hooks&) { ++updates; };
    owner->StartCoroutine(CountFrames(&steps, &countDestroyed));
    // Has to return normally although the body throws during the call: the exception goes to the
    // log, not to the caller.
    owner->StartCoroutine(ThrowsAfter(0, "broke at once", &firstDestroyed));
    owner->StartCoroutine(ThrowsAfter(2, "broke later", &laterDestroyed));
    engine.RunFrames(5);

    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(Contains(log.Errors(), "broke at once"));
    EXPECT_TRUE(Contains(log.Errors(), "broke later"));
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(laterDestroyed, 1);
    // One step at the start and one in each of 5 frames: neither exception cost the neighbouring
    // routine a step.
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(countDestroyed, 0);
    EXPECT_EQ(updates, 5);
    // The counting routine writes into this test's locals when it goes: end it while they live.
    owner->StopAllCoroutines();
    EXPECT_EQ(countDestroyed, 1);
}

}  // namespace
}  // namespace engine
