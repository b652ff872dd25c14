// Canvas: the root of a user-interface tree, covering the whole screen and scaled from a reference
// resolution.
//
// Canvas units are reference pixels. The scale factor from canvas units to screen pixels blends
// the width ratio and the height ratio geometrically by matchWidthOrHeight:
//
//   scaleFactor = (screenW / refW)^(1 - match) * (screenH / refH)^match
//
// (match 0: fit the width, 1: fit the height, 0.5 the default: the geometric mean). The canvas
// rectangle is then the screen divided by the factor, so on a screen with the reference aspect it
// is exactly the reference resolution, and on other aspects one side is longer or shorter than the
// reference in canvas units. The screen is the engine's InputState::screenSize.
//
// Draw order (also the order the event system looks for the topmost element in reverse):
// enabled root canvases by ascending sortingOrder, ties in scene order; inside a canvas, a
// depth-first walk in sibling order with parents before their children. Later is on top. A
// Canvas below another Canvas is an ordinary element of the outer one; its own fields are unused.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Canvas final : public Behaviour {
    PELLA_COMPONENT(Canvas, Behaviour)

public:
    Vector2 referenceResolution{1080, 2340};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas rectangle in canvas units: origin at the bottom left of the screen.
    Rect rect() const;
    // The root canvas among this one and its ancestors.
    Canvas* rootCanvas();
    bool isRootCanvas() const;

    Vector2 ScreenToCanvas(Vector2 screenPoint) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;
};

// The enabled root canvases on active objects of every loaded scene, back to front (by
// sortingOrder, then scene order): the order the elements are drawn and walked in.
std::vector<Canvas*> RootCanvasesInDrawOrder();

// The user-interface elements (objects with a RectTransform that are active in the hierarchy)
// under enabled, active root canvases of every loaded scene, back to front. An inactive object
// hides its whole subtree; objects without a RectTransform are walked through.
void ForEachUiElementInDrawOrder(const std::function<void(RectTransform& element, Canvas& canvas)>& fn);

// Conversions through the first enabled root canvas in draw order; with none, screen pixels and
// canvas units are taken as equal.
Vector2 ScreenToCanvasPoint(Vector2 screenPoint);
Vector2 CanvasToScreenPoint(Vector2 canvasPoint);

}  // namespace engine
