/*
 * Turns simple shapes into triangle meshes for the draw list and computes the outlines and pieces
 * they are made of. The Add methods here build vertices and indices and end in Add, while the free
 * functions only return points, which a caller can pass on to AddConvexPolygon. Shapes that a fan
 * from their first point can fill share index lists by point count; a rectangle with holes is
 * first cut into quads. Positions have y growing upwards and texture coordinates have v growing
 * downwards, so the two are flipped against each other.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>

namespace engine {

// The first identity is 1, so 0 is not handed out. Relaxed ordering is enough because the atomic
// add alone makes the numbers distinct, and no other data is published through the counter.
std::uint64_t DrawMesh::NewIdentity() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

namespace {

// The triangles of a convex fan of `points` points from its first, made once for each size on
// each thread that draws.
SharedList<int> FanIndices(std::size_t points) {
    // One cache per thread needs no lock. The resize may move the lists, so the reference to an
    // entry is taken only after it.
    thread_local std::vector<SharedList<int>> fans;
    if (points >= fans.size()) fans.resize(points + 1);
    SharedList<int>& fan = fans[points];
    // Fewer than three points keep an empty list. Five points give 0 1 2, 0 2 3, 0 3 4, which is
    // (5 - 2) * 3 = 9 indices.
    if (fan.empty() && points >= 3) {
        std::vector<int> indices;
        indices.reserve((points - 2) * 3);
        for (int i = 1; i + 1 < static_cast<int>(points); ++i) indices.insert(indices.end(), {0, i, i + 1});
        fan = std::move(indices);
    }
    return fan;
}

constexpr float kPi = std::numbers::pi_v<float>;

// Where a horizontal line crosses a convex polygon: its leftmost and rightmost points there.
struct Span {
    float left, right;
};

// Gives nothing when the line misses the polygon. For the triangle (0,0), (4,0), (2,4) at y = 2,
// the two slanted edges are met at x = 3 and x = 1, so the span is 1 to 3.
std::optional<Span> SpanAt(const std::vector<Vector2>& polygon, float y) {
    std::optional<Span> span;
    auto include = [&](float x) {
        if (!span)
            span = Span{x, x};
        else
            span = Span{std::min(span->left, x), std::max(span->right, x)};
    };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        // Both ends count as part of the edge, so a line that just touches a corner still gets a
        // span.
        if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
        // A horizontal edge lies wholly on the line, so both its ends count; the interpolation
        // below would divide by zero.
        if (a.y == b.y) {
            include(a.x);
            include(b.x);
        } else {
            include(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        }
    }
    return span;
}

}  // namespace

void DrawList::AddQuad(const std::string& sprite, const std::array<Vector2, 4>& corners,
                       const std::array<Vector2, 4>& uvs, Color color) {
    DrawMesh mesh;
    mesh.sprite = sprite;
    mesh.vertices = std::vector<DrawVertex>{{corners[0], color, uvs[0]},
                                            {corners[1], color, uvs[1]},
                                            {corners[2], color, uvs[2]},
                                            {corners[3], color, uvs[3]}};
    // The fan makes the triangles 0 1 2 and 0 2 3, so the corners must be given in order around
    // the quad.
    mesh.indices = FanIndices(4);
    Add(std::move(mesh));
}

void DrawList::AddRect(const std::string& sprite, Rect rect, Color color, Rect uv) {
    // uv.y is the top of the shown part (v grows downwards), the rect's bottom maps to its max.
    AddQuad(sprite,
            {rect.min(), Vector2{rect.x, rect.y + rect.height}, rect.max(), Vector2{rect.x + rect.width, rect.y}},
            {Vector2{uv.x, uv.y + uv.height}, Vector2{uv.x, uv.y}, Vector2{uv.x + uv.width, uv.y},
             Vector2{uv.x + uv.width, uv.y + uv.height}},
            color);
}

void DrawList::AddConvexPolygon(const std::string& sprite, SharedList<DrawVertex> outline, std::uint64_t identity) {
    if (outline.size() < 3) return;
    DrawMesh mesh;
    mesh.sprite = sprite;
    mesh.identity = identity;
    // The size has to be read before the outline is moved into the mesh on the next line.
    mesh.indices = FanIndices(outline.size());
    mesh.vertices = std::move(outline);
    Add(std::move(mesh));
}

void DrawList::AddRectWithHoles(const std::string& sprite, Rect rect, Color color,
                                const std::vector<std::vector<Vector2>>& holes) {
    if (holes.empty()) {
        AddRect(sprite, rect, color);
        return;
    }
    // Stretches the texture over the whole rectangle, so each piece shows its own part of it: the
    // bottom edge gets v = 1 and the top v = 0. A side of zero length gets 0 instead of a division
    // by zero.
    auto uvOf = [&](Vector2 p) {
        return Vector2{rect.width != 0 ? (p.x - rect.x) / rect.width : 0,
                       rect.height != 0 ? 1 - (p.y - rect.y) / rect.height : 0};
    };
    // One mesh, so neighbouring pieces share their edges exactly and no seam shows between them.
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    for (const auto& quad : RectMinusConvexHoles(rect, holes)) {
        const int first = static_cast<int>(vertices.size());
        for (Vector2 corner : quad) vertices.push_back({corner, color, uvOf(corner)});
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    }
    // Nothing is left to draw when the holes cover the whole rectangle or when it has no positive
    // size.
    if (indices.empty()) return;
    DrawMesh mesh;
    mesh.sprite = sprite;
    mesh.vertices = std::move(vertices);
    mesh.indices = std::move(indices);
    Add(std::move(mesh));
}

// Cuts the rectangle into horizontal slabs at the holes' corners and keeps, in each slab, the
// pieces between the holes. Holes must be convex, as each is reduced to one span per height. A 10
// x 10 rectangle with a square hole from 4 to 6 both ways has cuts at 0, 4, 6 and 10 and gives
// four quads: one below, one on either side, one above.
std::vector<std::array<Vector2, 4>> RectMinusConvexHoles(Rect rect, const std::vector<std::vector<Vector2>>& holes) {
    std::vector<std::array<Vector2, 4>> quads;
    // Written as negated comparisons so that a NaN size is rejected too.
    if (!(rect.width > 0) || !(rect.height > 0)) return quads;
    const float bottom = rect.y, top = rect.y + rect.height, left = rect.x, right = rect.x + rect.width;

    std::vector<float> cuts{bottom, top};
    for (const auto& hole : holes)
        for (Vector2 p : hole)
            if (p.y > bottom && p.y < top) cuts.push_back(p.y);
    std::sort(cuts.begin(), cuts.end());
    // Equal heights would make slabs of no height; unique drops only neighbours, hence the sort
    // before it.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    struct SlabSpan {
        float left0, right0, left1, right1;  // at the slab's bottom and top
    };
    std::vector<SlabSpan> spans;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float y0 = cuts[i], y1 = cuts[i + 1];
        spans.clear();
        for (const auto& hole : holes) {
            if (hole.size() < 3) continue;
            // No corner lies strictly inside the slab, so a hole covers all of it or none of it.
            auto s0 = SpanAt(hole, y0), s1 = SpanAt(hole, y1);
            // A hole that touches the slab at one edge only lies in the neighbouring slab and
            // takes nothing from this one.
            if (!s0 || !s1) continue;
            auto clampX = [&](float x) { return std::clamp(x, left, right); };
            spans.push_back({clampX(s0->left), clampX(s0->right), clampX(s1->left), clampX(s1->right)});
        }
        // Ordered by the left edge at the slab's middle height, since left0 + left1 is twice that
        // x.
        std::sort(spans.begin(), spans.end(),
                  [](const SlabSpan& a, const SlabSpan& b) { return a.left0 + a.left1 < b.left0 + b.left1; });
        // The cursors mark how far the slab is dealt with, at its bottom and top separately
        // because hole edges may slant. They only move right, so overlapping holes do not bring
        // covered parts back.
        float cursor0 = left, cursor1 = left;
        auto emit = [&](float toX0, float toX1) {
            // A gap open at just one end becomes a triangle, its other end held at the cursor so
            // that the piece does not fold over.
            if (toX0 > cursor0 || toX1 > cursor1)
                quads.push_back({Vector2{cursor0, y0}, Vector2{cursor1, y1}, Vector2{std::max(toX1, cursor1), y1},
                                 Vector2{std::max(toX0, cursor0), y0}});
        };
        for (const SlabSpan& s : spans) {
            emit(s.left0, s.left1);
            cursor0 = std::max(cursor0, s.right0);
            cursor1 = std::max(cursor1, s.right1);
        }
        // The rest between the last hole and the right edge, or the full slab when no hole crosses
        // it.
        emit(right, right);
    }
    return quads;
}

// Centred on the origin and starting at the right. The first point is not repeated at the end, so
// the polygon closes itself: size (2, 2) with 4 segments gives (1,0), (0,1), (-1,0), (0,-1), up to
// rounding.
std::vector<Vector2> EllipseOutline(Vector2 size, int segments) {
    segments = std::max(segments, 3);
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        points.push_back({std::cos(a) * size.x / 2, std::sin(a) * size.y / 2});
    }
    return points;
}

std::vector<Vector2> RoundedRectangleOutline(Vector2 size, float cornerRadius, int segmentsPerCorner) {
    const float hx = std::abs(size.x) / 2, hy = std::abs(size.y) / 2;
    // The radius is held to half the shorter side so opposite arcs cannot overlap: size 10 x 4
    // with radius 3 uses 2.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(hx, hy));
    segmentsPerCorner = std::max(segmentsPerCorner, 1);
    // Corner centres counter-clockwise from the bottom right, each arc a quarter turn.
    const Vector2 centres[4] = {{hx - r, -hy + r}, {hx - r, hy - r}, {-hx + r, hy - r}, {-hx + r, -hy + r}};
    std::vector<Vector2> points;
    for (int corner = 0; corner < 4; ++corner) {
        float start = -kPi / 2 + static_cast<float>(corner) * kPi / 2;
        // Both ends of the arc are included, and the straight sides come from joining one arc's
        // end to the next one's start. That makes 4 * (segmentsPerCorner + 1) points.
        for (int i = 0; i <= segmentsPerCorner; ++i) {
            float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(segmentsPerCorner);
            points.push_back({centres[corner].x + std::cos(a) * r, centres[corner].y + std::sin(a) * r});
        }
    }
    return points;
}

// The centre comes first because past one half the outline is no longer convex, yet a fan from the
// centre still fills it. For a square and amount 0.25 the points are the centre, bottom middle,
// bottom left corner and left middle.
std::vector<Vector2> RadialFillOutline(Rect rect, float amount) {
    amount = Clamp01(amount);
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0) return {};
    const Vector2 c = rect.center();
    const float hx = rect.width / 2, hy = rect.height / 2;
    // The point of the rectangle's border in direction `a` (radians, 0 = right, counter-clockwise).
    auto border = [&](float a) {
        float dx = std::cos(a), dy = std::sin(a);
        // A direction nearly parallel to an axis never reaches the sides across it; the huge value
        // leaves the choice to the other axis.
        float tx = std::abs(dx) > 1e-6f ? hx / std::abs(dx) : 1e30f;
        float ty = std::abs(dy) > 1e-6f ? hy / std::abs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vector2{c.x + dx * t, c.y + dy * t};
    };
    // Clockwise from straight down: the angle decreases from -pi/2.
    const float start = -kPi / 2;
    const float sweep = amount * 2 * kPi;
    std::vector<Vector2> points{c, border(start)};
    // The corners passed on the way keep the outline on the border; between them it is straight.
    const float cornerAngles[4] = {std::atan2(-hy, -hx), std::atan2(hy, -hx), std::atan2(hy, hx), std::atan2(-hy, hx)};
    std::vector<float> passed;
    for (float corner : cornerAngles) {
        // Wrapped into 0 to 2 pi: a square's bottom right corner gives -pi/2 + pi/4 = -pi/4, which
        // becomes 7 pi/4, the last corner passed.
        float along = start - corner;  // how far clockwise from the start
        while (along < 0) along += 2 * kPi;
        while (along >= 2 * kPi) along -= 2 * kPi;
        if (along > 0 && along < sweep) passed.push_back(along);
    }
    // The corners were listed by position, not by distance along the sweep, and the outline needs
    // them in the order they are passed.
    std::sort(passed.begin(), passed.end());
    for (float along : passed) points.push_back(border(start - along));
    points.push_back(border(start - sweep));
    return points;
}

}  // namespace engine
