#include "platform/paint/PixelBlit.h"

#include "platform/paint/PixelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

using pixel::Div255Lanes;
using pixel::Lerp;
using pixel::Modulate;
using pixel::Over;
using pixel::Scale;

// Gaps this narrow inside a row's runs are kept in the run: a run costs a search per row drawn,
// a transparent pixel inside one only a test.
constexpr int kRunJoinGap = 8;

#if defined(__SSE2__)
using pixel::Div255;
#endif

}  // namespace

// Rounds exactly as Modulate and Over do, four pixels at a time where it can.
void BlendPixels(std::uint32_t* out, const std::uint32_t* line, int count, std::uint32_t m) {
    int k = 0;
    const bool modulated = m != kNoModulation;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i m16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(m)), zero);
    for (; k + 4 <= count; k += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k));
        if (modulated)
            s = _mm_packus_epi16(Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), m16)),
                                 Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), m16)));
        // Runs of opaque or empty pixels, common in pictures, need no arithmetic.
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const __m128i rest = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
        const __m128i rest16 = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
        const __m128i low = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(rest16, rest16)));
        const __m128i high = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(rest16, rest16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_add_epi8(s, _mm_packus_epi16(low, high)));
    }
#endif
    for (; k < count; ++k) out[k] = Over(modulated ? Modulate(line[k], m) : line[k], out[k]);
}

namespace {

// `a` to `b` by `w` / 256, pixel by pixel, `count` pixels: the second step of a smooth sample,
// which rounds as Lerp does.
void LerpLine(std::uint32_t* out, const std::uint32_t* a, const std::uint32_t* b, int count, std::uint32_t w) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i towardB = _mm_set1_epi16(static_cast<short>(w)),
                  towardA = _mm_set1_epi16(static_cast<short>(256 - w));
    // Each channel's a * (256 - w) + b * w is at most 255 * 256: a 16-bit lane holds it.
    auto half = [&](__m128i a16, __m128i b16) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a16, towardA), _mm_mullo_epi16(b16, towardB)), 8);
    };
    for (; k + 4 <= count; k += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        const __m128i low = half(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero));
        const __m128i high = half(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(low, high));
    }
#endif
    for (; k < count; ++k) out[k] = Lerp(a[k], b[k], w);
}

// The first step of a smooth sample, across one source row: for each target column k in
// [begin, end), the row's pixels at `near[k]` and `far[k]` blended by `weight[k]` / 256.
void SampleAcross(std::uint32_t* out, const std::uint32_t* row, const int* near, const int* far,
                  const std::uint32_t* weight, int begin, int end) {
    int k = begin;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    for (; k + 4 <= end; k += 4) {
        const __m128i pa = _mm_set_epi32(static_cast<int>(row[near[k + 3]]), static_cast<int>(row[near[k + 2]]),
                                         static_cast<int>(row[near[k + 1]]), static_cast<int>(row[near[k]]));
        const __m128i pb = _mm_set_epi32(static_cast<int>(row[far[k + 3]]), static_cast<int>(row[far[k + 2]]),
                                         static_cast<int>(row[far[k + 1]]), static_cast<int>(row[far[k]]));
        // The four weights, each spread over its pixel's four channels: w0 w0 w0 w0 w1 ... w3.
        const __m128i w32 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + k));
        const __m128i w16 = _mm_packs_epi32(w32, w32);
        const __m128i pairs = _mm_unpacklo_epi16(w16, w16);
        const __m128i wLow = _mm_unpacklo_epi32(pairs, pairs), wHigh = _mm_unpackhi_epi32(pairs, pairs);
        auto half = [&](__m128i a16, __m128i b16, __m128i w) {
            return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(b16, w)),
                                  8);
        };
        const __m128i low = half(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero), wLow);
        const __m128i high = half(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero), wHigh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(low, high));
    }
#endif
    for (; k < end; ++k) out[k] = Lerp(row[near[k]], row[far[k]], weight[k]);
}

}  // namespace

