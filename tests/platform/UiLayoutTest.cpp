/*
 * Places rectangles under a scaled canvas and compares the computed positions and sizes with
 * hand-worked ones, then checks which element a raycast finds on top. The fixture gives each test
 * its own engine and canvas; elements are hung beneath that canvas, changed through their setters
 * or fields, and read back at once. No test here runs a frame, so each depends on layout and
 * raycasts reflecting a change on the very next read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UiFixtures.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/ui/EventSystem.h"

namespace engine {

namespace {

using testing::At;
using testing::Element;
using testing::MakeCanvas;
using testing::Placement;

::testing::AssertionResult Same(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    // Each of the four numbers is held to the tolerance separately, bounds included. A NaN fails
    // every such comparison, so a broken computation is reported as a mismatch.
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
        std::abs(actual.width - expected.width) <= tolerance && std::abs(actual.height - expected.height) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << " x "
                                         << actual.height << ") is not (" << expected.x << ", " << expected.y << ", "
                                         << expected.width << " x " << expected.height << ")";
}

class UiLayout : public ::testing::Test {
protected:
    Engine engine{{}};
    // Must stay below the engine: members are initialised in declaration order, and the canvas
    // object is created without being handed an engine.
    GameObject& canvas = MakeCanvas();
};

TEST_F(UiLayout, AnchorsPlaceTheRectangleInsideTheCanvas) {
    struct Case {
        const char* name;
        Placement placement;
        Rect expected;  // canvas units; the canvas is 1080 x 2340
    };
    // The size is the anchor span times the parent size, plus sizeDelta. The pivot lands at the
    // same fraction of the anchor span, plus the position, and the corner lies pivot times size
    // before it. Top right: the anchor is (1080, 2340), the pivot goes to (1070, 2330), and taking
    // off the 100 x 100 size gives (970, 2230). Inset 20: the width is 1080 - 40 = 1040, centred
    // on 540, so x is 540 - 520 = 20.
    const Case cases[] = {
        {"point anchor bottom left", At(10, 20, 100, 50), {10, 20, 100, 50}},
        {"point anchor top right, pivot top right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}},
         {970, 2230, 100, 100}},
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, {490, 1120, 100, 100}},
        {"centre anchor, pivot bottom left",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}},
         {540, 1170, 100, 100}},
        {"stretched, inset 20", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 1040, 2300}},
        {"stretched, pushed and grown", {{0, 0}, {1, 1}, {0, 0}, {5, 0}, {10, 0}}, {5, 0, 1090, 2340}},
        {"stretched across, fixed height",
         {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 200}},
         {0, 1070, 1080, 200}},
        {"bottom quarter band", {{0, 0}, {1, 0.25f}, {0.5f, 0}, {0, 0}, {0, 0}}, {0, 0, 1080, 585}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = Element(c.name, canvas, c.placement);
        EXPECT_TRUE(Same(rt.canvasRect(), c.expected));
        EXPECT_TRUE(Same(rt.screenRect(), c.expected)) << "the reference screen maps one to one";
        // rect() has its origin at the pivot, so its x is minus the part of the width left of it:
        // -50 for the centred box of 100, 0 for a pivot on the left edge.
        const Rect local = rt.rect();
        EXPECT_NEAR(local.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(-local.x, c.placement.pivot.x * c.expected.width, 1e-3f) << "relative to the pivot";
    }
}

TEST_F(UiLayout, ChildrenFollowParentsAndTheirScale) {
    RectTransform& panel = Element("panel", canvas, At(100, 200, 400, 300));
    // Stretched inside the panel with a 10 inset on each side.
    RectTransform& fill = Element("fill", panel.gameObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}});
    // Top right corner of the panel.
    RectTransform& badge = Element("badge", panel.gameObject(), {{1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {40, 40}});
    // 400 x 300 less 20 is 380 x 280, centred in the panel, which leaves 10 on each side. The
    // badge is centred on the panel's corner (500, 500), so it starts at 480 and half of it hangs
    // outside.
    EXPECT_TRUE(Same(fill.canvasRect(), {110, 210, 380, 280}));
    EXPECT_TRUE(Same(badge.canvasRect(), {480, 480, 40, 40}));

    // Scaling the panel by 2 about its pivot (its bottom left) scales and moves the children.
    panel.transform().SetLocalScale({2, 2, 1});
    EXPECT_TRUE(Same(panel.canvasRect(), {100, 200, 800, 600}));
    // Distances from the panel's pivot (100, 200) double along with the sizes. The fill's offset
    // of 10 becomes 20; the badge's offset of (380, 280) becomes (760, 560), hence (860, 760).
    EXPECT_TRUE(Same(fill.canvasRect(), {120, 220, 760, 560}));
    EXPECT_TRUE(Same(badge.canvasRect(), {860, 760, 80, 80}));
    const auto corners = badge.GetWorldCorners();
    // Corners run clockwise from the bottom left: bottom left, top left, top right, bottom right.
    EXPECT_EQ(corners[0], (Vector2{860, 760}));
    EXPECT_EQ(corners[1], (Vector2{860, 840}));
    EXPECT_EQ(corners[2], (Vector2{940, 840}));
    EXPECT_EQ(corners[3], (Vector2{940, 760}));

    // An object without a rectangle in between passes its parent's rectangle through.
    GameObject* group = GameObject::Create("group", &panel.transform());
    RectTransform& inner = Element("inner", *group, At(10, 10, 10, 10));
    EXPECT_EQ(inner.parentRect(), &panel);
    // The panel's scale still applies through the group: the offset and the size of 10 both become
    // 20.
    EXPECT_TRUE(Same(inner.canvasRect(), {120, 220, 20, 20}));
}

TEST_F(UiLayout, CanvasScalesToTheScreenByTheGeometricMean) {
    RectTransform& box = Element("box", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    Canvas& c = *canvas.GetComponent<Canvas>();

    engine.input().SetScreenSize({540, 1170});  // the reference aspect at half size
    EXPECT_FLOAT_EQ(c.scaleFactor(), 0.5f);
    EXPECT_TRUE(Same(c.rect(), {0, 0, 1080, 2340}));
    // In canvas units the box is (490, 1120, 100, 100); half of each number gives the screen
    // rectangle.
    EXPECT_TRUE(Same(box.screenRect(), {245, 560, 50, 50}));
    EXPECT_EQ(box.screenCenter(), (Vector2{270, 585}));
    EXPECT_EQ(ScreenToCanvasPoint({270, 585}), (Vector2{540, 1170}));
    EXPECT_EQ(CanvasToScreenPoint({540, 1170}), (Vector2{270, 585}));

    // A square screen: sqrt(1 x 1080/2340) screen pixels per unit, and the canvas widens.
    engine.input().SetScreenSize({1080, 1080});
    // The width ratio is 1080/1080 = 1 and the height ratio about 0.46, so the scale is about 0.68
    // and the canvas about 1590 units each way. Values that large are why the rectangle check
    // below uses a wider tolerance.
    const float expected = std::sqrt(1080.0f / 2340.0f);
    EXPECT_NEAR(c.scaleFactor(), expected, 1e-5f);
    EXPECT_TRUE(Same(c.rect(), {0, 0, 1080 / expected, 1080 / expected}, 1e-2f));
    EXPECT_NEAR(box.screenCenter().x, 540, 1e-3f);
    EXPECT_NEAR(box.screenCenter().y, 540, 1e-3f);

    c.matchWidthOrHeight = 0;  // fit the width
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1);
    c.matchWidthOrHeight = 1;  // fit the height
    EXPECT_FLOAT_EQ(c.scaleFactor(), 1080.0f / 2340.0f);
}

TEST_F(UiLayout, ScreenPositionPutsThePivotUnderThePointAndTransformResetsUndoIt) {
    engine.input().SetScreenSize({540, 1170});
    RectTransform& panel = Element("panel", canvas, At(100, 200, 400, 300));
    panel.transform().SetLocalScale({2, 2, 1});
    RectTransform& item =
        Element("item", panel.gameObject(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}});

    // The point must pass back through both scales. Screen (300, 400) is canvas (600, 800); the
    // panel's centre, where the item is anchored, is canvas (500, 500). The difference of (100,
    // 300), halved by the panel's scale, is an anchored position of (50, 150).
    item.SetScreenPosition({300, 400});
    EXPECT_NEAR(item.screenCenter().x, 300, 1e-3f);
    EXPECT_NEAR(item.screenCenter().y, 400, 1e-3f);

    // The anchored position is the transform's local position: a local reset snaps it home.
    EXPECT_EQ(item.transform().localPosition().x, item.anchoredPosition().x);
    item.transform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(item.anchoredPosition(), (Vector2{0, 0}));
    // Back on the panel's centre (500, 500), with 50 units doubled to 100.
    EXPECT_TRUE(Same(item.canvasRect(), {450, 450, 100, 100}));
}

TEST_F(UiLayout, FieldsReadFromData) {
    RectTransform& rt = Element("box", canvas, At(0, 0, 1, 1));
    Canvas& c = *canvas.GetComponent<Canvas>();
    // Every value differs from what the box was created with, so a read that did nothing would
    // fail the comparison.
    const Json rtFields = Json::parse(R"({"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pivot": [0, 1],
                                          "anchoredPosition": [3, 4], "sizeDelta": [-10, 60]})");
    const Json canvasFields = Json::parse(R"({"referenceResolution": [720, 1280], "matchWidthOrHeight": 1,
                                              "sortingOrder": 4})");
    PlainReadContext ctx;
    // Finds each field by its JSON key, reads it into the component, then writes it out again and
    // compares. A failed ASSERT leaves only this lambda, not the test.
    auto readAll = [&](Component& target, const Json& fields) {
        const TypeInfo& type = target.GetType();
        for (const auto& [name, value] : fields.items()) {
            const auto* field = type.FindField(name);
            ASSERT_NE(field, nullptr) << name;
            ASSERT_TRUE(field->read(target, DocumentFromJson(value).root(), ctx)) << ctx.error();
            EXPECT_EQ(FieldJson(*field, target), value) << name;
        }
    };
    readAll(rt, rtFields);
    readAll(c, canvasFields);
    // The anchored position read from data has to reach the transform too, not just a field of its
    // own.
    EXPECT_EQ(rt.transform().localPosition().y, 4);
    EXPECT_EQ(c.sortingOrder, 4);
    EXPECT_EQ(TypeRegistry::Get().Find("RectTransform"), &RectTransform::StaticType());
    EXPECT_EQ(TypeRegistry::Get().Find("Canvas"), &Canvas::StaticType());
}

TEST_F(UiLayout, TopmostTargetIsLastInDrawOrder) {
    // Two overlapping siblings, the first with a child reaching into the overlap, and a second
    // canvas sorted above the first.
    GameObject& overlay = MakeCanvas("Overlay", 1);
    // Along both axes back covers 0 to 300, backChild 100 to 400 and front 200 to 500, so 250 lies
    // in all three.
    RectTransform& back = Element("back", canvas, At(0, 0, 300, 300));
    RectTransform& backChild = Element("backChild", back.gameObject(), At(100, 100, 300, 300));
    Element("front", canvas, At(200, 200, 300, 300));
    RectTransform& popup = Element("popup", overlay, At(900, 900, 100, 100));

    auto names = [](Vector2 p) {
        std::vector<std::string> out;
        for (GameObject* o : UiRaycastAll(p)) out.push_back(o->name());
        return out;
    };
    using V = std::vector<std::string>;
    // Draw order is parent, then its children, then the next sibling; hits come back in reverse,
    // topmost first.
    EXPECT_EQ(names({250, 250}), (V{"front", "backChild", "back"}));
    EXPECT_EQ(names({150, 150}), (V{"backChild", "back"}));
    // 350 is past back's edge, yet its child is still hit: a parent does not clip its children.
    EXPECT_EQ(names({350, 350}), (V{"front", "backChild"}));
    EXPECT_EQ(names({950, 950}), (V{"popup"}));
    EXPECT_EQ(names({1000, 2000}), V{});

    struct Case {
        const char* name;
        std::function<void()> change;
        const char* topAt250;
    };
    // Changes accumulate, so each expectation reads against everything above it.
    const Case cases[] = {
        {"back moved after front: its child is now on top", [&] { back.transform().SetSiblingIndex(1); }, "backChild"},
        {"child image disabled: back itself, above front", [&] { backChild.GetComponent<Image>()->SetEnabled(false); },
         "back"},
        {"back stops taking rays", [&] { back.GetComponent<Image>()->raycastTarget = false; }, "front"},
        {"an inactive parent hides its child",
         [&] {
             // Switched back on so that the inactive parent is the only thing hiding the child,
             // which would otherwise be on top again.
             backChild.GetComponent<Image>()->SetEnabled(true);
             back.gameObject().SetActive(false);
         },
         "front"},
        {"the overlay grown over everything",
         [&] {
             // Now covers the tested point from the bottom left corner up to 2000. The two cases
             // after this one need it to stay that large.
             popup.sizeDelta = {2000, 2000};
             popup.SetAnchoredPosition({0, 0});
         },
         "popup"},
        {"the overlay sorted below", [&] { overlay.GetComponent<Canvas>()->sortingOrder = -1; }, "front"},
        {"the main canvas disabled", [&] { canvas.GetComponent<Canvas>()->SetEnabled(false); }, "popup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        GameObject* top = UiRaycast({250, 250});
        // Has to stop the test here, because the next line dereferences the result.
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->name(), c.topAt250);
    }
}

}  // namespace

}  // namespace engine
