/*
 * Fits a screen into a window at one scale and converts points between them, flipping y because
 * window y runs down and screen y runs up. PointerMapper maps each event through the layout last
 * given to SetLayout; until then its viewport is empty, so positions come out as (-1, -1) and no
 * press registers.
 */
#include "platform/paint/Letterbox.h"

#include <algorithm>

namespace engine {

Viewport FitViewport(Vector2 screen, Vector2 window) {
    if (screen.x <= 0 || screen.y <= 0 || window.x <= 0 || window.y <= 0) return {};
    // The smaller ratio keeps both sides inside: a 1080 x 2340 screen in a 1080 x 1170 window
    // scales by 0.5 to 540 x 1170, with 270 left on each side.
    const float scale = std::min(window.x / screen.x, window.y / screen.y);
    const float width = screen.x * scale, height = screen.y * scale;
    return {(window.x - width) / 2, (window.y - height) / 2, width, height};
}

Vector2 WindowToScreen(const Viewport& viewport, Vector2 screen, Vector2 windowPoint) {
    if (viewport.width <= 0 || viewport.height <= 0) return {-1, -1};
    const float x = (windowPoint.x - viewport.x) / viewport.width * screen.x;
    const float yFromTop = (windowPoint.y - viewport.y) / viewport.height * screen.y;
    return {x, screen.y - yFromTop};
}

Vector2 ScreenToWindow(const Viewport& viewport, Vector2 screen, Vector2 screenPoint) {
    if (screen.x <= 0 || screen.y <= 0) return {viewport.x, viewport.y};
    return {viewport.x + screenPoint.x / screen.x * viewport.width,
            viewport.y + (screen.y - screenPoint.y) / screen.y * viewport.height};
}

void PointerMapper::SetLayout(Vector2 screen, Vector2 window) {
    screen_ = screen;
    viewport_ = FitViewport(screen, window);
}

void PointerMapper::Move(Vector2 windowPoint) { position_ = WindowToScreen(viewport_, screen_, windowPoint); }

void PointerMapper::Press(Vector2 windowPoint) {
    Move(windowPoint);
    // Tests the window point, since the viewport is in window units.
    down_ = viewport_.Contains(windowPoint);
}

void PointerMapper::Release(Vector2 windowPoint) {
    Move(windowPoint);
    down_ = false;
}

}  // namespace engine
