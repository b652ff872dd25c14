// What the frame's passes call when behaviours enable, disable, destroy and add one another while
// a pass is running.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

using testing::Hooks;
using testing::Journal;
using testing::Note;
using testing::RunJournalledFrames;

// A behaviour on an object of its own that notes its Start, Update and LateUpdate, and in its
// first Update also runs `act`.
Hooks* Actor(const std::string& name) {
    // Each callback keeps its own copy of `name`, because it runs in later frames, after the
    // argument may be gone. Awake has already run inside AddComponent when they are set, but Start
    // waits for a frame, so onStart is still in time.
    auto* h = GameObject::Create(name)->AddComponent<Hooks>();
    h->onStart = [name](Hooks&) { Note(name + ".Start"); };
    h->onUpdate = [name](Hooks&) { Note(name + ".Update"); };
    h->onLateUpdate = [name](Hooks&) { Note(name + ".LateUpdate"); };
    return h;
}

// Replaces the onUpdate that Actor set, so the closure has to note the Update itself or the
// journal would lose it. The tests call this after a warm-up frame, which makes the "first" Update
// the one in the first recorded frame.
void ActInFirstUpdate(Hooks* h, std::function<void()> act) {
    // The name is copied now and `done` lives inside the closure, hence `mutable`: each behaviour
    // has its own flag, and nothing needs resetting between cases.
    h->onUpdate = [name = h->gameObject().name(), act, done = false](Hooks&) mutable {
        Note(name + ".Update");
        // Nothing of the closure is touched after act: it may destroy the behaviour that holds it.
        if (done) return;
        done = true;
        act();
    };
}

// One row of the table below. `name` also becomes the last part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct PassCase {
    const char* name;
    // Given the actors a, b and c (made in that order), sets up what happens.
    std::function<void(Hooks* a, Hooks* b, Hooks* c)> arrange;
    std::vector<std::string> expected;  // of two frames, after the first frame's Start calls
    // Lets a failure report show the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const PassCase& p, std::ostream* os) { *os << p.name; }
};

// In each row the actors take their turns as a, b, c. An act hung on a therefore runs while b and
// c are still ahead in the pass, and one hung on c runs when a and b have had their turn. The
// lambdas only run inside the test, once an engine exists.
const PassCase kPassCases[] = {
    {"DisabledLaterInThePassIsNotUpdated",
     [](Hooks* a, Hooks*, Hooks* c) { ActInFirstUpdate(a, [c] { c->SetEnabled(false); }); },
     {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "|", "a.Update", "b.Update", "a.LateUpdate",
      "b.LateUpdate", "|"}},
    {"EnabledLaterInThePassIsUpdatedInIt",
     [](Hooks* a, Hooks* b, Hooks* c) {
         // c has started, then been switched off, before the frame.
         c->SetEnabled(false);
         // When a acts, the pass has not come to c, so c.Update follows in the same frame. No
         // c.Start appears, as c started in the warm-up frame.
         ActInFirstUpdate(a, [c] { c->SetEnabled(true); });
         (void)b;
     },
     {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|", "a.Update", "b.Update",
      "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|"}},
    {"EnabledEarlierInThePassWaitsForTheNextUpdate",
     [](Hooks* a, Hooks*, Hooks* c) {
         // a is off when the pass goes by its place, and c switches it on too late for that
         // Update. LateUpdate is a pass of its own that begins again at the front, so the first
         // frame holds a.LateUpdate without a.Update.
         a->SetEnabled(false);
         ActInFirstUpdate(c, [a] { a->SetEnabled(true); });
     },
     {"b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|", "a.Update", "b.Update", "c.Update",
      "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|"}},
    {"SwitchedOffAndOnBeforeItsTurnIsStillUpdated",
     [](Hooks* a, Hooks*, Hooks* c) {
         // c is live again only after the last of the four switches: reactivating the object
         // leaves the behaviour disabled. Since c is live when its turn comes, exactly one
         // c.Update is expected, as if nothing had happened.
         ActInFirstUpdate(a, [c] {
             c->gameObject().SetActive(false);
             c->SetEnabled(false);
             c->gameObject().SetActive(true);
             c->SetEnabled(true);
         });
     },
     {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|", "a.Update", "b.Update",
      "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|"}},
    {"SwitchedOffAndOnAfterItsTurnIsNotUpdatedTwice",
     [](Hooks* a, Hooks*, Hooks* c) {
         // Switching a off and on must not put it back in line as if it were new: it has had its
         // Update, so a second a.Update before the "|" would be wrong.
         ActInFirstUpdate(c, [a] {
             a->SetEnabled(false);
             a->SetEnabled(true);
         });
     },
     {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|", "a.Update", "b.Update",
      "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|"}},
    {"DeactivatedLaterInThePassIsNotUpdated",
     [](Hooks* a, Hooks* b, Hooks*) { ActInFirstUpdate(a, [b] { b->gameObject().SetActive(false); }); },
     {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "|", "a.Update", "c.Update", "a.LateUpdate",
      "c.LateUpdate", "|"}},
    {"DestroyedAtOnceLaterInThePassIsNotUpdated",
     [](Hooks* a, Hooks* b, Hooks*) { ActInFirstUpdate(a, [b] { DestroyImmediate(&b->gameObject()); }); },
     {"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "|", "a.Update", "c.Update", "a.LateUpdate",
      "c.LateUpdate", "|"}},
    {"DestroyingItsOwnObjectAtOnce",
     [](Hooks*, Hooks* b, Hooks*) { ActInFirstUpdate(b, [b] { DestroyImmediate(&b->gameObject()); }); },
     {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "|", "a.Update", "c.Update", "a.LateUpdate",
      "c.LateUpdate", "|"}},
    {"DestroyedLaterInThePassIsUpdatedUntilTheEndOfTheFrame",
     [](Hooks* a, Hooks* b, Hooks*) { ActInFirstUpdate(a, [b] { Destroy(&b->gameObject()); }); },
     {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|", "a.Update", "c.Update",
      "a.LateUpdate", "c.LateUpdate", "|"}},
    {"AddedToAnObjectDuringThePassStartsInTheNextFrame",
     [](Hooks* a, Hooks*, Hooks* c) {
         // The Start pass is already over when c updates, so the new behaviour waits a frame for
         // its Start. Made last, it then updates after c although it sits on a's object. It sets
         // no onLateUpdate, so its LateUpdate leaves no entry.
         ActInFirstUpdate(c, [a] {
             auto* late = a->gameObject().AddComponent<Hooks>();
             late->onStart = [](Hooks&) { Note("a2.Start"); };
             late->onUpdate = [](Hooks&) { Note("a2.Update"); };
         });
     },
     // In the order they were made, not the order of their objects.
     {"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|", "a2.Start", "a.Update",
      "b.Update", "c.Update", "a2.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|"}},
    {"DisabledInUpdateMissesLateUpdate",
     [](Hooks* a, Hooks*, Hooks*) { ActInFirstUpdate(a, [a] { a->SetEnabled(false); }); },
     {"a.Update", "b.Update", "c.Update", "b.LateUpdate", "c.LateUpdate", "|", "b.Update", "c.Update", "b.LateUpdate",
      "c.LateUpdate", "|"}},
};

