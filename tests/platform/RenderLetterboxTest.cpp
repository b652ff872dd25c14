// Where the engine's screen sits in windows of other shapes, and what a pointer on the bars
// reaches: nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/paint/Letterbox.h"

namespace engine {

namespace {

// Checks how a 1080 x 2340 engine screen is fitted into windows of other shapes, and how points
// convert between the two. FitViewport is tested on its own, then a PointerMapper is given a
// layout, pressed, moved and released, and fed into an InputState whose frames show what the
// engine notices. Window points count down from the top left and screen points count up from the
// bottom left, so a conversion flips y as well as scaling. Each case builds its own mapper, and
// sets the layout before the first pointer event.
constexpr Vector2 kScreen{1080, 2340};

::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 0.01f) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

// The edges count as on the screen: a click in the window's top left corner maps to (0, 2340),
// which must pass.
bool OnScreen(Vector2 p) { return p.x >= 0 && p.x <= kScreen.x && p.y >= 0 && p.y <= kScreen.y; }

TEST(RenderLetterbox, TheScreenFillsTheWindowsLargestMatchingRectangleWithBarsAroundIt) {
    struct Case {
        const char* name;
        Vector2 window;
        Viewport expected;
    };
    // The smaller of the two scales wins and the spare room is halved. For 1000 x 1170 the scales
    // are 0.93 and 0.5, so the screen is 540 x 1170 with bars of (1000 - 540) / 2 = 230. An empty
    // window must give an empty viewport.
    const std::vector<Case> cases = {
        {"same shape", {540, 1170}, {0, 0, 540, 1170}},
        {"wide: bars left and right", {1000, 1170}, {230, 0, 540, 1170}},
        {"tall: bars above and below", {540, 1500}, {0, 165, 540, 1170}},
        {"high-density pixels of the same shape", {1080, 2340}, {0, 0, 1080, 2340}},
        {"no window yet", {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Viewport v = FitViewport(kScreen, c.window);
        EXPECT_NEAR(v.x, c.expected.x, 0.01f);
        EXPECT_NEAR(v.y, c.expected.y, 0.01f);
        EXPECT_NEAR(v.width, c.expected.width, 0.01f);
        EXPECT_NEAR(v.height, c.expected.height, 0.01f);
    }
}

TEST(RenderLetterbox, ClicksMapToEngineScreenPixelsAndClicksOnABarReachNothing) {
    struct Case {
        const char* name;
        Vector2 window;
        Vector2 click;   // window points, origin top left
        bool reaches;    // the press is reported down
        Vector2 screen;  // where the engine is told the pointer is (only checked when it reaches)
    };
    // Worked through for the left edge: the bar is 230 wide and the scale is 0.5, so x is (230 -
    // 230) / 0.5 = 0 and y is (1170 - 1053) / 0.5 = 234, counted from the bottom.
    const std::vector<Case> cases = {
        {"540x1170 centre", {540, 1170}, {270, 585}, true, {540, 1170}},
        {"540x1170 top left corner", {540, 1170}, {0, 0}, true, {0, 2340}},
        {"540x1170 near the bottom right", {540, 1170}, {539, 1169}, true, {1078, 2}},
        {"1000x1170 centre", {1000, 1170}, {500, 585}, true, {540, 1170}},
        {"1000x1170 left edge of the screen", {1000, 1170}, {230, 1170 - 117}, true, {0, 234}},
        {"1000x1170 left bar", {1000, 1170}, {100, 585}, false, {}},
        {"1000x1170 right bar", {1000, 1170}, {900, 585}, false, {}},
        {"540x1500 centre", {540, 1500}, {270, 750}, true, {540, 1170}},
        {"540x1500 top bar", {540, 1500}, {270, 100}, false, {}},
        {"540x1500 bottom bar", {540, 1500}, {270, 1400}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerMapper pointer;
        pointer.SetLayout(kScreen, c.window);
        pointer.Press(c.click);
        EXPECT_EQ(pointer.down(), c.reaches);
        if (c.reaches) {
            EXPECT_TRUE(Near(pointer.position(), c.screen));
        } else {
            EXPECT_FALSE(OnScreen(pointer.position()));
        }

        // What the engine makes of it over two frames: a press (or none), then a release.
        InputState input;
        // The mapper's state has to be fed in before BeginFrame, which turns it into this frame's
        // pressed and released flags.
        pointer.FeedTo(input);
        input.BeginFrame();
        EXPECT_EQ(input.pointer().pressedThisFrame, c.reaches);
        pointer.Release(c.click);
        pointer.FeedTo(input);
        input.BeginFrame();
        EXPECT_FALSE(input.pointer().held);
        // A press that began on a bar must not surface later as a release without a press.
        EXPECT_EQ(input.pointer().releasedThisFrame, c.reaches);
    }
}

TEST(RenderLetterbox, APressThatStartedOnTheScreenStaysDownWhileItSlidesOverABar) {
    PointerMapper pointer;
    pointer.SetLayout(kScreen, {1000, 1170});
    pointer.Press({500, 585});
    pointer.Move({100, 585});
    EXPECT_TRUE(pointer.down());
    // The position is not clamped to the screen: 100 lies 130 points left of the viewport's edge
    // at 230.
    EXPECT_LT(pointer.position().x, 0);
    pointer.Release({100, 585});
    EXPECT_FALSE(pointer.down());
}

TEST(RenderLetterbox, APressThatStartedOnABarStaysNothingWhenItSlidesOntoTheScreen) {
    PointerMapper pointer;
    pointer.SetLayout(kScreen, {540, 1500});
    pointer.Press({270, 100});
    pointer.Move({270, 750});
    // Where the press began decides, not where the pointer is now: y = 100 is inside the 165 point
    // bar. The position still follows the pointer.
    EXPECT_FALSE(pointer.down());
    EXPECT_TRUE(Near(pointer.position(), {540, 1170}));
}

TEST(RenderLetterbox, WindowAndScreenPointsConvertBothWays) {
    // The last window gives a scale of 333 / 2340, about 0.14, so the viewport has fractional
    // edges and rounding errors grow about sevenfold on the way back.
    for (Vector2 window : {Vector2{540, 1170}, Vector2{1000, 1170}, Vector2{540, 1500}, Vector2{777, 333}}) {
        SCOPED_TRACE(::testing::Message() << window.x << "x" << window.y);
        Viewport v = FitViewport(kScreen, window);
        // The last point lies off the screen, so neither conversion may clamp.
        for (Vector2 p : {Vector2{0, 0}, Vector2{1080, 2340}, Vector2{123, 2000}, Vector2{-50, 3000}})
            EXPECT_TRUE(Near(WindowToScreen(v, kScreen, ScreenToWindow(v, kScreen, p)), p, 0.05f));
    }
}

}  // namespace

}  // namespace engine
