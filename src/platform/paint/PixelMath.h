// Arithmetic on four-byte pixels (alpha in the top byte, premultiplied where it says so), two
// channels at a time in the halves of a 32-bit word: what the blitter and the rasteriser share.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::pixel {

// round(x / 255) in each of the two 16-bit lanes of `v`, for lanes up to 255 * 255; the result
// back in 0x00ff00ff form.
inline std::uint32_t Div255Lanes(std::uint32_t v) {
    v += 0x00800080u;
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Every channel times `f` / 255, rounded.
inline std::uint32_t Scale(std::uint32_t p, std::uint32_t f) {
    return Div255Lanes((p & 0x00FF00FFu) * f) | (Div255Lanes(((p >> 8) & 0x00FF00FFu) * f) << 8);
}

// Each channel times the same channel of `m` / 255, rounded.
inline std::uint32_t Modulate(std::uint32_t p, std::uint32_t m) {
    const std::uint32_t rb = ((p & 0xFFu) * (m & 0xFFu)) | ((((p >> 16) & 0xFFu) * ((m >> 16) & 0xFFu)) << 16);
    const std::uint32_t ag =
        (((p >> 8) & 0xFFu) * ((m >> 8) & 0xFFu)) | ((((p >> 24) & 0xFFu) * ((m >> 24) & 0xFFu)) << 16);
    return Div255Lanes(rb) | (Div255Lanes(ag) << 8);
}

// A premultiplied pixel over another. The colours stay within their alpha, so no channel carries
// into the next.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    return a == 255 ? s : s + Scale(d, 255 - a);
}

// `a` to `b` by `w` / 256.
inline std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    const std::uint32_t rb = ((((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu);
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u);
    return rb | ag;
}

#if defined(__SSE2__)
// round(x / 255) in each 16-bit lane, for lanes up to 255 * 255: the same as Div255Lanes.
inline __m128i Div255(__m128i v) {
    v = _mm_add_epi16(v, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}
#endif

}  // namespace engine::pixel
