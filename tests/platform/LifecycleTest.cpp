/*
 * Checks which lifecycle callbacks behaviours hear, and in what order, as objects are created,
 * switched, reparented and destroyed. Recorders write into the process-wide journal, and a table
 * pairs each scenario with the full sequence it must leave there. Changes made between frames call
 * OnEnable and OnDisable at once, so those entries stand before the "|" of the frame that follows.
 * Since the journal outlives each engine, a test clears it before making its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

using testing::Journal;
using testing::Note;
using testing::Recorder;
using testing::RunJournalledFrames;

// Makes an object that records its callbacks under `name`.
GameObject* Recorded(const std::string& name, Transform* parent = nullptr) {
    // The parent is given before the recorder is added, because AddComponent runs Awake and
    // OnEnable at once only if the object is active in its hierarchy.
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<Recorder>();
    return go;
}

// Makes, during its first Update, an object "n" that records its callbacks.
class Spawner : public Behaviour {
protected:
    void Update() override {
        // The spawner itself records nothing, so the journal holds only the entries of "n". The
        // flag keeps later Updates from making another.
        if (!spawned_) Recorded("n");
        spawned_ = true;
    }

private:
    bool spawned_ = false;
};

struct Scenario {
    const char* name;
    std::function<void(Engine&)> run;
    std::vector<std::string> expected;  // "|" closes a frame
    friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
};

// Each row makes its own objects in the fresh engine it is handed. The row's name becomes part of
// the test's name, so it must be unique and free of spaces.
const Scenario kScenarios[] = {
    {"CreatedActive",
     [](Engine& e) {
         Recorded("a");
         RunJournalledFrames(e, 2);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|", "a.Update", "a.LateUpdate", "|"}},

    {"CreatedInactiveThenActivated",
     [](Engine& e) {
         GameObject* a = GameObject::Create("a");
         // Switched off before the recorder is added, so Awake is held back until the object is
         // first activated. The first frame leaves only its "|".
         a->SetActive(false);
         a->AddComponent<Recorder>();
         RunJournalledFrames(e, 1);
         a->SetActive(true);
         RunJournalledFrames(e, 1);
     },
     {"|", "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|"}},

    {"CreatedUnderAnInactiveParentWakesWithIt",
     [](Engine& e) {
         GameObject* p = GameObject::Create("p");
         p->SetActive(false);
         // c is active itself but sits under an inactive parent, which is enough to hold back its
         // Awake.
         Recorded("c", &p->transform());
         RunJournalledFrames(e, 1);
         p->SetActive(true);
         RunJournalledFrames(e, 1);
     },
     {"|", "c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate", "|"}},

    {"ParentDeactivatedAndReactivated",
     [](Engine& e) {
         GameObject* p = Recorded("p");
         Recorded("c", &p->transform());
         RunJournalledFrames(e, 1);
         p->SetActive(false);
         RunJournalledFrames(e, 1);
         p->SetActive(true);
         RunJournalledFrames(e, 1);
     },
     // Activation runs parent first; Awake and Start never run twice.
     {"p.Awake",     "p.OnEnable",  "c.Awake",  "c.OnEnable",                                       //
      "p.Start",     "c.Start",     "p.Update", "c.Update",   "p.LateUpdate", "c.LateUpdate", "|",  //
      "p.OnDisable", "c.OnDisable", "|",                                                            //
      "p.OnEnable",  "c.OnEnable",  "p.Update", "c.Update",   "p.LateUpdate", "c.LateUpdate", "|"}},

    {"ChildSwitchedOffStaysOffWhenTheParentComesBack",
     [](Engine& e) {
         GameObject* p = GameObject::Create("p");
         GameObject* c = Recorded("c", &p->transform());
         RunJournalledFrames(e, 1);
         // c's own switch is separate from its parent's. It hears OnDisable once, here; the parent
         // going off and on then changes nothing for it.
         c->SetActive(false);
         p->SetActive(false);
         p->SetActive(true);
         RunJournalledFrames(e, 1);
     },
     {"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate", "|", "c.OnDisable", "|"}},

    {"ComponentDisabledAndEnabled",
     [](Engine& e) {
         GameObject* a = Recorded("a");
         RunJournalledFrames(e, 1);
         a->GetComponent<Recorder>()->SetEnabled(false);
         RunJournalledFrames(e, 1);
         // Enabling again brings OnEnable but no second Awake or Start.
         a->GetComponent<Recorder>()->SetEnabled(true);
         RunJournalledFrames(e, 1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|", "a.OnDisable", "|", "a.OnEnable", "a.Update",
      "a.LateUpdate", "|"}},

    {"DisabledBeforeItsFirstFrameStartsOnlyOnceEnabled",
     [](Engine& e) {
         GameObject* a = Recorded("a");
         // Awake and OnEnable have already run inside AddComponent, so OnDisable follows them,
         // while Start waits for the first frame in which the recorder is enabled.
         a->GetComponent<Recorder>()->SetEnabled(false);
         RunJournalledFrames(e, 1);
         a->GetComponent<Recorder>()->SetEnabled(true);
         RunJournalledFrames(e, 1);
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "|", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|"}},

    {"ReparentedUnderAnInactiveObject",
     [](Engine& e) {
         GameObject* a = Recorded("a");
         GameObject* off = GameObject::Create("off");
         off->SetActive(false);
         RunJournalledFrames(e, 1);
         // Moving under an inactive object counts as deactivation: OnDisable comes at once, ahead
         // of the frame's "|".
         a->transform().SetParent(&off->transform());
         RunJournalledFrames(e, 1);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|", "a.OnDisable", "|"}},

    {"DestroyedWhileActive",
     [](Engine& e) {
         GameObject* a = Recorded("a");
         RunJournalledFrames(e, 1);
         // Destroy only marks the object. It is removed at the end of the next frame, after
         // LateUpdate, so OnDisable and OnDestroy come just before that frame's "|".
         Destroy(a);
         RunJournalledFrames(e, 2);
     },
     // The frame in which Destroy was asked for still updates it.
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "|", "a.Update", "a.LateUpdate", "a.OnDisable",
      "a.OnDestroy", "|", "|"}},

    {"DestroyedWhileNeverActiveHearsNothing",
     [](Engine& e) {
         GameObject* a = GameObject::Create("a");
         a->SetActive(false);
         a->AddComponent<Recorder>();
         // The recorder never woke, so it hears no OnDestroy either.
         Destroy(a);
         RunJournalledFrames(e, 1);
     },
     {"|"}},

    {"SwitchedOffThenDestroyedHearsNoSecondOnDisable",
     [](Engine& e) {
         GameObject* a = Recorded("a");
         a->SetActive(false);
         // OnDisable was heard when the object was switched off, so the destruction adds only
         // OnDestroy, with no Update before it.
         Destroy(a);
         RunJournalledFrames(e, 1);
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy", "|"}},

    {"CreatedDuringAnotherUpdateStartsNextFrame",
     [](Engine& e) {
         GameObject::Create("s")->AddComponent<Spawner>();
         // "n" wakes during the first frame's Update, when the Start pass is over. Not having
         // started, it gets no LateUpdate in that frame, and Start opens its second.
         RunJournalledFrames(e, 2);
     },
     {"n.Awake", "n.OnEnable", "|", "n.Start", "n.Update", "n.LateUpdate", "|"}},
};

class LifecycleOrder : public ::testing::TestWithParam<Scenario> {};

TEST_P(LifecycleOrder, FollowsTheDocumentedSequence) {
    Journal().clear();
    Engine engine({});
    GetParam().run(engine);
    EXPECT_EQ(Journal(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, LifecycleOrder, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& p) { return p.param.name; });

// Behaviours on one object hear activation in the order they were added.
TEST(Lifecycle, BehavioursOfOneObjectAreNotifiedInTheOrderTheyWereAdded) {
    Journal().clear();
    Engine engine({});
    GameObject* a = GameObject::Create("a");
    a->SetActive(false);
    a->AddComponent<Recorder>();
    // The child's recorder is added between the two on its parent, which tells order of adding
    // apart from order in the hierarchy: both of a's recorders come first, then b's.
    GameObject::Create("b", &a->transform())->AddComponent<Recorder>();
    a->AddComponent<Recorder>();
    // No frame is run: activation notifies everyone before SetActive returns. Each recorder gets
    // its Awake and OnEnable together before the next one's turn.
    a->SetActive(true);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// The engine going away is teardown, not gameplay: nobody hears OnDisable or OnDestroy.
TEST(Lifecycle, EngineTeardownRunsNoNotifications) {
    Journal().clear();
    {
        Engine engine({});
        Recorded("a");
        engine.RunFrame();
        // Cleared while the engine still lives, so whatever is in the journal after the closing
        // brace was written by the teardown.
        Journal().clear();
    }
    EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace engine
