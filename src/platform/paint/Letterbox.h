// Where the engine's screen sits in a window of another shape, and how window pointer positions
// map back to engine screen pixels. Plain arithmetic, shared by drawing and input, so the two can
// never disagree about where the bars are.
#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace engine {

// A rectangle in window units (points for input, output pixels for drawing) with the origin at the
// window's top left, as window systems report them.
struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest rectangle of the screen's aspect that fits the window, centred; the rest of the
// window is bars (left and right on a wide window, top and bottom on a tall one). An empty window
// or screen gives an empty viewport.
Viewport FitViewport(Vector2 screen, Vector2 window);

// A window point to engine screen pixels (origin at the bottom left). Points on the bars map
// outside 0..screen, continuing the viewport's scale.
Vector2 WindowToScreen(const Viewport& viewport, Vector2 screen, Vector2 windowPoint);
// An engine screen point to window units: the inverse of WindowToScreen.
Vector2 ScreenToWindow(const Viewport& viewport, Vector2 screen, Vector2 screenPoint);

// The primary pointer, from the window's mouse or touch events to what the engine is fed.
//
//   event                              reported position          down
//   move                               mapped (maybe off screen)  unchanged
//   press inside the viewport          mapped                     yes
//   press on a bar                     mapped, off screen         no: the press reaches nothing
//   release                            mapped                     no
//
// A press that started inside stays down while the pointer leaves over a bar, as a finger sliding
// off the edge of a phone does, and its position then lies outside the screen.
class PointerMapper {
public:
    // The engine's screen size and the window's size, in the units events come in.
    void SetLayout(Vector2 screen, Vector2 window);
    void Move(Vector2 windowPoint);
    void Press(Vector2 windowPoint);
    void Release(Vector2 windowPoint);

    Vector2 position() const { return position_; }
    bool down() const { return down_; }
    const Viewport& viewport() const { return viewport_; }
    void FeedTo(InputState& input) const { input.Feed(position_, down_); }

private:
    Vector2 screen_{1080, 2340};
    Viewport viewport_;
    Vector2 position_{-1, -1};
    bool down_ = false;
};

}  // namespace engine