void SampleAlong(const BlendPicture& picture, float u, float v, float du, float dv, int count, std::uint32_t* out) {
    const int maxX = picture.width() - 1, maxY = picture.height() - 1;
    // Where each sample reads: the four pixels around it and its weights across and down.
    struct Corners {
        std::uint32_t a, b, c, d, across, down;
    };
    auto corners = [&](int x, int y) {
        const int px = x >> 8, py = y >> 8;
        const int x0 = std::clamp(px, 0, maxX), x1 = std::clamp(px + 1, 0, maxX);
        const std::uint32_t* r0 = picture.Row(std::clamp(py, 0, maxY));
        const std::uint32_t* r1 = picture.Row(std::clamp(py + 1, 0, maxY));
        return Corners{
            r0[x0], r0[x1], r1[x0], r1[x1], static_cast<std::uint32_t>(x & 255), static_cast<std::uint32_t>(y & 255)};
    };
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    // Each channel's p * (256 - w) + q * w, over 256, in 16-bit lanes, as Lerp rounds.
    auto lerp = [&](__m128i p16, __m128i q16, __m128i w) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(p16, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(q16, w)), 8);
    };
    // Two pixels' weights, each spread over its four channels.
    auto spread = [](std::uint32_t w0, std::uint32_t w1) {
        return _mm_set_epi16(static_cast<short>(w1), static_cast<short>(w1), static_cast<short>(w1),
                             static_cast<short>(w1), static_cast<short>(w0), static_cast<short>(w0),
                             static_cast<short>(w0), static_cast<short>(w0));
    };
    for (; k + 4 <= count; k += 4) {
        Corners at[4];
        std::uint32_t any = 0;
        for (Corners& c : at) {
            c = corners(static_cast<int>(u), static_cast<int>(v));
            u += du;
            v += dv;
            any |= c.a | c.b | c.c | c.d;
        }
        // Much of a layered picture is empty: nothing to blend there.
        if (any == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), zero);
            continue;
        }
        auto gather = [&](std::uint32_t Corners::*corner) {
            return _mm_set_epi32(static_cast<int>(at[3].*corner), static_cast<int>(at[2].*corner),
                                 static_cast<int>(at[1].*corner), static_cast<int>(at[0].*corner));
        };
        const __m128i a = gather(&Corners::a), b = gather(&Corners::b), c = gather(&Corners::c),
                      d = gather(&Corners::d);
        // Samples 0 and 1 in the low half, 2 and 3 in the high one.
        auto half = [&](bool high) {
            const int first = high ? 2 : 0;
            auto widen = [&](__m128i p) { return high ? _mm_unpackhi_epi8(p, zero) : _mm_unpacklo_epi8(p, zero); };
            const __m128i across = spread(at[first].across, at[first + 1].across);
            const __m128i down = spread(at[first].down, at[first + 1].down);
            return lerp(lerp(widen(a), widen(b), across), lerp(widen(c), widen(d), across), down);
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(half(false), half(true)));
    }
#endif
    for (; k < count; ++k) {
        const Corners c = corners(static_cast<int>(u), static_cast<int>(v));
        u += du;
        v += dv;
        out[k] = (c.a | c.b | c.c | c.d) == 0 ? 0 : Lerp(Lerp(c.a, c.b, c.across), Lerp(c.c, c.d, c.across), c.down);
    }
}

