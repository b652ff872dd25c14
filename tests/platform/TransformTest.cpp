/*
 * Checks how a Transform turns local position, rotation and scale into a world placement and back,
 * and what a change of parent does to both. Placed builds objects from local values, which the
 * tests link into chains and compare with hand-worked points or with the inverse operation.
 * Comparisons go through Near, whose tolerance grows with the expected vector, and SameRotation,
 * which looks at turned axes. The later tests cover the hierarchy: reparenting, refused cycles and
 * child order. Each test gets its own engine, and the last one relies on a scene that starts
 * without roots.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "EngineFixtures.h"
#include "platform/engine/Engine.h"

namespace engine {

// Internal linkage: other test files may print vectors their own way.
static void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

namespace {

using testing::CapturedLog;

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(Vector3 actual, Vector3 expected) {
    // The allowed distance is absolute near zero and relative for large vectors: 1e-4 for a zero
    // vector, 6e-4 for one of length 5. A NaN makes the comparison false and so fails.
    if ((actual - expected).Magnitude() <= kTolerance * (1 + expected.Magnitude()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Two rotations are the same when they turn the axes alike.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // A quaternion and its negative are the same rotation, so comparing components could fail for
    // equal turns. The first axis that differs supplies the message.
    for (Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
        auto r = Near(a * axis, b * axis);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// Values relative to the parent, with the angles in degrees.
struct Placement {
    Vector3 position, euler, scale;
};

// The parent is given at creation and the values are set afterwards, so they are read in the
// parent's space. A null parent makes a root, where local and world agree.
Transform& Placed(const char* name, Placement p, Transform* parent = nullptr) {
    Transform& t = GameObject::Create(name, parent)->transform();
    t.SetLocalPosition(p.position);
    t.SetLocalEulerAngles(p.euler);
    t.SetLocalScale(p.scale);
    return t;
}

class Transforms : public ::testing::Test {
protected:
    Engine engine{{}};
};

// Worked by hand: a quarter turn about y takes +x to -z and +z to +x.
TEST_F(Transforms, ChildOfATurnedAndScaledParentLandsWhereWorkedOutByHand) {
    // Scale applies first, then the turn, then the offset: (1, 0, 0) becomes (2, 0, 0), turns to
    // (0, 0, -2), and lands at (1, 2, 1).
    Transform& parent = Placed("p", {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}});
    struct {
        Vector3 local, world;
    } cases[] = {
        {{1, 0, 0}, {1, 2, 1}},
        {{0, 1, 0}, {1, 4, 3}},
        {{0, 0, 1}, {3, 2, 3}},
        {{0, 0, 0}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        Transform& child = Placed("c", {c.local, {}, {1, 1, 1}}, &parent);
        EXPECT_TRUE(Near(child.position(), c.world));
        EXPECT_TRUE(Near(parent.TransformPoint(c.local), c.world));
    }
}

// Parent chains with rotation about several axes and scales that differ per axis.
const std::vector<std::vector<Placement>> kChains = {
    {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}},
    {{{-4, 0, 1}, {30, 45, 60}, {1, 3, 0.5f}}},
    {{{1, 1, 1}, {0, 0, 90}, {2, 1, 1}}, {{0, 5, 0}, {-20, 170, 5}, {0.5f, 0.5f, 2}}},
};

TEST_F(Transforms, WorldAndLocalPositionRoundTripUnderTurnedScaledParents) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {3, -2, 7}, {-0.5f, 10, 0.25f}};
    for (const auto& chain : kChains) {
        Transform* parent = nullptr;
        // Each link becomes the parent of the next, so parent ends as the innermost one. It is
        // dereferenced below, so no chain in kChains may be empty.
        for (const Placement& p : chain) parent = &Placed("link", p, parent);
        // The child's own turn and scale do not move its position, but they do enter its
        // TransformPoint in the last check.
        Transform& child = Placed("child", {{}, {10, 20, 30}, {1, 2, 3}}, parent);
        for (Vector3 p : points) {
            SCOPED_TRACE(::testing::PrintToString(p));
            // SetPosition has to undo every turn and uneven scale above the child. The checks then
            // go through the parent in both directions.
            child.SetPosition(p);
            EXPECT_TRUE(Near(child.position(), p));
            EXPECT_TRUE(Near(parent->TransformPoint(child.localPosition()), p));
            EXPECT_TRUE(Near(parent->InverseTransformPoint(p), child.localPosition()));
            EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint(p)), p));
        }
    }
}

// The kept world frame places points as TransformPoint does, and follows a change anywhere up its
// chain (a moved grandparent, a new parent) instead of answering from before it.
TEST_F(Transforms, WorldFramePlacesPointsAsTransformPointDoesAndFollowsChangesAboveIt) {
    const Vector3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, -2, 7}};
    auto expectSame = [&](const Transform& t) {
        for (Vector3 p : points) EXPECT_TRUE(Near(t.worldFrame().Apply(p), t.TransformPoint(p)));
    };
    for (const auto& chain : kChains) {
        Transform* top = nullptr;
        Transform* parent = nullptr;
        for (const Placement& p : chain) {
            parent = &Placed("link", p, parent);
            // Remembers the outermost link. For a chain of one link, that is the child's direct
            // parent; for the two-link chain, it is the grandparent.
            if (!top) top = parent;
        }
        Transform& child = Placed("child", {{2, 0, -1}, {10, 20, 30}, {1, 2, 3}}, parent);
        // Reading the frame before the change matters: a frame kept from this call would give the
        // wrong answer in the next one.
        expectSame(child);
        top->SetLocalPosition(top->localPosition() + Vector3{5, -3, 2});
        top->SetLocalEulerAngles({15, -40, 70});
        expectSame(child);
        // Keeps the local values, so the world placement jumps and the frame has to follow.
        child.SetParent(nullptr, false);
        expectSame(child);
    }
}

TEST_F(Transforms, LocalEulerAnglesReadBackAsSet) {
    const Vector3 angles[] = {{0, 0, 0}, {30, 45, 60}, {-30, 200, 10}, {80, 10, 350}, {0, 90, 0}, {45, -90, -45}};
    Transform& t = GameObject::Create("t")->transform();
    for (Vector3 e : angles) {
        SCOPED_TRACE(::testing::PrintToString(e));
        t.SetLocalEulerAngles(e);
        Vector3 back = t.localEulerAngles();
        // Brings an angle into 0 to 360, so that -30 and 330 compare equal. The outer fmod is
        // needed because a positive angle passes 360 after the addition.
        auto wrap = [](float deg) { return std::fmod(std::fmod(deg, 360.0f) + 360.0f, 360.0f); };
        // Angles on either side of the wrap, such as 359.999 and 0, still differ by almost 360.
        // The remainder folds that to -0.001.
        for (float d : {wrap(back.x) - wrap(e.x), wrap(back.y) - wrap(e.y), wrap(back.z) - wrap(e.z)})
            EXPECT_NEAR(std::remainder(d, 360.0f), 0.0f, 1e-2f);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), Quaternion::Euler(e)));
    }
}

TEST_F(Transforms, SetParentKeepsTheWorldPlacementWhenAskedTo) {
    Transform& parent = Placed("p", {{1, 2, 3}, {10, 60, -20}, {2, 2, 2}});
    Transform& child = Placed("c", {{5, 1, 0}, {0, 30, 0}, {1, 1, 1}});
    const Vector3 position = child.position();
    const Quaternion rotation = child.rotation();

    child.SetParent(&parent, true);
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_TRUE(Near(child.position(), position));
    EXPECT_TRUE(SameRotation(child.rotation(), rotation));
    // The parent's scale is 2 on every axis, so the child's local scale must have become 0.5 for
    // its world scale to stay 1.
    EXPECT_TRUE(Near(child.lossyScale(), {1, 1, 1}));

    child.SetParent(nullptr, true);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(Near(child.position(), position));
    EXPECT_TRUE(Near(child.localPosition(), position));
    EXPECT_TRUE(SameRotation(child.rotation(), rotation));
}

TEST_F(Transforms, SetParentWithoutKeepingTheWorldPlacementKeepsTheLocalValues) {
    Transform& parent = Placed("p", {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}});
    Transform& child = Placed("c", {{1, 0, 0}, {}, {1, 1, 1}});
    child.SetParent(&parent, false);
    // The local values stay, so the object moves in the world from (1, 0, 0) to (1, 2, 1), the
    // point worked out by hand above.
    EXPECT_TRUE(Near(child.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(child.position(), {1, 2, 1}));
}

TEST_F(Transforms, SetParentRefusesToMakeACycle) {
    Transform& a = GameObject::Create("a")->transform();
    Transform& b = GameObject::Create("b", &a)->transform();
    Transform& c = GameObject::Create("c", &b)->transform();
    // Tries the object itself, its child and its grandchild as the new parent.
    for (Transform* under : {&a, &b, &c}) {
        SCOPED_TRACE(under->name());
        // A new capture on each pass, so the count of 1 belongs to that one refusal.
        CapturedLog log;
        a.SetParent(under);
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(a.parent(), nullptr);
        EXPECT_EQ(b.parent(), &a);
        EXPECT_EQ(c.parent(), &b);
        // Walking the path by name shows that the child lists are intact too, not just the parent
        // pointers.
        EXPECT_EQ(a.Find("b/c"), &c);
    }
}

TEST_F(Transforms, SetParentAppendsToTheNewParentsChildren) {
    Transform& p = GameObject::Create("p")->transform();
    Transform& first = GameObject::Create("first", &p)->transform();
    Transform& moved = GameObject::Create("moved")->transform();
    moved.SetParent(&p);
    ASSERT_EQ(p.childCount(), 2);
    EXPECT_EQ(p.GetChild(0), &first);
    EXPECT_EQ(p.GetChild(1), &moved);
    EXPECT_EQ(moved.GetSiblingIndex(), 1);
    moved.SetSiblingIndex(0);
    EXPECT_EQ(p.GetChild(0), &moved);
    // The reparented object has left the scene's root list, so p is the one root remaining.
    EXPECT_EQ(SceneManager::GetActiveScene()->roots().size(), 1u);
}

}  // namespace
}  // namespace engine
