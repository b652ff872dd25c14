// Pictures drawn straight into pixels, checked pixel for pixel against a plain per-channel
// reference: the same sampling and rounding, written the slow and obvious way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/paint/PixelBlit.h"

namespace engine {

namespace {

using Pixel = std::uint32_t;

// Channel 0 is the lowest byte and channel 3, the alpha, the highest: for 0x80FF4000 channel 3 is
// 0x80 and channel 0 is 0.
std::uint32_t Channel(Pixel p, int i) { return (p >> (8 * i)) & 255u; }

// Nothing is masked here, so each channel must already be at most 255 or it spills into the next
// one.
Pixel FromChannels(const std::array<std::uint32_t, 4>& c) { return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24; }

// Rounds to the nearest whole number. A tie cannot occur, because 255 is odd and no whole x lies
// halfway between two of its multiples; 128 * 200 = 25600 gives 100.39, so 100.
std::uint32_t RoundDiv255(std::uint32_t x) { return static_cast<std::uint32_t>(std::lround(x / 255.0)); }

// Alpha is kept and each colour is scaled by it, so no colour channel ends up above the alpha: 255
// under an alpha of 128 becomes 128.
Pixel Premultiplied(Pixel p) {
    const std::uint32_t a = Channel(p, 3);
    return FromChannels(
        {RoundDiv255(Channel(p, 0) * a), RoundDiv255(Channel(p, 1) * a), RoundDiv255(Channel(p, 2) * a), a});
}

// The premultiplied colour `s`, modulated by `m`, over `d`.
Pixel ReferenceOver(Pixel s, Pixel d, Pixel m) {
    // Alpha is modulated like the colours, and the second loop needs the finished modulated[3],
    // hence two loops. A source alpha of 200 under a modulation alpha of 128 becomes 100, which
    // leaves the backdrop a share of 155/255.
    std::array<std::uint32_t, 4> modulated{}, out{};
    for (int i = 0; i < 4; ++i) modulated[i] = RoundDiv255(Channel(s, i) * Channel(m, i));
    // The sum cannot pass 255: with both the source and the modulation premultiplied, modulated[i]
    // is at most modulated[3], and the backdrop adds at most 255 - modulated[3].
    for (int i = 0; i < 4; ++i) out[i] = modulated[i] + RoundDiv255(Channel(d, i) * (255 - modulated[3]));
    return FromChannels(out);
}

// The weight `w` of `b` is in 256ths, so 0 gives back `a` exactly. The division truncates: 10 and
// 21 at weight 128 make 3968 / 256 = 15.5, which becomes 15.
Pixel ReferenceLerp(Pixel a, Pixel b, std::uint32_t w) {
    std::array<std::uint32_t, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = (Channel(a, i) * (256 - w) + Channel(b, i) * w) / 256;
    return FromChannels(out);
}

// A picture with every kind of pixel: opaque, translucent, fully transparent; a row with nothing
// in it, and rows whose pixels are apart by more than a run joins.
struct TestPicture {
    int width = 24, height = 7;
    std::vector<Pixel> straight;
    TestPicture() {
        // Starting from zero means that each pixel skipped below stays fully transparent with no
        // colour either.
        straight.assign(static_cast<std::size_t>(width * height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (y == 3) continue;                      // empty row
                if (y >= 4 && x >= 3 && x < 20) continue;  // a wide gap
                if ((x + y) % 5 == 0) continue;            // scattered holes
                // Away from the opaque pixels the alpha climbs with x and y, up to 40 + 207 + 78 =
                // 325 in the last corner, which is why it is capped at 255 below.
                const std::uint32_t a = (x + 2 * y) % 3 == 0 ? 255u : static_cast<std::uint32_t>(40 + 9 * x + 13 * y);
                // Red reaches at most 11 * 23 = 253 and green falls no lower than 200 - 17 * 6 =
                // 98, so both fit their byte without a mask.
                straight[static_cast<std::size_t>(y * width + x)] =
                    FromChannels({static_cast<std::uint32_t>(11 * x), static_cast<std::uint32_t>(200 - 17 * y),
                                  static_cast<std::uint32_t>((37 * x + 53 * y) % 256), std::min(a, 255u)});
            }
    }
    // Gives the premultiplied colour the reference works with. The position is not checked, so
    // callers clamp or stay inside the picture.
    Pixel At(int x, int y) const { return Premultiplied(straight[static_cast<std::size_t>(y * width + x)]); }
    PixelRect all() const { return {0, 0, width, height}; }
    // The blitter is handed the straight colours, while the reference premultiplies for itself in
    // At, so a difference in that step also shows up in the comparisons.
    BlendPicture Prepared() const { return BlendPicture(straight.data(), width, height, width); }
};

// Larger than the 24 by 7 picture, so copies can be enlarged and still leave backdrop around them
// to check.
constexpr int kTargetSize = 40;

// The colours change from pixel to pixel, so a misplaced write is noticed, and every fourth pixel
// is translucent, so blending into the target's alpha is tested too. Each call gives the same
// pixels, which lets a test call it again to learn what was there before drawing.
std::vector<Pixel> Backdrop() {
    std::vector<Pixel> pixels(kTargetSize * kTargetSize);
    for (int i = 0; i < kTargetSize * kTargetSize; ++i)
        pixels[static_cast<std::size_t>(i)] =
            FromChannels({static_cast<std::uint32_t>(i * 7 % 256), static_cast<std::uint32_t>(i * 3 % 256), 90u,
                          i % 4 == 0 ? 128u : 255u});
    return pixels;
}

// The buffer only points into the vector, so the vector has to outlive it and must not be resized
// meanwhile.
PixelBuffer BufferOf(std::vector<Pixel>& pixels) { return {pixels.data(), kTargetSize, kTargetSize, kTargetSize}; }

// Where a target pixel samples one axis: the two source pixels (offsets before mirroring) and
// the weight of the second in 256ths.
struct AxisSample {
    int near, far;
    std::uint32_t weight;
};

// Maps the centre of target pixel `j` back onto the source. Nearest takes the pixel that holds
// that point: stretching 24 to 37, pixel 36 lands at 36.5 * 24 / 37 = 23.68, so source pixel 23.
AxisSample ReferenceAxis(int j, int source, int target, Sampling sampling) {
    const double centre = (j + 0.5) * source / target;
    if (sampling == Sampling::Nearest) {
        const int i = static_cast<int>(std::floor(centre));
        return {i, i, 0};
    }
    // Works in 256ths and steps back half a pixel, so that the weight is zero exactly on a source
    // pixel's centre. Stretching 24 to 37, pixel 1 falls at 249 - 128 = 121: source pixel 0
    // blended with pixel 1 at weight 121.
    const double at = std::floor(centre * 256) - 128;
    // Before the first centre and from the last one on, the edge pixel is used alone. This keeps
    // `i + 1` inside the source rectangle, so a copy of a part never mixes in pixels from outside
    // that part.
    if (at <= 0) return {0, 0, 0};
    if (at >= (source - 1) * 256.0) return {source - 1, source - 1, 0};
    const int i = static_cast<int>(std::floor(at / 256));
    return {i, i + 1, static_cast<std::uint32_t>(at - i * 256.0)};
}

// Computes each target pixel on its own from the backdrop, with none of the work shared between
// neighbours.
std::vector<Pixel> ReferenceUpright(const TestPicture& picture, const PixelRect& clip, const UprightCopy& copy) {
    std::vector<Pixel> out = Backdrop();
    const PixelRect& s = copy.source;
    for (int y = 0; y < kTargetSize; ++y)
        for (int x = 0; x < kTargetSize; ++x) {
            // Offsets count from the copy's target and not from the clip, so clipping hides pixels
            // without shifting where the others sample.
            const int j = x - copy.target.x, i = y - copy.target.y;
            if (j < 0 || i < 0 || j >= copy.target.width || i >= copy.target.height) continue;
            if (x < clip.x || y < clip.y || x >= clip.x + clip.width || y >= clip.y + clip.height) continue;
            const AxisSample cx = ReferenceAxis(j, s.width, copy.target.width, copy.sampling);
            const AxisSample cy = ReferenceAxis(i, s.height, copy.target.height, copy.sampling);
            // Mirroring is applied to the offsets after sampling, so the weights stay as they are.
            // In a part starting at x = 2 and 17 wide, offset 0 becomes column 18.
            auto column = [&](int offset) { return copy.mirrorX ? s.x + s.width - 1 - offset : s.x + offset; };
            auto row = [&](int offset) { return copy.mirrorY ? s.y + s.height - 1 - offset : s.y + offset; };
            // Blends across first and down second. Each blend truncates, so the other order could
            // give results that differ by one.
            const Pixel top = ReferenceLerp(picture.At(column(cx.near), row(cy.near)),
                                            picture.At(column(cx.far), row(cy.near)), cx.weight);
            const Pixel bottom = ReferenceLerp(picture.At(column(cx.near), row(cy.far)),
                                               picture.At(column(cx.far), row(cy.far)), cx.weight);
            Pixel& d = out[static_cast<std::size_t>(y * kTargetSize + x)];
            d = ReferenceOver(ReferenceLerp(top, bottom, cy.weight), d, copy.modulation);
        }
    return out;
}

// The pixels that differ, as "x,y" for the failure message.
std::string Differences(const std::vector<Pixel>& actual, const std::vector<Pixel>& expected) {
    // An empty string means a match. All differing pixels are counted but only the first eight
    // listed, to keep a failure readable. Both vectors must be of target size, since the loop runs
    // over `actual` and indexes `expected` alike.
    std::string out;
    int shown = 0, count = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        ++count;
        // Splits the index by the target's width: 85 is written as 5,2.
        if (shown++ < 8) out += " " + std::to_string(i % kTargetSize) + "," + std::to_string(i / kTargetSize);
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + out;
}

const PixelRect kWholeTarget{0, 0, kTargetSize, kTargetSize};

// One copy of the test picture, clipped.
template <class Copy>
struct CopyCase {
    // The clip comes last and has a default, so table rows that draw on the whole target can leave
    // it out.
    const char* name;
    Copy copy;
    PixelRect clip = kWholeTarget;
};

// The test picture, ready to be drawn.
class PixelBlit : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so `picture` has to stay ahead of
    // the two built from it.
    const TestPicture picture;
    const BlendPicture prepared = picture.Prepared();
    const PixelRect all = picture.all();
};

}  // namespace

TEST_F(PixelBlit, UprightCopiesMatchTheReferencePixelForPixel) {
    // With its alpha multiplied in, this tint is 200, 100, 31 and 200, so each of red, green and
    // blue is scaled differently and a swapped channel cannot go unnoticed.
    const Pixel tint = ModulationOf(FromChannels({255, 128, 40, 200}));
    using Case = CopyCase<UprightCopy>;
    // Copying 24 by 7 onto 24 by 8 gives zero weights across and fractional ones down, which
    // singles out the vertical blend. The copy past the edges starts at -10, -6 and ends at 60,
    // 44, so it overhangs all four sides of the target.
    const std::vector<Case> cases = {
        {"at its own size", {all, {5, 6, 24, 7}}},
        {"tinted and translucent", {all, {5, 6, 24, 7}, false, false, tint}},
        {"half transparent only", {all, {5, 6, 24, 7}, false, false, ModulationOf(0x80FFFFFFu)}},
        {"scaled up, nearest", {all, {1, 2, 37, 29}}},
        {"scaled down, nearest", {all, {3, 3, 11, 4}}},
        {"scaled up, smooth", {all, {1, 2, 37, 29}, false, false, kNoModulation, Sampling::Linear}},
        {"scaled down, smooth", {all, {3, 3, 13, 5}, false, false, tint, Sampling::Linear}},
        {"a row taller, smooth", {all, {5, 6, 24, 8}, false, false, tint, Sampling::Linear}},
        {"mirrored across", {all, {4, 4, 30, 9}, true, false}},
        {"mirrored upside down", {all, {4, 4, 30, 9}, false, true}},
        {"mirrored both ways, smooth", {all, {4, 4, 30, 20}, true, true, tint, Sampling::Linear}},
        {"a part of the picture", {{2, 1, 17, 5}, {0, 0, 34, 25}}},
        {"a part, mirrored and smooth", {{2, 1, 17, 5}, {0, 0, 34, 25}, true, false, kNoModulation, Sampling::Linear}},
        {"clipped", {all, {1, 2, 37, 29}, true, false, tint}, {9, 7, 13, 11}},
        {"clipped, smooth", {all, {1, 2, 37, 29}, false, true, kNoModulation, Sampling::Linear}, {20, 15, 30, 30}},
        {"past the target's edges", {all, {-10, -6, 70, 50}}},
        {"fully transparent modulation draws nothing", {all, {1, 2, 37, 29}, false, false, ModulationOf(0x00FFFFFFu)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pixel> actual = Backdrop();
        // Both results start from the same backdrop, so pixels the copy should leave alone are
        // compared as well.
        BlendUpright(BufferOf(actual), c.clip, prepared, c.copy);
        EXPECT_EQ(Differences(actual, ReferenceUpright(picture, c.clip, c.copy)), "");
    }
}

// A region repainted samples the picture where the whole copy did, so cutting a draw into parts
// leaves no seam.
TEST_F(PixelBlit, ACopyDrawnInPiecesEqualsTheWholeCopy) {
    for (Sampling sampling : {Sampling::Nearest, Sampling::Linear}) {
        SCOPED_TRACE(sampling == Sampling::Nearest ? "nearest" : "smooth");
        const UprightCopy copy{all, {2, 3, 33, 31}, true, false, kNoModulation, sampling};
        // The tiles of 9 by 7 cover the target without overlapping, as a translucent pixel drawn
        // by two of them would be blended twice. The last tiles run to 45 and 42, past the
        // target's 40, so clips that overhang it are exercised too.
        std::vector<Pixel> whole = Backdrop(), pieces = Backdrop();
        BlendUpright(BufferOf(whole), kWholeTarget, prepared, copy);
        for (int y = 0; y < kTargetSize; y += 7)
            for (int x = 0; x < kTargetSize; x += 9) BlendUpright(BufferOf(pieces), {x, y, 9, 7}, prepared, copy);
        EXPECT_EQ(Differences(pieces, whole), "");
    }
}

// Smooth samples along a line (what the rasteriser reads a textured triangle's row with): each the
// four pixels around it blended, clamped to the picture's edges, empty where the picture is.
TEST_F(PixelBlit, SamplesAlongALineMatchTheReference) {
    // Positions and steps are in 256ths of a source pixel, `u` across and `v` down.
    struct Line {
        const char* name;
        float u, v, du, dv;
        int count;
    };
    // The last line starts at column 40, row 9, beyond a picture of 24 by 7, so all four of its
    // neighbours clamp to the corner pixel 23, 6.
    const Line lines[] = {
        {"across a row, not a whole number of fours", 100, 300, 97, 0, 23},
        {"slanted down and back, past the left and top edges", 5000, -400, -213.5f, 41.25f, 30},
        {"through the empty row and the wide gap", -300, 3.5f * 256, 161, 2.5f, 27},
        {"a single sample past the bottom right", 40 * 256, 9 * 256, 0, 0, 1},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.name);
        // The filler makes a sample that was never written stand out.
        std::vector<Pixel> actual(static_cast<std::size_t>(line.count), 0xDEADBEEFu);
        SampleAlong(prepared, line.u, line.v, line.du, line.dv, line.count, actual.data());
        float u = line.u, v = line.v;
        // The position is stepped by repeated float addition. Computing u + i * du instead can
        // differ in the last bits, and the comparison below is exact.
        for (int i = 0; i < line.count; ++i, u += line.du, v += line.dv) {
            // The casts drop the fraction towards zero, so -213.5 becomes -213; only after that is
            // the position split into pixel and weight.
            const int x = static_cast<int>(u), y = static_cast<int>(v);
            // Each neighbour is clamped on its own, so a pair across the border blends the edge
            // pixel with itself.
            auto at = [&](int px, int py) {
                return picture.At(std::clamp(px, 0, picture.width - 1), std::clamp(py, 0, picture.height - 1));
            };
            // The floor matters left of and above the picture, where integer division would round
            // towards zero. For x = -300 it gives pixel -2 and weight -300 + 512 = 212, keeping
            // the weight within 0 to 255.
            const int px = static_cast<int>(std::floor(x / 256.0)), py = static_cast<int>(std::floor(y / 256.0));
            const auto wx = static_cast<std::uint32_t>(x - px * 256), wy = static_cast<std::uint32_t>(y - py * 256);
            const Pixel expected = ReferenceLerp(ReferenceLerp(at(px, py), at(px + 1, py), wx),
                                                 ReferenceLerp(at(px, py + 1), at(px + 1, py + 1), wx), wy);
            EXPECT_EQ(actual[static_cast<std::size_t>(i)], expected) << "sample " << i;
        }
    }
}

TEST_F(PixelBlit, TurnedCopiesMatchTheReferenceWhereverASampleIsClearOfAPixelEdge) {
    const Pixel tint = ModulationOf(FromChannels({90, 255, 255, 230}));
    using Case = CopyCase<TurnedCopy>;
    // Builds the copy's origin corner and its two edge vectors from a centre, a size and an angle.
    // A quarter turn of 30 by 17 gives across (0, 30) and down (-17, 0), and about the centre
    // (20.3, 19.6) an origin of (28.8, 4.6). Mirroring flips `across` before the origin is worked
    // out, so the centre stays put.
    auto turned = [](float degrees, Vector2 centre, Vector2 size, bool mirrored) {
        const float r = degrees * 3.14159265f / 180, c = std::cos(r), s = std::sin(r);
        const Vector2 across{c * size.x, s * size.x}, down{-s * size.y, c * size.y};
        const Vector2 a = mirrored ? Vector2{-across.x, -across.y} : across;
        return std::array<Vector2, 3>{centre - a * 0.5f - down * 0.5f, a, down};
    };
    std::vector<Case> cases;
    for (const auto& [name, degrees, mirrored, modulation] :
         std::vector<std::tuple<const char*, float, bool, Pixel>>{{"upright", 0, false, kNoModulation},
                                                                  {"a little turned", 4, false, kNoModulation},
                                                                  {"turned back, tinted", -30, false, tint},
                                                                  {"a quarter turn", 90, false, kNoModulation},
                                                                  {"mirrored and turned", 20, true, kNoModulation},
                                                                  {"upside down", 180, false, tint}}) {
        // The fractional centre keeps samples away from pixel edges. Upright, target column 5
        // samples at (5.5 - 5.3) * 24 / 30 = 0.16, well clear of 0.
        const auto [origin, across, down] = turned(degrees, {20.3f, 19.6f}, {30, 17}, mirrored);
        cases.push_back({name, {all, origin, across, down, modulation}});
    }
    const auto [origin, across, down] = turned(12, {14, 30}, {40, 22}, false);
    cases.push_back({"clipped and past the edges", {{3, 1, 15, 6}, origin, across, down, tint}, {5, 18, 30, 17}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pixel> actual = Backdrop();
        BlendTurned(BufferOf(actual), c.clip, prepared, c.copy);
        const std::vector<Pixel> before = Backdrop();
        const TurnedCopy& t = c.copy;
        // The signed area spanned by the two edges, 510 for 30 by 17 and -510 once mirrored.
        // Dividing by it below undoes the sign as well, so mirrored copies need no case of their
        // own; it must not be zero.
        const double det = static_cast<double>(t.across.x) * t.down.y - static_cast<double>(t.across.y) * t.down.x;
        int compared = 0, drawn = 0;
        for (int y = 0; y < kTargetSize; ++y)
            for (int x = 0; x < kTargetSize; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kTargetSize + x);
                // Solves for how far along each edge the pixel's centre lies, 0 to 1 within the
                // copy, and scales that to source pixels.
                const double qx = x + 0.5 - t.origin.x, qy = y + 0.5 - t.origin.y;
                const double u = (qx * t.down.y - qy * t.down.x) / det * t.source.width;
                const double v = (t.across.x * qy - t.across.y * qx) / det * t.source.height;
                // Fixed-point stepping may round a sample lying on a pixel edge either way.
                auto onEdge = [](double w) { return std::abs(w - std::round(w)) < 0.01; };
                if (onEdge(u) || onEdge(v)) continue;
                ++compared;
                const bool clipped =
                    x < c.clip.x || y < c.clip.y || x >= c.clip.x + c.clip.width || y >= c.clip.y + c.clip.height;
                Pixel expected = before[i];
                // The far edges are excluded, and with negatives ruled out the casts below round
                // down.
                if (!clipped && u >= 0 && v >= 0 && u < t.source.width && v < t.source.height) {
                    expected =
                        ReferenceOver(picture.At(t.source.x + static_cast<int>(u), t.source.y + static_cast<int>(v)),
                                      before[i], t.modulation);
                    // Counts only pixels that really change, since holes in the picture leave the
                    // backdrop as it was.
                    drawn += expected != before[i];
                }
                ASSERT_EQ(actual[i], expected) << "at " << x << ", " << y;
            }
        // Guards against a test that skips its way to success: over 1440 of the 1600 pixels must
        // have been compared, and more than 20 must have changed.
        EXPECT_GT(compared, kTargetSize * kTargetSize * 9 / 10);
        EXPECT_GT(drawn, 20);
    }
}

TEST_F(PixelBlit, FilledShapesCoverThePixelsWhoseCentresTheyHold) {
    // Both are straight colours; premultiplied, the translucent red becomes 200 * 150 / 255,
    // rounded to 118.
    const Pixel translucent = FromChannels({200, 30, 90, 150}), opaque = FromChannels({10, 220, 40, 255});
    // Answers true, false, or nothing when the centre is too close to call. Only agreement between
    // the signs counts, so either winding works, but the outline has to be convex.
    auto inside = [](const std::vector<Vector2>& outline, double x, double y) {
        // On the same side of every edge; a centre on an edge is left out of the comparison.
        int side = 0;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
            const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // The cross product divided by the edge's length is the distance from the edge's line,
            // so centres within a thousandth of a pixel of it are left undecided.
            if (std::abs(cross) < 1e-3 * length) return std::optional<bool>{};
            const int s = cross > 0 ? 1 : -1;
            if (side != 0 && s != side) return std::optional<bool>{false};
            side = s;
        }
        return std::optional<bool>{true};
    };
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        Pixel color;
        PixelRect clip = kWholeTarget;
    };
    std::vector<Vector2> ellipse;
    for (int i = 0; i < 48; ++i) {
        const double t = i * 2 * 3.14159265358979 / 48;
        ellipse.push_back(
            {static_cast<float>(20.2 + 15.5 * std::cos(t)), static_cast<float>(18.7 + 6.3 * std::sin(t))});
    }
    // The same shape wound the other way, which has to fill just as well.
    std::vector<Vector2> reversed(ellipse.rbegin(), ellipse.rend());
    const std::vector<Case> cases = {
        {"an ellipse, translucent", ellipse, translucent},
        {"the other way round, opaque", reversed, opaque},
        {"a triangle, clipped", {{3.3f, 35.1f}, {37.8f, 30.2f}, {12.6f, 2.4f}}, translucent, {10, 5, 20, 22}},
        {"a diamond past the target's edges", {{-8.2f, 20.1f}, {20.3f, -9.6f}, {49.1f, 20.4f}, {20.6f, 51.3f}}, opaque},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Pixel> actual = Backdrop();
        BlendConvexPolygon(BufferOf(actual), c.clip, c.outline, c.color);
        const std::vector<Pixel> before = Backdrop();
        int covered = 0;
        for (int y = 0; y < kTargetSize; ++y)
            for (int x = 0; x < kTargetSize; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kTargetSize + x);
                const auto in = inside(c.outline, x + 0.5, y + 0.5);
                // Tests whether there is an answer at all; the answer itself is read through `*in`
                // below.
                if (!in) continue;
                const bool clipped =
                    x < c.clip.x || y < c.clip.y || x >= c.clip.x + c.clip.width || y >= c.clip.y + c.clip.height;
                const bool drawn = *in && !clipped;
                covered += drawn;
                // Pixels outside the shape must equal the backdrop exactly, so an overrun fails
                // just as a gap does.
                ASSERT_EQ(actual[i],
                          drawn ? ReferenceOver(Premultiplied(c.color), before[i], kNoModulation) : before[i])
                    << "at " << x << ", " << y;
            }
        EXPECT_GT(covered, 50);
    }

    std::vector<Pixel> actual = Backdrop();
    // The rectangle spans x from -3 to 47 and y from 12 to 21. Cut by the clip to x from 0 to 30,
    // it leaves 270 pixels to draw.
    BlendRectangle(BufferOf(actual), {0, 0, 30, 40}, {-3, 12, 50, 9}, translucent);
    const std::vector<Pixel> before = Backdrop();
    for (int y = 0; y < kTargetSize; ++y)
        for (int x = 0; x < kTargetSize; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * kTargetSize + x);
            const bool drawn = x < 30 && y >= 12 && y < 21;
            ASSERT_EQ(actual[i],
                      drawn ? ReferenceOver(Premultiplied(translucent), before[i], kNoModulation) : before[i])
                << "the rectangle, at " << x << ", " << y;
        }
}

TEST_F(PixelBlit, ModulationIsTheColourWithItsAlphaMultipliedIn) {
    EXPECT_EQ(ModulationOf(0xFFFFFFFFu), kNoModulation);
    // At alpha 0x80 the 0xFF becomes 0x80 and 0x40 becomes 64 * 128 / 255 = 32.1, so 0x20, while
    // the alpha itself is kept.
    EXPECT_EQ(ModulationOf(0x80FF4000u), 0x80802000u);
    EXPECT_EQ(ModulationOf(0x00FFFFFFu), 0u);
}

}  // namespace engine