namespace {

// A source row sampled across (SampleAcross) at the target columns [begin, end), kept while a
// copy is drawn: consecutive target rows mostly read the same source rows (each of them twice or
// more, unless the copy is less than half the picture's size).
struct SampledRow {
    int row = -1;  // the source row; -1 when none
    int begin = 0, end = 0;
    std::vector<std::uint32_t> pixels;  // by target column index
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool Inside(const PixelRect& inner, int width, int height) {
    return inner.x >= 0 && inner.y >= 0 && inner.width > 0 && inner.height > 0 && inner.x + inner.width <= width &&
           inner.y + inner.height <= height;
}

// Where each target pixel along one axis of an upright copy samples the source: the nearer and
// the further of the two pixels a smooth sample blends (the same one, nearest sampled), as
// offsets into the source rectangle before mirroring, and the weight of the further one in 256ths.
// Both offsets never decrease along the axis.
struct AxisSamples {
    std::vector<int> near, far;
    std::vector<std::uint32_t> weight;
};

// `first`, `count`: the target pixels wanted, counted from the copy's start on that axis.
void SampleAxis(int sourceSize, int targetSize, int first, int count, Sampling sampling, AxisSamples& out) {
    out.near.resize(static_cast<std::size_t>(count));
    out.far.resize(static_cast<std::size_t>(count));
    out.weight.resize(static_cast<std::size_t>(count));
    const auto source = static_cast<std::int64_t>(sourceSize), target = static_cast<std::int64_t>(targetSize);
    for (int i = 0; i < count; ++i) {
        const std::int64_t j = first + i;
        if (sampling == Sampling::Nearest) {
            out.near[i] = out.far[i] = static_cast<int>((2 * j + 1) * source / (2 * target));
            out.weight[i] = 0;
            continue;
        }
        // The centre of the pixel in source pixels, less half a pixel: 0 at the first pixel's centre.
        const std::int64_t at = (2 * j + 1) * source * 128 / target - 128;
        if (at <= 0) {
            out.near[i] = out.far[i] = 0;
            out.weight[i] = 0;
        } else if (at >= (source - 1) * 256) {
            out.near[i] = out.far[i] = sourceSize - 1;
            out.weight[i] = 0;
        } else {
            out.near[i] = static_cast<int>(at >> 8);
            out.far[i] = out.near[i] + 1;
            out.weight[i] = static_cast<std::uint32_t>(at & 255);
        }
    }
}

struct Range {
    int begin, end;
};

// The target columns (indices into the samples) whose samples touch the source columns
// [begin, end) of the source rectangle, before mirroring.
Range ColumnsTouching(const AxisSamples& samples, int begin, int end) {
    const auto first = std::lower_bound(samples.far.begin(), samples.far.end(), begin) - samples.far.begin();
    const auto last = std::lower_bound(samples.near.begin(), samples.near.end(), end) - samples.near.begin();
    return {static_cast<int>(first), static_cast<int>(last)};
}

// Adds the target columns that the runs of one source row reach.
void AddRunColumns(const BlendPicture& picture, int row, const UprightCopy& copy, const AxisSamples& columns,
                   std::vector<Range>& ranges) {
    const int left = copy.source.x, right = copy.source.x + copy.source.width;
    for (const BlendPicture::Run* run = picture.RunsBegin(row); run != picture.RunsEnd(row); ++run) {
        const int begin = std::max(run->begin, left), end = std::min(run->end, right);
        if (end <= begin) continue;
        const Range r = copy.mirrorX ? ColumnsTouching(columns, right - end, right - begin)
                                     : ColumnsTouching(columns, begin - left, end - left);
        if (r.end > r.begin) ranges.push_back(r);
    }
}

}  // namespace

BlendPicture::BlendPicture(const std::uint32_t* straight, int width, int height, int stride)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* in = straight + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = in[x], a = p >> 24;
            out[x] = a == 0 ? 0 : (Scale(p, a) & 0x00FFFFFFu) | (a << 24);
        }
    }
    FindRuns();
}

BlendPicture BlendPicture::FromPremultiplied(std::vector<std::uint32_t> premultiplied, int width, int height) {
    BlendPicture picture;
    picture.width_ = std::max(width, 0);
    picture.height_ = std::max(height, 0);
    picture.pixels_ = std::move(premultiplied);
    picture.pixels_.resize(static_cast<std::size_t>(picture.width_) * static_cast<std::size_t>(picture.height_));
    picture.FindRuns();
    return picture;
}

void BlendPicture::FindRuns() {
    runs_.clear();
    rowRuns_.clear();
    rowRuns_.reserve(static_cast<std::size_t>(height_) + 1);
    for (int y = 0; y < height_; ++y) {
        rowRuns_.push_back(static_cast<int>(runs_.size()));
        const std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        const std::size_t rowStart = runs_.size();
        for (int x = 0; x < width_; ++x) {
            if (row[x] >> 24 == 0) continue;
            if (runs_.size() > rowStart && x - runs_.back().end <= kRunJoinGap)
                runs_.back().end = x + 1;
            else
                runs_.push_back({x, x + 1});
        }
    }
    rowRuns_.push_back(static_cast<int>(runs_.size()));
}

std::uint32_t ModulationOf(std::uint32_t color) {
    const std::uint32_t a = color >> 24;
    return (Scale(color, a) & 0x00FFFFFFu) | (a << 24);
}

