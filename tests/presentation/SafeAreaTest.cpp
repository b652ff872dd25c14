// Panels keep clear of the screen's unsafe bottom and left edges: the safe area's lower-left corner
// becomes their lower-left anchor, when they wake and whenever the safe area changes.
#include <gtest/gtest.h>

#include "PresentationFixtures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/ui/RectTransform.h"
#include "presentation/SafeAreaDetection.h"
#include "presentation/SafeAreaPanel.h"

namespace {

using namespace engine;

// Builds a canvas with one stretched panel and checks how the panel's minimum anchor follows the
// screen's safe area. The anchor is the safe area's lower-left corner divided by the screen size,
// 1080 by 2340 in these numbers. One test sets the area before the panel is built, the other
// changes it between frames, where the detection component on the canvas has to notice the change
// and pass it on.
constexpr const char* kHud = R"({"objects": [{"id": 1, "name": "HUD",
  "components": [{"type": "Canvas"}, {"type": "SafeAreaDetection"}],
  "children": [{"id": 2, "name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.9], "sizeDelta": [0, 0]}},
      {"type": "SafeAreaPanel"}]}]}]})";

RectTransform& Panel(GameObject* hud) {
    return *presentation_testing::Child(hud, "Panel")->GetComponent<RectTransform>();
}

TEST(SafeArea, ThePanelTakesTheSafeAreasLowerLeftCornerAsItsMinimumAnchor) {
    // Bottom inset, left inset, and no inset. 54 of 1080 gives an x anchor of 0.05, and 80 of 2340
    // a y anchor of about 0.034.
    struct Case {
        Rect safeArea;
        Vector2 anchorMin;
    } cases[] = {
        {{0, 80, 1080, 2260}, {0, 80.0f / 2340}},
        {{54, 0, 1026, 2340}, {54.0f / 1080, 0}},
        {{0, 0, 1080, 2340}, {0, 0}},
    };
    for (const Case& c : cases) {
        Engine engine({});
        // Must come before Build: no frame is run here, so the panel has just its waking moment to
        // read the area.
        Screen::SetSafeArea(c.safeArea);
        GameObject* hud = presentation_testing::Build(kHud);
        ASSERT_NE(hud, nullptr);
        EXPECT_FLOAT_EQ(Panel(hud).anchorMin.x, c.anchorMin.x);
        EXPECT_FLOAT_EQ(Panel(hud).anchorMin.y, c.anchorMin.y);
        // The upper corner keeps its authored value, even in the first two cases where the area's
        // size has shrunk.
        EXPECT_EQ(Panel(hud).anchorMax, (Vector2{1, 0.9f}));
    }
}

TEST(SafeArea, AChangeReachesActivePanelsOnly) {
    Engine engine({});
    GameObject* hud = presentation_testing::Build(kHud);
    ASSERT_NE(hud, nullptr);
    engine.RunFrame();
    EXPECT_EQ(Panel(hud).anchorMin, (Vector2{0, 0}));

    Screen::SetSafeArea({0, 117, 1080, 2223});
    engine.RunFrame();
    // 117 / 2340 = 0.05.
    EXPECT_FLOAT_EQ(Panel(hud).anchorMin.y, 0.05f);
    EXPECT_EQ(hud->GetComponent<SafeAreaDetection>()->_safeArea, (Rect{0, 117, 1080, 2223}));

    presentation_testing::Child(hud, "Panel")->SetActive(false);
    Screen::SetSafeArea({0, 234, 1080, 2106});
    engine.RunFrame();
    // The new area would give 234 / 2340 = 0.1; the inactive panel keeps 0.05.
    EXPECT_FLOAT_EQ(Panel(hud).anchorMin.y, 0.05f);
}

}  // namespace
