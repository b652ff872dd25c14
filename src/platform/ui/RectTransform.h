// RectTransform: where a user-interface element sits on its canvas, as a rectangle laid out
// inside its parent's rectangle.
//
// Units are canvas units (reference pixels; see Canvas) with the origin at the bottom left and y
// up. Layout of one element inside its parent's rectangle P:
//
//   anchor box   = P.min + P.size * anchorMin  ..  P.min + P.size * anchorMax
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box point at the pivot fraction + anchoredPosition   (in P's space)
//   rect()       = the element's own rectangle relative to its pivot point:
//                  (-pivot * size, size)
//
// So point anchors (anchorMin == anchorMax) give a fixed-size box placed relative to that point of
// the parent, and stretched anchors make the box follow the parent's edges, sizeDelta then being
// how much larger than the anchor box it is (negative: inset).
//
// The element's Transform carries the rest: anchoredPosition IS the x and y of the transform's
// local position (so local-position tweens and resets move UI elements), and the transform's local
// scale (x, y) scales the element and its children about its pivot point. Rotation and z are
// ignored by the user interface.
//
// The parent rectangle is the one of the nearest ancestor with a RectTransform, or of the root
// canvas when the canvas object comes first. An element with no canvas above it has no place on
// screen: its canvas-space queries return its layout relative to an empty rectangle at the origin.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Canvas;
struct LayoutMemo;

class RectTransform final : public Component {
    PELLA_COMPONENT(RectTransform, Component)

public:
    // Fractions of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // Fraction of the element's own rectangle that is its pivot point.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // The transform's local x and y. Kept on the component itself while it is not attached to an
    // object (a file being checked).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // The element's rectangle relative to its pivot point, in its own (unscaled) units.
    Rect rect() const;
    // The corners in canvas units: bottom left, top left, top right, bottom right.
    std::array<Vector2, 4> GetWorldCorners() const;
    // The rectangle spanned by the corners, in canvas units.
    Rect canvasRect() const;
    // The same rectangle in screen pixels (origin bottom left, like pointer positions).
    Rect screenRect() const;
    // The scale of the element's own and its ancestors' local scales together (the canvas's
    // scale factor not included): how much its contents shrink or grow in a scale animation.
    Vector2 lossyScale() const;
    // The screen pixel at the centre of the element: where to put the pointer to hit it.
    Vector2 screenCenter() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

    // Moves the element (through anchoredPosition) so that its pivot point lands on this screen
    // pixel; the way a dragged element follows the pointer.
    void SetScreenPosition(Vector2 screenPoint);

    // The rectangle this element is laid out in, and its root canvas; null when there is none.
    RectTransform* parentRect() const;
    Canvas* canvas() const;

private:
    friend struct LayoutMemo;

    Vector2 detachedPosition_{};
    // The frame and the outermost canvas worked out under the ScopedLayoutCache numbered
    // memoAt_ and memoCanvasAt_ (0: none).
    mutable std::uint64_t memoAt_ = 0;
    mutable Vector2 memoOffset_{}, memoScale_{};
    mutable Rect memoRect_{};
    mutable std::uint64_t memoCanvasAt_ = 0;
    mutable Canvas* memoCanvas_ = nullptr;
};

// While one lives, each element's rectangle is worked out once and kept: for a pass over many
// elements (a hit test) during which nothing moves. Scopes nest; the outermost ends the keeping.
class ScopedLayoutCache {
public:
    ScopedLayoutCache();
    ~ScopedLayoutCache();
    ScopedLayoutCache(const ScopedLayoutCache&) = delete;
    ScopedLayoutCache& operator=(const ScopedLayoutCache&) = delete;
};

}  // namespace engine
