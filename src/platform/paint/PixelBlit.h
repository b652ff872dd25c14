// Copies of pictures drawn straight into four-byte pixels: scaled, mirrored or turned, tinted and
// blended over what is there. A general-purpose software blitter does this at several times the
// cost; these work on premultiplied pictures that know where their transparent pixels are.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/paint/PixelRect.h"

namespace engine {

// Pixels are four bytes with alpha in the top one and the colours in the other three, in any
// order: a picture and the target it is drawn into must agree on it. A target's alpha is blended
// as its colours are (what a software renderer does to an offscreen picture with alpha).
struct PixelBuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // pixels from the start of one row to the next
};

// A picture with its colours multiplied by its alpha, so blending it is one multiplication per
// channel, and with each row's runs of pixels that are not fully transparent, so the empty parts
// of a picture (most of a layered outfit's) cost nothing to draw.
class BlendPicture {
public:
    struct Run {
        int begin = 0, end = 0;  // columns
    };

    BlendPicture() = default;
    // `straight`: the pixels with unmultiplied alpha, `stride` pixels from one row to the next.
    BlendPicture(const std::uint32_t* straight, int width, int height, int stride);
    // From pixels whose colours are multiplied by their alpha already (what drawing over
    // transparent pixels makes), `width` pixels from one row to the next.
    static BlendPicture FromPremultiplied(std::vector<std::uint32_t> premultiplied, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const Run* RunsBegin(int y) const { return runs_.data() + rowRuns_[y]; }
    const Run* RunsEnd(int y) const { return runs_.data() + rowRuns_[y + 1]; }

private:
    void FindRuns();  // from pixels_

    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::vector<Run> runs_;
    std::vector<int> rowRuns_;  // where each row's runs start in runs_, and one past the last
};

// Every channel, alpha too, multiplied by the same channel of `color` (straight alpha, in the
// pixel layout) over 255, as a software renderer applies a colour and alpha modulation.
std::uint32_t ModulationOf(std::uint32_t color);
constexpr std::uint32_t kNoModulation = 0xFFFFFFFF;

// `count` premultiplied pixels blended over `out`, each channel multiplied by the same channel of
// `modulation` first unless it is kNoModulation.
void BlendPixels(std::uint32_t* out, const std::uint32_t* pixels, int count, std::uint32_t modulation);

// `count` smooth samples of the picture along a line, clamped to its edges: from (u, v), in 1/256
// of its pixels less half a pixel (0: the first pixel's centre), each the next by (du, dv) added.
void SampleAlong(const BlendPicture& picture, float u, float v, float du, float dv, int count, std::uint32_t* out);

enum class Sampling { Nearest, Linear };

// Part of a picture copied onto an upright rectangle. Each target pixel samples the picture at
// the point its centre falls on in the whole copy, so a copy cut short by the clip draws the
// same pixels the whole copy draws there.
struct UprightCopy {
    PixelRect source;  // inside the picture
    PixelRect target;  // may reach past the clip and the buffer
    bool mirrorX = false, mirrorY = false;
    std::uint32_t modulation = kNoModulation;  // from ModulationOf
    Sampling sampling = Sampling::Nearest;
};
void BlendUpright(const PixelBuffer& target, const PixelRect& clip, const BlendPicture& picture,
                  const UprightCopy& copy);

// Part of a picture copied onto a parallelogram (a turned, maybe mirrored rectangle), nearest
// sampled: the target pixels whose centres fall inside it.
struct TurnedCopy {
    PixelRect source;  // inside the picture
    // Target pixels: where the source's top left corner lands, and where its top and left edges
    // run to from there.
    Vector2 origin, across, down;
    std::uint32_t modulation = kNoModulation;
};
void BlendTurned(const PixelBuffer& target, const PixelRect& clip, const BlendPicture& picture, const TurnedCopy& copy);

// A rectangle of one colour (straight alpha) blended over what is there.
void BlendRectangle(const PixelBuffer& target, const PixelRect& clip, const PixelRect& rect, std::uint32_t color);

// A convex polygon (its corners in order, either way round) filled with one colour (straight
// alpha): the target pixels whose centres fall inside it, blended over what is there.
void BlendConvexPolygon(const PixelBuffer& target, const PixelRect& clip, const std::vector<Vector2>& outline,
                        std::uint32_t color);

}  // namespace engine