void BlendUpright(const PixelBuffer& target, const PixelRect& clip, const BlendPicture& picture,
                  const UprightCopy& copy) {
    if (copy.modulation >> 24 == 0 || !Inside(copy.source, picture.width(), picture.height())) return;
    if (copy.target.width <= 0 || copy.target.height <= 0) return;
    const PixelRect drawn = Intersect(Intersect(copy.target, clip), {0, 0, target.width, target.height});
    if (drawn.width <= 0) return;
    // Reused from draw to draw: a frame makes hundreds of copies.
    thread_local AxisSamples columns, rows;
    thread_local std::vector<Range> ranges;
    SampleAxis(copy.source.width, copy.target.width, drawn.x - copy.target.x, drawn.width, copy.sampling, columns);
    SampleAxis(copy.source.height, copy.target.height, drawn.y - copy.target.y, drawn.height, copy.sampling, rows);
    thread_local std::vector<int> sourceColumns[2];
    for (int side = 0; side < 2; ++side) {
        const std::vector<int>& offsets = side == 0 ? columns.near : columns.far;
        sourceColumns[side].resize(offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i)
            sourceColumns[side][i] =
                copy.mirrorX ? copy.source.x + copy.source.width - 1 - offsets[i] : copy.source.x + offsets[i];
    }
    // Each target pixel of a row samples the next source pixel: the row is blended as it is.
    const bool unscaledColumns = copy.source.width == copy.target.width && !copy.mirrorX;
    thread_local std::vector<std::uint32_t> line;
    thread_local SampledRow sampledRows[2];
    for (SampledRow& kept : sampledRows) {
        kept.row = -1;
        kept.pixels.resize(static_cast<std::size_t>(drawn.width));
    }
    const int* nearColumn = sourceColumns[0].data();
    const int* farColumn = sourceColumns[1].data();
    const std::uint32_t* weights = columns.weight.data();
    // Source row `row` sampled across at least the target columns [begin, end), in a kept slot
    // that does not hold `keep` (the other source row the target row reads).
    auto sampledAcross = [&](int row, int begin, int end, int keep) -> const std::uint32_t* {
        SampledRow* slot = nullptr;
        for (SampledRow& kept : sampledRows)
            if (kept.row == row) slot = &kept;
        if (!slot) {
            slot = sampledRows[0].row == keep ? &sampledRows[1] : &sampledRows[0];
            slot->row = row;
            slot->begin = slot->end = begin;
        }
        const std::uint32_t* pixels = picture.Row(row);
        std::uint32_t* out = slot->pixels.data();
        // The columns held stay one span: what they lack on either side is sampled.
        if (begin < slot->begin) SampleAcross(out, pixels, nearColumn, farColumn, weights, begin, slot->begin);
        if (end > slot->end) SampleAcross(out, pixels, nearColumn, farColumn, weights, slot->end, end);
        slot->begin = std::min(slot->begin, begin);
        slot->end = std::max(slot->end, end);
        return out;
    };
    for (int i = 0; i < drawn.height; ++i) {
        auto sourceRow = [&copy](int offset) {
            return copy.mirrorY ? copy.source.y + copy.source.height - 1 - offset : copy.source.y + offset;
        };
        const int nearRow = sourceRow(rows.near[i]), farRow = sourceRow(rows.far[i]);
        const std::uint32_t rowWeight = rows.weight[i];
        ranges.clear();
        AddRunColumns(picture, nearRow, copy, columns, ranges);
        if (farRow != nearRow) {
            AddRunColumns(picture, farRow, copy, columns, ranges);
            // Runs of the two rows overlap; each pixel is to be drawn once.
            std::sort(ranges.begin(), ranges.end(), [](Range a, Range b) { return a.begin < b.begin; });
            std::size_t kept = 0;
            for (const Range& r : ranges) {
                if (kept > 0 && r.begin <= ranges[kept - 1].end)
                    ranges[kept - 1].end = std::max(ranges[kept - 1].end, r.end);
                else
                    ranges[kept++] = r;
            }
            ranges.resize(kept);
        }
        if (ranges.empty()) continue;
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(drawn.y + i) * target.stride +
                             static_cast<std::ptrdiff_t>(drawn.x);
        const std::uint32_t* nearPixels = picture.Row(nearRow);
        const std::uint32_t* farPixels = picture.Row(farRow);
        // A weight of 0 takes the nearer row as it is.
        const bool twoRows = copy.sampling == Sampling::Linear && farRow != nearRow && rowWeight != 0;
        int begin = ranges.front().begin, end = ranges.front().end;
        for (const Range& r : ranges) begin = std::min(begin, r.begin), end = std::max(end, r.end);
        if (line.size() < static_cast<std::size_t>(end - begin)) line.resize(static_cast<std::size_t>(end - begin));
        std::uint32_t* sampled = line.data();
        if (unscaledColumns) {
            for (const Range& r : ranges) {
                const int count = r.end - r.begin;
                const std::uint32_t* upper = nearPixels + nearColumn[r.begin];
                if (!twoRows) {
                    BlendPixels(out + r.begin, upper, count, copy.modulation);
                    continue;
                }
                LerpLine(sampled, upper, farPixels + nearColumn[r.begin], count, rowWeight);
                BlendPixels(out + r.begin, sampled, count, copy.modulation);
            }
            continue;
        }
        if (copy.sampling == Sampling::Nearest) {
            for (const Range& r : ranges) {
                for (int k = r.begin; k < r.end; ++k) sampled[k - r.begin] = nearPixels[nearColumn[k]];
                BlendPixels(out + r.begin, sampled, r.end - r.begin, copy.modulation);
            }
            continue;
        }
        const std::uint32_t* upper = sampledAcross(nearRow, begin, end, twoRows ? farRow : -1);
        const std::uint32_t* lower = twoRows ? sampledAcross(farRow, begin, end, nearRow) : nullptr;
        for (const Range& r : ranges) {
            const int count = r.end - r.begin;
            if (!lower) {
                BlendPixels(out + r.begin, upper + r.begin, count, copy.modulation);
                continue;
            }
            LerpLine(sampled, upper + r.begin, lower + r.begin, count, rowWeight);
            BlendPixels(out + r.begin, sampled, count, copy.modulation);
        }
    }
}

