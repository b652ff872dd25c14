/*
 * Walks the pixel rows from top to bottom, interpolating both sides at each row's centre and
 * growing the last rectangle while the columns stay the same.
 */
#include "platform/paint/PixelSpans.h"

#include <cmath>

namespace engine {

std::vector<PixelRect> TrapezoidPixelRects(const std::array<Vector2, 4>& corners) {
    std::vector<PixelRect> rects;
    const Vector2 bottomLeft = corners[0], topLeft = corners[1], topRight = corners[2], bottomRight = corners[3];
    if (bottomLeft.y != bottomRight.y || topLeft.y != topRight.y) return rects;
    const float top = topLeft.y, bottom = bottomLeft.y;
    if (!(bottom > top)) return rects;
    // A top of 2.4 starts at row 2 (centre 2.5), one of 2.6 at row 3.
    const int firstRow = static_cast<int>(std::round(top)), endRow = static_cast<int>(std::round(bottom));
    for (int row = firstRow; row < endRow; ++row) {
        // From 10 to 14, row 10 gives 0.125, so a side running from x 0 to 8 is at 1.
        const float t = (static_cast<float>(row) + 0.5f - top) / (bottom - top);
        const int left = static_cast<int>(std::round(topLeft.x + (bottomLeft.x - topLeft.x) * t));
        const int right = static_cast<int>(std::round(topRight.x + (bottomRight.x - topRight.x) * t));
        if (right <= left) continue;
        if (!rects.empty()) {
            PixelRect& last = rects.back();
            // Rows too narrow to cover a pixel are skipped, so adjacency is checked too.
            if (last.x == left && last.width == right - left && last.y + last.height == row) {
                ++last.height;
                continue;
            }
        }
        rects.push_back({left, row, right - left, 1});
    }
    return rects;
}

}  // namespace engine
