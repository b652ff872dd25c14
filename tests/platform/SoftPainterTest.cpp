// The platform's painter on lists written by hand at one output pixel per screen pixel: triangles
// that share an edge cover each pixel once, a draw made into a picture of its own paints what
// drawing it directly paints, and painting only what changed leaves the pixels a whole repaint
// makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/paint/SoftPainter.h"

namespace engine {

namespace {

constexpr int kSize = 64;

struct Canvas {
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kSize * kSize, 0);
    PixelBuffer buffer() { return {pixels.data(), kSize, kSize, kSize}; }
};

const Viewport kWhole{0, 0, kSize, kSize};

// A square of two triangles split along its diagonal (not a fan from one corner), in colours
// that differ from corner to corner or all `color`.
DrawMesh Square(float x, float y, float side, Color color, bool graded) {
    DrawMesh mesh;
    std::vector<DrawVertex> v = {{{x, y}, color, {0, 0}},
                                 {{x, y + side}, color, {0, 0}},
                                 {{x + side, y + side}, color, {0, 0}},
                                 {{x + side, y}, color, {0, 0}}};
    if (graded) v[2].color.g = 0.5f;
    mesh.vertices = SharedList<DrawVertex>(std::move(v));
    mesh.indices = SharedList<int>(std::vector<int>{0, 1, 3, 1, 2, 3});
    return mesh;
}

DrawList List(std::vector<DrawMesh> meshes) {
    DrawList list({kSize, kSize});
    list.background = {0, 0, 0, 1};
    for (DrawMesh& m : meshes) list.AddMesh(std::move(m));
    return list;
}

TEST(SoftPainter, TrianglesSharingAnEdgeBlendEachPixelOnce) {
    for (bool graded : {false, true}) {
        SoftPainter painter({}, {});
        Canvas canvas;
        painter.Paint(List({Square(8, 8, 32, {1, 0, 0, 0.5f}, graded)}), canvas.buffer(), kWhole);
        // Rows top down: the square covers rows 24..55 and columns 8..39.
        int covered = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const std::uint32_t p = canvas.pixels[y * kSize + x];
                const bool inside = x >= 8 && x < 40 && y >= 24 && y < 56;
                if (!inside) {
                    EXPECT_EQ(p, 0xFF000000u) << x << ", " << y;
                    continue;
                }
                ++covered;
                // Half-alpha red over black, once: about 128 (twice would be about 192).
                EXPECT_NEAR(static_cast<int>(p & 0xFF), 128, 2) << x << ", " << y << (graded ? " graded" : "");
                // Green grows towards the top right corner, the only one that has it, as far as
                // the triangle holding that corner reaches (screen y is up).
                const double sx = x + 0.5, sy = kSize - (y + 0.5);
                const double corner = graded ? std::max(0.0, (sx + sy - 48) / 32) : 0;
                const double green = std::round(255 * 0.5 * corner) * 128 / 255;
                EXPECT_NEAR(static_cast<double>((p >> 8) & 0xFF), green, 1.0) << x << ", " << y;
            }
        EXPECT_EQ(covered, 32 * 32);
    }
}

TEST(SoftPainter, APreparedDrawPaintsWhatTheDirectDrawPainted) {
    SoftPainter painter({}, {});
    const DrawList list = List({Square(5.25f, 7.5f, 30, {0.2f, 0.6f, 1, 0.75f}, true)});
    Canvas direct, prepared, again;
    painter.Paint(list, direct.buffer(), kWhole);    // seen once: drawn directly
    painter.Paint(list, prepared.buffer(), kWhole);  // seen again: made into a picture
    painter.Paint(list, again.buffer(), kWhole);     // copied from it
    EXPECT_EQ(direct.pixels, prepared.pixels);
    EXPECT_EQ(direct.pixels, again.pixels);
}

TEST(SoftPainter, PaintingWhatChangedLeavesWhatAWholeRepaintMakes) {
    SoftPainter painter({}, {});
    Canvas canvas;
    const DrawMesh still = Square(2, 2, 20, {0, 1, 0, 1}, false);
    painter.Paint(List({still, Square(30, 30, 10, {1, 0, 0, 0.5f}, false)}), canvas.buffer(), kWhole);
    // The red square moves; the green one stays.
    const DrawList moved = List({still, Square(40, 36, 10, {1, 0, 0, 0.5f}, false)});
    const std::vector<PixelRect> drawn = painter.Paint(moved, canvas.buffer(), kWhole);
    ASSERT_FALSE(drawn.empty());
    long long area = 0;
    for (const PixelRect& r : drawn) area += static_cast<long long>(r.width) * r.height;
    EXPECT_LT(area, kSize * kSize / 4) << "only around the square that moved";
    EXPECT_TRUE(painter.Paint(moved, canvas.buffer(), kWhole).empty()) << "nothing changed";

    SoftPainter fresh({}, {});
    Canvas whole;
    fresh.Paint(moved, whole.buffer(), kWhole);
    EXPECT_EQ(canvas.pixels, whole.pixels);
}

}  // namespace

}  // namespace engine