class FramePass : public ::testing::TestWithParam<PassCase> {};

TEST_P(FramePass, CallsWhoIsLiveWhenThePassReachesIt) {
    Journal().clear();
    Engine engine({});
    Hooks* a = Actor("a");
    Hooks* b = Actor("b");
    Hooks* c = Actor("c");
    // A warm-up frame that uses up the three Start calls. Clearing the journal after it makes the
    // expected lists begin with the Updates.
    engine.RunFrame();
    Journal().clear();
    // Runs after the clearing and before the recorded frames. Some rows switch an actor off right
    // here, which leaves no entry because Actor sets no onDisable.
    GetParam().arrange(a, b, c);
    RunJournalledFrames(engine, 2);
    EXPECT_EQ(Journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Changes, FramePass, ::testing::ValuesIn(kPassCases),
                         [](const ::testing::TestParamInfo<PassCase>& p) { return p.param.name; });

// A behaviour switched on in another's Start starts in the same pass when it comes later in order,
// and in the next frame otherwise; either way before its first Update.
TEST(FramePassStart, SwitchedOnDuringAnotherStartStartsBeforeItsFirstUpdate) {
    Journal().clear();
    Engine engine({});
    Hooks* a = Actor("a");
    Hooks* b = Actor("b");
    Hooks* c = Actor("c");
    // Both are switched off before the first frame, so neither has started. They stand on either
    // side of b in the order, one already passed and one still to come when b starts.
    a->SetEnabled(false);
    c->SetEnabled(false);
    // This takes the place of Actor's onStart, so it has to note "b.Start" itself.
    b->onStart = [a, c](Hooks&) {
        Note("b.Start");
        a->SetEnabled(true);
        c->SetEnabled(true);
    };
    RunJournalledFrames(engine, 2);
    // In the first frame a is enabled but not started, so it gets neither Update nor LateUpdate;
    // its Start opens the second frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b.Start", "c.Start", "b.Update", "c.Update", "b.LateUpdate",
                                                   "c.LateUpdate", "|", "a.Start", "a.Update", "b.Update", "c.Update",
                                                   "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "|"}));
}

// Many behaviours switching one another on and off, and destroying one another, from inside their
// Updates, against a model of the rule: a pass visits every behaviour in the order they were made
// and calls those that are started, active and enabled at the moment it reaches them.
TEST(FramePassModel, ChurnFromInsideUpdatesMatchesAWalkOverEveryBehaviour) {
    constexpr int kCount = 40, kFrames = 30;
    enum class Act { None, ToggleEnabled, ToggleActive, Destroy };
    struct Action {
        Act act = Act::None;
        int target = 0;
    };
    // All 30 x 40 actions are drawn before anything runs, so the engine and the model follow the
    // same plan, whichever behaviours happen to be live.
    std::vector<std::vector<Action>> plan(kFrames, std::vector<Action>(kCount));
    // A fixed seed gives the same plan on every run, so a mismatch can be reproduced.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by definition. The shift drops the low bits, which
        // repeat with short periods in a generator of this kind. The first draw is 342300, so its
        // roll is 0 and object 0 toggles `enabled` in frame 0; the second draw makes the target
        // 26.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (auto& frame : plan) {
        for (Action& a : frame) {
            const std::uint32_t roll = next() % 100;
            // Out of 100 rolls, 25 toggle the behaviour, 15 toggle its object, 2 destroy and 58 do
            // nothing.
            a.act = roll < 25   ? Act::ToggleEnabled
                    : roll < 40 ? Act::ToggleActive
                    : roll < 42 ? Act::Destroy
                                : Act::None;
            // The target may be the acting behaviour itself, so switching off or destroying
            // oneself during Update is covered too.
            a.target = static_cast<int>(next() % kCount);
        }
    }

    // Declared outside the engine's scope because the callbacks hold a reference to it and it is
    // read after the engine has gone.
    std::vector<std::string> seen;
    {
        Engine engine({});
        std::vector<Ref<Hooks>> hooks;
        // The Update closures refer to this variable, so the frame loop below must count with it
        // and not with one of its own.
        int frame = 0;
        for (int i = 0; i < kCount; ++i) {
            auto* h = GameObject::Create("o" + std::to_string(i))->AddComponent<Hooks>();
            h->onStart = [&seen, i](Hooks&) { seen.push_back("S" + std::to_string(i)); };
            h->onUpdate = [&, i](Hooks&) {
                seen.push_back("U" + std::to_string(i));
                // `a` refers into `plan`, not into the closure, and destroying comes last, so
                // nothing of the closure is used once a behaviour has destroyed itself.
                const Action& a = plan[static_cast<std::size_t>(frame)][static_cast<std::size_t>(i)];
                // A destroyed target gives null here and is skipped, which the model mirrors with
                // its `alive` check. The list is complete before the first frame, so each index is
                // valid.
                Hooks* t = hooks[static_cast<std::size_t>(a.target)].Get();
                if (!t) return;
                if (a.act == Act::ToggleEnabled) t->SetEnabled(!t->enabled());
                if (a.act == Act::ToggleActive) t->gameObject().SetActive(!t->gameObject().activeSelf());
                if (a.act == Act::Destroy) DestroyImmediate(&t->gameObject());
            };
            h->onLateUpdate = [&seen, i](Hooks&) { seen.push_back("L" + std::to_string(i)); };
            hooks.emplace_back(h);
            // Numbers 3, 10, 17, 24, 31 and 38 begin switched off, so they start only if another's
            // Update enables them.
            if (i % 7 == 3) h->SetEnabled(false);
        }
        for (frame = 0; frame < kFrames; ++frame) engine.RunFrame();
    }

    std::vector<std::string> model;
    // The objects have no parents, so an object's own active flag is enough to tell whether it is
    // active. `started` is never cleared: switching off and on brings no second Start.
    struct State {
        bool enabled = true, active = true, alive = true, started = false;
        bool Live() const { return alive && enabled && active; }
    };
    std::vector<State> s(kCount);
    for (int i = 0; i < kCount; ++i) s[static_cast<std::size_t>(i)].enabled = i % 7 != 3;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Starts form a full pass before the Updates, so a behaviour first enabled during an
        // Update is left for the next frame.
        for (int i = 0; i < kCount; ++i) {
            State& b = s[static_cast<std::size_t>(i)];
            if (b.Live() && !b.started) {
                b.started = true;
                model.push_back("S" + std::to_string(i));
            }
        }
        for (int i = 0; i < kCount; ++i) {
            // Liveness is read at this behaviour's turn, not when the pass begins, so what earlier
            // ones did in this pass already counts.
            if (!s[static_cast<std::size_t>(i)].Live() || !s[static_cast<std::size_t>(i)].started) continue;
            model.push_back("U" + std::to_string(i));
            const Action& a = plan[static_cast<std::size_t>(frame)][static_cast<std::size_t>(i)];
            State& t = s[static_cast<std::size_t>(a.target)];
            if (!t.alive) continue;
            if (a.act == Act::ToggleEnabled) t.enabled = !t.enabled;
            if (a.act == Act::ToggleActive) t.active = !t.active;
            if (a.act == Act::Destroy) t.alive = false;
        }
        for (int i = 0; i < kCount; ++i)
            if (s[static_cast<std::size_t>(i)].Live() && s[static_cast<std::size_t>(i)].started)
                model.push_back("L" + std::to_string(i));
    }
    // Comparing the whole sequence checks order as well as missing and repeated calls.
    EXPECT_EQ(seen, model);
}

}  // namespace
}  // namespace engine
