/*
 * Checks when destroyed objects go away and what their components hear on the way. Destroy only
 * marks its target, and the removal comes at the end of the next RunFrame; DestroyImmediate does
 * it within the call. The tests watch through Ref handles, which turn absent when the target is
 * gone, and through the Journal, a shared list to which Recorder components add their callbacks in
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::Hooks;
using testing::Journal;
using testing::Recorder;

// The Journal outlives a single test, so it is emptied before each one; the engine is a member and
// so is new for each test.
class Destruction : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Engine engine{{}};
};

TEST_F(Destruction, DestroyedObjectStaysReachableUntilTheEndOfTheFrame) {
    GameObject* target = GameObject::Create("target");
    Ref<GameObject> ref(target);
    // Filled in from inside the frame, because by the time RunFrame returns the target is gone and
    // the state in between can no longer be observed.
    struct Seen {
        bool inUpdate = false, inLateUpdate = false, markedPending = false, foundByName = false;
    } seen;
    auto* killer = GameObject::Create("killer")->AddComponent<Hooks>();
    killer->onUpdate = [&](Hooks&) {
        Destroy(ref.Get());
        seen.inUpdate = static_cast<bool>(ref);
    };
    killer->onLateUpdate = [&](Hooks&) {
        seen.inLateUpdate = static_cast<bool>(ref);
        // The handle is tested first because following an absent one stops a debug build.
        seen.markedPending = ref && ref->IsBeingDestroyed();
        seen.foundByName = FindObjectByName("target") != nullptr;
    };
    engine.RunFrame();
    EXPECT_TRUE(seen.inUpdate);
    EXPECT_TRUE(seen.inLateUpdate);
    EXPECT_TRUE(seen.markedPending);
    EXPECT_TRUE(seen.foundByName);
    EXPECT_FALSE(ref);
    EXPECT_EQ(FindObjectByName("target"), nullptr);
}

TEST_F(Destruction, ChildrenAndComponentsGoWithTheirObject) {
    const std::size_t before = engine.objects().LiveCount();
    GameObject* p = GameObject::Create("p");
    p->AddComponent<Recorder>();
    GameObject* c = GameObject::Create("c", &p->transform());
    c->AddComponent<Recorder>();
    GameObject* g = GameObject::Create("g", &c->transform());
    // Handles are kept, not raw pointers, as these can still be asked after the objects are gone.
    Ref<GameObject> refs[] = {p, c, g};
    Ref<Component> parts[] = {&c->transform(), c->GetComponent<Recorder>(), &g->transform()};
    engine.RunFrame();
    // Drops the entries from creation and the first frame, so the comparison below covers only the
    // frame that destroys. g has no Recorder and never appears there; its handles alone show that
    // it went.
    Journal().clear();

    Destroy(p);
    for (const auto& r : refs) EXPECT_TRUE(r);
    engine.RunFrame();

    for (const auto& r : refs) EXPECT_FALSE(r);
    for (const auto& r : parts) EXPECT_FALSE(r);
    EXPECT_EQ(engine.objects().LiveCount(), before);
    // Deactivation runs parent first; destruction children first.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate",
                                                   "p.OnDisable", "c.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
}

TEST_F(Destruction, ReferenceStaysAbsentWhenItsSlotIsReused) {
    GameObject* old = GameObject::Create("old");
    Ref<GameObject> ref(old);
    Ref<Transform> transformRef(&old->transform());
    const ObjectId oldId = old->Id();
    Destroy(old);
    engine.RunFrame();
    ASSERT_FALSE(ref);

    GameObject* reuser = nullptr;
    // Each new object takes two slots, one for itself and one for its transform, and either may
    // land on the freed index. The test does not rely on the order in which slots are handed out,
    // so it allows up to 16 tries.
    for (int i = 0; i < 16 && !reuser; ++i) {
        GameObject* fresh = GameObject::Create("fresh");
        if (fresh->Id().index == oldId.index) reuser = fresh;
        if (fresh->transform().Id().index == oldId.index) reuser = fresh;
    }
    ASSERT_NE(reuser, nullptr) << "no new object took the freed slot";
    // The index is in use again, so a handle that went by index alone would now reach the
    // newcomer.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(Destruction, HandlesAreEqualWhenTheyReachTheSameTargetAndEveryDeadOneEqualsNull) {
    GameObject* a = GameObject::Create("a");
    auto* hooks = a->AddComponent<Hooks>();
    Ref<Hooks> asHooks(hooks);
    Ref<Behaviour> asBehaviour(hooks);
    EXPECT_TRUE(asHooks == asBehaviour) << "one target through two handle types";
    EXPECT_FALSE(asHooks == Ref<Hooks>(GameObject::Create("b")->AddComponent<Hooks>()));
    EXPECT_FALSE(asHooks == nullptr);

    Ref<Hooks> otherDead(GameObject::Create("c")->AddComponent<Hooks>());
    DestroyImmediate(a);
    // The second target is reached through its own handle, so this must come while that handle is
    // still live. The two handles then had different targets, yet must compare equal.
    DestroyImmediate(&otherDead->gameObject());
    EXPECT_TRUE(asHooks == nullptr);
    EXPECT_TRUE(asHooks == otherDead) << "both reach nothing";
    EXPECT_TRUE(asHooks == Ref<Hooks>());
}

TEST_F(Destruction, DereferencingAnAbsentHandleStopsTheProgramInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds do not check";
#else
    GameObject* a = GameObject::Create("a");
    Ref<GameObject> ref(a);
    DestroyImmediate(a);
    // EXPECT_DEATH runs the expression in a child process, so this one survives, and looks for the
    // text in what the child wrote to standard error. The dereference itself does the check;
    // nothing is read from the object.
    EXPECT_DEATH((void)&*ref, "absent target");
#endif
}

TEST_F(Destruction, ImmediateDestructionIsVisibleAtOnce) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>();
    Ref<GameObject> ref(a);
    DestroyImmediate(a);
    EXPECT_FALSE(ref);
    // No frame is run, so the first two entries come from AddComponent itself and the last two
    // from DestroyImmediate; there is no Update between them.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Destruction, DestroyingOneComponentLeavesItsObjectAndTheOthers) {
    GameObject* a = GameObject::Create("a");
    auto* doomed = a->AddComponent<Recorder>();
    auto* kept = a->AddComponent<Hooks>();
    Ref<Recorder> doomedRef(doomed);
    engine.RunFrame();
    Journal().clear();

    Destroy(doomed);
    engine.RunFrame();

    EXPECT_FALSE(doomedRef);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(a->GetComponent<Hooks>(), kept);
    // A component marked for destruction still gets its Update and LateUpdate in that frame before
    // it is disabled and destroyed.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Destruction, EachObjectHearsOnDestroyOnceHoweverOftenItIsDestroyed) {
    GameObject* p = GameObject::Create("p");
    p->AddComponent<Recorder>();
    GameObject* c = GameObject::Create("c", &p->transform());
    auto* cr = c->AddComponent<Recorder>();
    Journal().clear();
    // Asks for the component, then its object, then the parent, and then repeats two of them, so
    // c's Recorder is due for destruction by several routes at once. Only the counts are checked,
    // which leaves the order open.
    Destroy(cr);
    Destroy(c);
    Destroy(p);
    Destroy(c);
    Destroy(p);
    engine.RunFrame();
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "p.OnDestroy"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "c.OnDestroy"), 1);
}

TEST_F(Destruction, DestroyAskedForDuringDestructionHappensInTheSameFrame) {
    GameObject* first = GameObject::Create("first");
    Ref<GameObject> second(GameObject::Create("second"));
    // This request arrives while the frame's removals are already under way, so a single pass over
    // a list fixed at the start would leave `second` alive until the next frame.
    first->AddComponent<Hooks>()->onDestroy = [&](Hooks&) { Destroy(second.Get()); };
    Destroy(first);
    engine.RunFrame();
    EXPECT_FALSE(second);
}

TEST_F(Destruction, TransformCannotBeDestroyedApartFromItsObject) {
    CapturedLog log;
    GameObject* a = GameObject::Create("a");
    Destroy(&a->transform());
    // Runs a frame because a destruction that had been accepted would only show at its end. The
    // request must instead be refused with exactly one logged error.
    engine.RunFrame();
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(FindObjectByName("a"), a);
    EXPECT_EQ(&a->transform(), a->GetComponent<Transform>());
}

}  // namespace
}  // namespace engine