void BlendTurned(const PixelBuffer& target, const PixelRect& clip, const BlendPicture& picture,
                 const TurnedCopy& copy) {
    if (copy.modulation >> 24 == 0 || !Inside(copy.source, picture.width(), picture.height())) return;
    const double det =
        static_cast<double>(copy.across.x) * copy.down.y - static_cast<double>(copy.across.y) * copy.down.x;
    if (std::abs(det) < 1e-6) return;
    const Vector2 o = copy.origin, a = copy.across, d = copy.down;
    const float xs[4] = {o.x, o.x + a.x, o.x + d.x, o.x + a.x + d.x};
    const float ys[4] = {o.y, o.y + a.y, o.y + d.y, o.y + a.y + d.y};
    const int left = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int top = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    const PixelRect drawn =
        Intersect(Intersect({left, top, right - left, bottom - top}, clip), {0, 0, target.width, target.height});
    if (drawn.width <= 0) return;
    // Source pixels (u across, v down) as linear functions of the target pixel's centre.
    const double sw = copy.source.width, sh = copy.source.height;
    const double uPerX = d.y / det * sw, uPerY = -d.x / det * sw;
    const double vPerX = -a.y / det * sh, vPerY = a.x / det * sh;
    constexpr double kOne = 65536.0;
    const auto uStep = static_cast<std::int32_t>(std::lround(uPerX * kOne));
    const auto vStep = static_cast<std::int32_t>(std::lround(vPerX * kOne));
    thread_local std::vector<std::uint32_t> line;
    const std::uint32_t* corner = picture.Row(copy.source.y) + copy.source.x;
    for (int y = drawn.y; y < drawn.y + drawn.height; ++y) {
        const double qy = y + 0.5 - o.y;
        // Where along the row both u and v are inside, with a pixel to spare for rounding; the
        // test at each pixel decides.
        double from = drawn.x, to = drawn.x + drawn.width;
        // Keeps the x where at0 + perX * x lies in [0, size).
        auto narrow = [&from, &to](double at0, double perX, double size) {
            if (std::abs(perX) < 1e-12) {
                if (at0 < 0 || at0 >= size) to = from;
                return;
            }
            double x0 = -at0 / perX, x1 = (size - at0) / perX;
            if (x0 > x1) std::swap(x0, x1);
            from = std::max(from, std::floor(x0) - 1);
            to = std::min(to, std::ceil(x1) + 1);
        };
        const double u0 = uPerY * qy + uPerX * (0.5 - o.x), v0 = vPerY * qy + vPerX * (0.5 - o.x);
        narrow(u0, uPerX, sw);
        narrow(v0, vPerX, sh);
        if (to <= from) continue;
        // Only the columns the runs of the source rows this row crosses cover can show.
        const double vFrom = v0 + vPerX * from, vTo = v0 + vPerX * to;
        const int rowFirst = std::max(0, static_cast<int>(std::floor(std::min(vFrom, vTo))) - 1);
        const int rowEnd = std::min(copy.source.height, static_cast<int>(std::ceil(std::max(vFrom, vTo))) + 1);
        int columnBegin = copy.source.width, columnEnd = 0;
        for (int row = rowFirst; row < rowEnd; ++row) {
            const BlendPicture::Run* begin = picture.RunsBegin(copy.source.y + row);
            const BlendPicture::Run* end = picture.RunsEnd(copy.source.y + row);
            if (begin == end) continue;
            columnBegin = std::min(columnBegin, begin->begin - copy.source.x);
            columnEnd = std::max(columnEnd, (end - 1)->end - copy.source.x);
        }
        columnBegin = std::max(columnBegin, 0);
        columnEnd = std::min(columnEnd, copy.source.width);
        if (columnEnd <= columnBegin) continue;
        narrow(u0 - columnBegin, uPerX, columnEnd - columnBegin);
        if (to <= from) continue;
        const int first = static_cast<int>(from), end = static_cast<int>(to);
        auto u = static_cast<std::int32_t>(std::lround((u0 + uPerX * first) * kOne));
        auto v = static_cast<std::int32_t>(std::lround((v0 + vPerX * first) * kOne));
        if (line.size() < static_cast<std::size_t>(end - first)) line.resize(static_cast<std::size_t>(end - first));
        std::uint32_t* sampled = line.data();
        for (int x = first; x < end; ++x, u += uStep, v += vStep) {
            const int su = u >> 16, sv = v >> 16;
            const bool inside = static_cast<unsigned>(su) < static_cast<unsigned>(copy.source.width) &&
                                static_cast<unsigned>(sv) < static_cast<unsigned>(copy.source.height);
            sampled[x - first] = inside ? corner[static_cast<std::ptrdiff_t>(sv) * picture.width() + su] : 0;
        }
        BlendPixels(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + first, sampled, end - first,
                    copy.modulation);
    }
}

