/*
 * Checks ray casts against box colliders, and the layer names and masks that filter them. A table
 * of small stages covers the eligibility rules; further tests cover face normals, placements kept
 * between casts, ties, and a large comparison with a separate reference calculation. The last
 * tests cover the layer table, reading and writing masks, and a named mask used in a cast. Objects
 * are created without naming an engine, so each test has one alive before it builds anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "support/RayArena.h"

namespace engine {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Makes an object with a collider of default size, which the expected distances take as 1. A box
// at z 5 with scale 1 thus has its front face at 4.5. Position, scale and angles are local, so a
// parent changes where the box ends up.
BoxCollider& Box(const char* name, Vector3 position, Vector3 scale = Vector3::One(), Vector3 euler = {},
                 Transform* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    o->transform().SetLocalEulerAngles(euler);
    return *o->AddComponent<BoxCollider>();
}

// Each test gets its own fixture object and with it a new engine, so no boxes carry over from one
// test to the next.
class Raycasts : public ::testing::Test {
protected:
    Engine engine{{}};
};

// Each case builds its own stage in its own engine; the ray and the expectation are on the case.
TEST(RaycastRules, NearestEligibleBoxUnderTheRules) {
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
    // The stage is a function, not ready-made objects, because it may only be built once the
    // case's own engine exists. The expected distance is not looked at when no hit is expected.
    struct Case {
        const char* name;
        std::function<void()> build;
        Ray ray;
        float maxDistance;
        std::int32_t mask;
        const char* expectedHit;  // null: nothing
        float expectedDistance;
    };
    // In most cases with two boxes the far one is made first, so returning the first box found
    // would give the wrong answer. Masks hold one bit per layer: 1 << 8 admits layer 8 alone, and
    // objects start in layer 0.
    const Case cases[] = {
        {"nearest of two, made far first",
         [] {
             Box("far", {0, 0, 10});
             Box("near", {0, 0, 5});
         },
         forward, kInf, Physics::kAllLayers, "near", 4.5f},
        {"disabled collider is ignored",
         [] {
             Box("far", {0, 0, 10});
             Box("near", {0, 0, 5}).SetEnabled(false);
         },
         forward, kInf, Physics::kAllLayers, "far", 9.5f},
        {"inactive parent hides its box",
         [] {
             Box("far", {0, 0, 10});
             GameObject* parent = GameObject::Create("off");
             Box("near", {0, 0, 5}, Vector3::One(), {}, &parent->transform());
             // Only the parent is switched off; the box's own collider and object are left as they
             // were, so the cast has to take ancestors into account.
             parent->SetActive(false);
         },
         forward, kInf, Physics::kAllLayers, "far", 9.5f},
        {"layer outside the mask is ignored",
         [] {
             Box("far", {0, 0, 10});
             Box("near", {0, 0, 5}).gameObject().SetLayer(8);
         },
         forward, kInf, 1 << 0, "far", 9.5f},
        {"only the masked layer counts",
         [] {
             Box("far", {0, 0, 10});
             Box("near", {0, 0, 5}).gameObject().SetLayer(8);
         },
         forward, kInf, 1 << 8, "near", 4.5f},
        {"origin inside a box: that box is left, the next is hit",
         [] {
             Box("far", {0, 0, 10});
             // The box spans -1.5 to 1.5. The ray leaves it at 1.5, and that exit must not be
             // reported as a hit.
             Box("around", {0, 0, 0}, {3, 3, 3});
         },
         forward, kInf, Physics::kAllLayers, "far", 9.5f},
        {"origin inside the only box: nothing",
         [] {
             Box("around", {0, 0, 0.2f});
         },
         forward, kInf, Physics::kAllLayers, nullptr, 0},
        {"origin on a face: hit at zero",
         [] {
             // The box spans z 0 to 1, so the origin lies exactly on its front face. That counts
             // as entering the box, not as starting inside it.
             Box("touching", {0, 0, 0.5f});
         },
         forward, kInf, Physics::kAllLayers, "touching", 0},
        {"max distance is inclusive",
         [] {
             Box("near", {0, 0, 5});
         },
         forward, 4.5f, Physics::kAllLayers, "near", 4.5f},
        {"beyond max distance",
         [] {
             Box("near", {0, 0, 5});
         },
         forward, 4.4f, Physics::kAllLayers, nullptr, 0},
        {"behind the origin",
         [] {
             Box("behind", {0, 0, -5});
         },
         forward, kInf, Physics::kAllLayers, nullptr, 0},
        {"direction length does not scale distance",
         [] {
             Box("near", {0, 0, 5});
         },
         Ray{{0, 0, 0}, {0, 0, 7}}, kInf, Physics::kAllLayers, "near", 4.5f},
        {"zero direction never hits",
         [] {
             Box("near", {0, 0, 5});
         },
         Ray{{0, 0, 0}, {0, 0, 0}}, kInf, Physics::kAllLayers, nullptr, 0},
        {"collapsed scale never hits",
         [] {
             // The ray runs within the plane y = 0 into which the box is flattened, and still must
             // miss.
             Box("flat", {0, 0, 5}, {1, 0, 1});
         },
         forward, kInf, Physics::kAllLayers, nullptr, 0},
        // Long axis x (length 4) turned 45 degrees in the xy plane: the corner along the diagonal
        // is at 2 / sqrt 2 = 1.414 on each axis, the side faces 0.5 from the diagonal.
        {"turned long box, inside its end",
         [] {
             // The ray passes 1.3 · √2 = 1.84 from the centre along the diagonal, within the half
             // length of 2.
             Box("long", {0, 0, 10}, {4, 1, 1}, {0, 0, 45});
         },
         Ray{{1.3f, 1.3f, 0}, {0, 0, 1}}, kInf, Physics::kAllLayers, "long", 9.5f},
        {"turned long box, past its end",
         [] {
             // Here the offset along the diagonal is 1.5 · √2 = 2.12, past the half length of 2.
             Box("long", {0, 0, 10}, {4, 1, 1}, {0, 0, 45});
         },
         Ray{{1.5f, 1.5f, 0}, {0, 0, 1}}, kInf, Physics::kAllLayers, nullptr, 0},
        {"turned long box, inside its side",
         [] {
             // Across the diagonal the offset is 0.3 · √2 = 0.42, within the half width of 0.5.
             Box("long", {0, 0, 10}, {4, 1, 1}, {0, 0, 45});
         },
         Ray{{-0.3f, 0.3f, 0}, {0, 0, 1}}, kInf, Physics::kAllLayers, "long", 9.5f},
        {"turned long box, past its side",
         [] {
             // The offset across the diagonal is 0.4 · √2 = 0.57, outside the half width of 0.5.
             Box("long", {0, 0, 10}, {4, 1, 1}, {0, 0, 45});
         },
         Ray{{-0.4f, 0.4f, 0}, {0, 0, 1}}, kInf, Physics::kAllLayers, nullptr, 0},
        // Turned about y the long axis lies along the ray: the front face moves to 10 - 2.
        {"long axis along the ray",
         [] {
             Box("long", {0, 0, 10}, {4, 1, 1}, {0, 90, 0});
         },
         forward, kInf, Physics::kAllLayers, "long", 8},
        // Parent scale 2 doubles the child's centre offset and size: centre z 12, half depth 1.
        {"centre and size through a scaled parent",
         [] {
             GameObject* parent = GameObject::Create("parent");
             parent->transform().SetLocalPosition({0, 0, 10});
             parent->transform().SetLocalScale({2, 2, 2});
             Box("child", {}, Vector3::One(), {}, &parent->transform()).center = {0, 0, 1};
         },
         forward, kInf, Physics::kAllLayers, "child", 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the build, which creates its objects in this engine. It ends with the
        // iteration, so the next case starts with an empty scene.
        Engine fresh{{}};
        c.build();
        RaycastHit hit;
        // No valid distance is negative, so the case that expects a hit at 0 can tell a written
        // result from an untouched one.
        hit.distance = -1;
        const bool found = Physics::Raycast(c.ray, hit, c.maxDistance, c.mask);
        if (!c.expectedHit) {
            EXPECT_FALSE(found);
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.gameObject()->name(), c.expectedHit);
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
        // The distance is in world units whatever the direction's length, so the hit point is
        // rebuilt from the unit direction. With direction (0, 0, 7) and distance 4.5 it must be at
        // z 4.5, not 31.5.
        const Vector3 dir = c.ray.direction.Normalized();
        EXPECT_LT((hit.point - (c.ray.origin + dir * hit.distance)).Magnitude(), 1e-4f);
    }
}

TEST_F(Raycasts, NormalIsTheEnteredFaceUnderNonUniformScale) {
    // A box sheared by a rotated child under a non-uniformly scaled parent: the face normal must
    // follow the face, not the rotated local axis.
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetLocalScale({1, 4, 1});
    BoxCollider& box = Box("box", {0, 0, 0}, Vector3::One(), {0, 0, 45}, &parent->transform());
    // At y 0.1 the ray stays clear of the corner at y 0, where two faces meet and either normal
    // could be argued for.
    const Ray ray{{-5, 0.1f, 0}, {1, 0, 0}};
    RaycastHit hit;
    // Tests this one box directly, without the search through the scene.
    ASSERT_TRUE(Physics::RaycastBox(ray, box, hit));
    // The face through the hit point: its edge directions map to (1,4,0)/√2-ish and z.
    const Vector3 edge =
        box.transform().TransformPoint({0.5f, 0.5f, 0}) - box.transform().TransformPoint({0.5f, -0.5f, 0});
    // In the world the box is a rhombus with corners near (±0.71, 0) and (0, ±2.83). The ray
    // enters the upper left side, which runs along this edge, so the normal is about (-0.97,
    // 0.24). The merely rotated axis (-0.71, 0.71) would give a dot product of about 0.51 with the
    // edge and fail.
    const Vector3 otherEdge =
        box.transform().TransformPoint({-0.5f, 0.5f, 0}) - box.transform().TransformPoint({0.5f, 0.5f, 0});
    const float onEdge = std::abs(Vector3::Dot(hit.normal, edge.Normalized()));
    const float onOther = std::abs(Vector3::Dot(hit.normal, otherEdge.Normalized()));
    EXPECT_NEAR(hit.normal.Magnitude(), 1, 1e-4f);
    // The normal points out of the box, against the ray.
    EXPECT_LT(Vector3::Dot(hit.normal, ray.direction), 0);
    // It is perpendicular to one of the two faces a ray from the left can enter, and to z.
    EXPECT_TRUE(onEdge < 1e-4f || onOther < 1e-4f) << onEdge << " " << onOther;
    EXPECT_NEAR(hit.normal.z, 0, 1e-5f);
}

// The casts keep each box's placement between casts; every way of moving a box must reach them.
TEST_F(Raycasts, KeptPlacementsFollowEveryChangeBetweenCasts) {
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
    GameObject* holder = GameObject::Create("holder");
    BoxCollider& box = Box("box", {0, 0, 5}, Vector3::One(), {}, &holder->transform());
    RaycastHit hit;
    // This first cast matters beyond its result: it gives the casts a placement to keep, which the
    // changes below must then make out of date.
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);

    box.transform().SetLocalPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5f) << "own move";

    holder->transform().SetLocalPosition({0, 0, 2});
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-5f) << "parent's move";

    // The parent's scale stretches the child's offset and depth but not the parent's own position:
    // 2 + 8 · 2 - 0.5 · 2 = 17.
    holder->transform().SetLocalScale({1, 1, 2});
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 2 + 16 - 1, 1e-4f) << "parent's scale";

    // With false the local position stays at 8 and the world position is not preserved, so the box
    // jumps from z 18 to z 8 and its front face to 7.5.
    box.transform().SetParent(nullptr, false);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-5f) << "new parent";

    // The centre is assigned on the collider while no transform changes, so watching transforms
    // alone would miss it. The front face is at 8 - 2 - 0.5 = 5.5.
    box.center = {0, 0, -2};
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-5f) << "centre";

    box.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(forward, hit));
    // The move happens while the box takes no part in casts, and must still count once it is
    // enabled again: 20 - 2 - 0.5 = 17.5.
    box.transform().SetLocalPosition({0, 0, 20});
    box.SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_NEAR(hit.distance, 17.5f, 1e-5f) << "moved while disabled";
}

TEST_F(Raycasts, EqualDistancesGoToTheBoxFirstInSceneOrderWhateverTheEnableOrder) {
    const Ray forward{{0, 0, 0}, {0, 0, 1}};
    GameObject* group = GameObject::Create("group");
    BoxCollider& first = Box("first", {0, 0, 5}, Vector3::One(), {}, &group->transform());
    BoxCollider& second = Box("second", {0, 0, 5}, Vector3::One(), {}, &group->transform());
    // A root made after the group comes after the group's children in scene order, so it must lose
    // the tie to both of them.
    Box("later root", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, &first);
    first.SetEnabled(false);
    first.SetEnabled(true);  // now enabled after the others
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, &first);
    // With the first box out, the tie passes to its sibling and not to the later root.
    first.SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(forward, hit));
    EXPECT_EQ(hit.collider, &second);
}

// The same segments as the peer engine's benchmark, against an independent double-precision
// segment-box test under the same rule (a segment that starts inside a box does not hit it).
TEST_F(Raycasts, PeerArenaHitsMatchAnExactReferenceRayForRay) {
    arena::Build();
    const auto boxes = arena::Boxes();
    const auto rays = arena::Rays(100000);
    int hits = 0, referenceHits = 0, startInsideOnly = 0;
    for (const arena::Segment& s : rays) {
        const double from[3] = {s.from.x, s.from.y, s.from.z}, to[3] = {s.to.x, s.to.y, s.to.z};
        // Hits are measured as a fraction of the segment, from 0 to 1, so 2 is beyond any of them
        // and the first hit always replaces it.
        double best = 2;
        int bestBox = -1;
        bool startsInside = false;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            // Leaves the same boxes as the mask 1 << 0 given to the cast below.
            if (boxes[b].layer != 0) continue;
            const double c[3] = {boxes[b].center.x, boxes[b].center.y, boxes[b].center.z};
            const double h[3] = {boxes[b].size.x / 2.0, boxes[b].size.y / 2.0, boxes[b].size.z / 2.0};
            // The stretch of the segment still inside every pair of faces looked at so far. Each
            // axis can only narrow it, and the box is missed once lo passes hi.
            double lo = 0, hi = 1;
            bool inside = true, miss = false;
            for (int a = 0; a < 3 && !miss; ++a) {
                const double d = to[a] - from[a], o = from[a] - c[a];
                // Stopping early cannot leave this true by mistake: while the start lies within
                // each axis's faces, lo stays 0 and hi does not fall below 0, so there is no miss.
                inside = inside && o >= -h[a] && o <= h[a];
                // The segment runs parallel to these faces, and dividing by d would be
                // meaningless. It either lies between them for its whole length or misses the box.
                if (d == 0) {
                    miss = o < -h[a] || o > h[a];
                    continue;
                }
                double t1 = (-h[a] - o) / d, t2 = (h[a] - o) / d;
                // A segment running towards smaller values meets the far face first, so the two
                // crossings are put in order.
                if (t1 > t2) std::swap(t1, t2);
                lo = std::max(lo, t1);
                hi = std::min(hi, t2);
                miss = lo > hi;
            }
            // A start strictly inside skips the box, while one exactly on a face goes on and hits
            // at 0, the same rule as "origin on a face" in the table above.
            if (inside && !(std::abs(from[0] - c[0]) == h[0] || std::abs(from[1] - c[1]) == h[1] ||
                            std::abs(from[2] - c[2]) == h[2])) {
                startsInside = true;
                continue;
            }
            // The strict comparison leaves a tie with the box of lower index.
            if (!miss && lo < best) best = lo, bestBox = static_cast<int>(b);
        }
        RaycastHit hit;
        // The segment's length is the limit, so the cast covers the same stretch as the fractions
        // 0 to 1 above.
        const bool got = Physics::Raycast(arena::RayOf(s), hit, arena::LengthOf(s), 1 << 0);
        hits += got;
        referenceHits += bestBox >= 0;
        startInsideOnly += startsInside && bestBox < 0;
        // Compares which box was hit as well as whether there was a hit. The first difference ends
        // the loop, since one segment is enough to look into.
        if (got != (bestBox >= 0) || (got && hit.gameObject()->name() != "Box" + std::to_string(bestBox))) {
            ADD_FAILURE() << "segment from " << s.from.x << "," << s.from.y << "," << s.from.z << " differs";
            break;
        }
    }
    EXPECT_EQ(hits, referenceHits);
    // Fixed totals for the 100000 segments. They catch a change in the arena or in the reference
    // itself, which agreement between the two counts would not show.
    EXPECT_EQ(referenceHits, 32330);
    EXPECT_EQ(startInsideOnly, 1502);
}

// A new engine for each test also means a fresh layer table, so names set in one test are unknown
// in the next.
class LayerNames : public ::testing::Test {
protected:
    Engine engine{{}};
};

TEST(LayerTable, NamesMapToLayersAndMasksAndResetWithANewEngine) {
    // Held by pointer because the test has to end one engine and start another partway through.
    auto engine = std::make_unique<Engine>(EngineOptions{});
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    Layers::SetName(8, "Interactable");
    Layers::SetName(9, "Stage");
    EXPECT_EQ(Layers::NameToLayer("Interactable"), 8);
    EXPECT_EQ(Layers::LayerToName(9), "Stage");
    // A name that no layer has adds no bit to the mask and does not spoil the others.
    EXPECT_EQ(Layers::GetMask({"Interactable", "Stage", "Nope"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    Layers::SetName(31, "Top");
    // Layer 31 is the sign bit of the 32-bit mask, so its mask is the most negative value.
    EXPECT_EQ(Layers::GetMask({"Top"}), std::numeric_limits<std::int32_t>::min());
    // Ends the old engine before the new one is made; assigning directly would have both alive for
    // a moment.
    engine.reset();
    engine = std::make_unique<Engine>(EngineOptions{});
    EXPECT_EQ(Layers::NameToLayer("Interactable"), -1);
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
}

TEST_F(LayerNames, MaskReadsFromAnIntegerOrNamesResolvedWhenUsed) {
    // Gives an empty string on success and the reader's message on failure, so one comparison
    // checks both.
    auto read = [](const char* text, LayerMask& out) {
        PlainReadContext ctx;
        const bool ok = Codec<LayerMask>::Read(DocumentFromJson(Json::parse(text)).root(), out, ctx);
        return ok ? std::string() : ctx.error();
    };
    LayerMask mask;
    EXPECT_EQ(read("256", mask), "");
    EXPECT_EQ(mask.value(), 256);
    // 4294967295 is 2^32 - 1, all 32 bits set, which as a signed value is -1. Both spellings
    // therefore mean every layer.
    EXPECT_EQ(read("4294967295", mask), "");
    EXPECT_EQ(mask.value(), -1);
    EXPECT_EQ(read("-1", mask), "");
    EXPECT_EQ(mask.value(), -1);

    EXPECT_EQ(read(R"(["Interactable"])", mask), "");
    EXPECT_EQ(mask.value(), 0) << "not named yet: matches nothing";
    // The mask keeps the name and looks it up when its value is asked for, so naming the layer
    // after the read is enough.
    Layers::SetName(8, "Interactable");
    EXPECT_EQ(mask.value(), 1 << 8);
    EXPECT_TRUE(mask.Contains(8));
    // A mask made from names is written back as names, and one made from bits as a number.
    EXPECT_EQ(CodecJson(mask), Json::parse(R"(["Interactable"])"));
    EXPECT_EQ(CodecJson(LayerMask(5)), Json(5));

    for (const char* bad : {"4294967296", "1.5", R"("Interactable")", R"([""])", R"([3])", "null"}) {
        SCOPED_TRACE(bad);
        // Starts from 7 to show that a failed read leaves its target alone. The first bad value,
        // 4294967296, is just one past the largest accepted.
        LayerMask untouched(7);
        EXPECT_NE(read(bad, untouched), "");
        EXPECT_EQ(untouched.value(), 7);
    }
}

TEST_F(LayerNames, NamedMaskFiltersRaycasts) {
    Layers::SetName(8, "Interactable");
    Box("far", {0, 0, 10}).gameObject().SetLayer(8);
    // Nearer to the ray's origin but left in layer 0, so it would win if the named mask were not
    // applied.
    Box("near", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({{0, 0, 0}, {0, 0, 1}}, hit, kInf, LayerMask::Named({"Interactable"})));
    EXPECT_EQ(hit.gameObject()->name(), "far");
}

}  // namespace

}  // namespace engine
