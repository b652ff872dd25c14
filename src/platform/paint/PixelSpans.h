// Flat-topped trapezoids (what a rectangle less its holes is cut into) as whole-pixel rectangles,
// so a renderer fills them with rectangle fills instead of rasterising triangles.
#pragma once

#include <array>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// Output pixels, origin at the top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// `corners` in output pixels (y down), in the order bottom left, top left, top right, bottom right
// on screen; the top and bottom edges must be horizontal. Pixel rows whose centre lies between the
// top and bottom are covered from the left edge to the right edge at that centre, each edge
// rounded to the nearest pixel boundary on its own, as axis-aligned rectangles are snapped: two
// trapezoids sharing an edge then meet without a gap or an overlap. Consecutive rows covering the
// same columns come as one rectangle. Nothing when the edges are not horizontal.
std::vector<PixelRect> TrapezoidPixelRects(const std::array<Vector2, 4>& corners);

}  // namespace engine