namespace {

// The row of `count` pixels at `out` with the premultiplied colour blended over it.
void BlendColorRow(std::uint32_t* out, int count, std::uint32_t premultiplied) {
    const std::uint32_t rest = 255 - (premultiplied >> 24);
    if (rest == 0) {
        std::fill(out, out + count, premultiplied);
        return;
    }
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), s = _mm_set1_epi32(static_cast<int>(premultiplied));
    const __m128i rest16 = _mm_set1_epi16(static_cast<short>(rest));
    for (; k + 4 <= count; k += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const __m128i low = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest16));
        const __m128i high = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_add_epi8(s, _mm_packus_epi16(low, high)));
    }
#endif
    for (; k < count; ++k) out[k] = Over(premultiplied, out[k]);
}

}  // namespace

void BlendRectangle(const PixelBuffer& target, const PixelRect& clip, const PixelRect& rect, std::uint32_t color) {
    if (color >> 24 == 0) return;
    const PixelRect drawn = Intersect(Intersect(rect, clip), {0, 0, target.width, target.height});
    const std::uint32_t premultiplied = ModulationOf(color);
    for (int y = drawn.y; y < drawn.y + drawn.height; ++y)
        BlendColorRow(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + drawn.x, drawn.width,
                      premultiplied);
}

void BlendConvexPolygon(const PixelBuffer& target, const PixelRect& clip, const std::vector<Vector2>& outline,
                        std::uint32_t color) {
    if (outline.size() < 3 || color >> 24 == 0) return;
    float top = outline[0].y, bottom = top;
    for (const Vector2& p : outline) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    const PixelRect area = Intersect(clip, {0, 0, target.width, target.height});
    // Rows whose centres lie in [top, bottom).
    const int firstRow = std::max(area.y, static_cast<int>(std::ceil(top - 0.5f)));
    const int endRow = std::min(area.y + area.height, static_cast<int>(std::ceil(bottom - 0.5f)));
    const std::uint32_t premultiplied = ModulationOf(color);
    for (int y = firstRow; y < endRow; ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        float left = 0, right = 0;
        bool crossed = false;
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
            // Each edge counts from its upper end up to, not including, its lower end.
            if ((a.y <= centre) == (b.y <= centre)) continue;
            const float x = a.x + (centre - a.y) / (b.y - a.y) * (b.x - a.x);
            left = crossed ? std::min(left, x) : x;
            right = crossed ? std::max(right, x) : x;
            crossed = true;
        }
        if (!crossed) continue;
        // Columns whose centres lie in [left, right).
        const int from = std::max(area.x, static_cast<int>(std::ceil(left - 0.5f)));
        const int to = std::min(area.x + area.width, static_cast<int>(std::ceil(right - 0.5f)));
        if (to <= from) continue;
        BlendColorRow(target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride + from, to - from, premultiplied);
    }
}

}  // namespace engine
