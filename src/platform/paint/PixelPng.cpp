/*
 * Encodes a pixel buffer as a PNG wholly in memory and only then opens the file, so a failed
 * encoding leaves a picture already there untouched.
 */
#include "platform/paint/PixelPng.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

namespace {
// The encoder hands over its output through this callback; `context` is the vector given to it,
// and each piece goes on the end, so call order is file order.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size);
}
}  // namespace

Status SavePixelsAsPng(const PixelBuffer& pixels, const std::filesystem::path& file) {
    // Opaque: what a screen shows has no transparency, whatever the alpha the painter left.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) *
                                   3);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            // Rows are read by `stride` but packed without gaps: with width 3 and stride 4, pixel
            // (1, 2) comes from index 9 and goes to byte 21.
            const std::uint32_t p = pixels.pixels[static_cast<std::ptrdiff_t>(y) * pixels.stride + x];
            unsigned char* out = rgb.data() + (static_cast<std::size_t>(y) * pixels.width + x) * 3;
            // Red is the lowest byte: 0xFF332211 is written as 0x11, 0x22, 0x33.
            out[0] = static_cast<unsigned char>(p);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p >> 16);
        }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(Append, &png, pixels.width, pixels.height, 3, rgb.data(), pixels.width * 3))
        return Error{file.string() + ": cannot write the picture: it could not be encoded"};
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return Error{file.string() + ": cannot write the picture: " + std::strerror(errno)};
    const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Closing flushes what is still buffered, so a write can fail only here; it runs after a short
    // write too, so the handle is released.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) return Error{file.string() + ": cannot write the picture: " + std::strerror(errno)};
    return {};
}

}  // namespace engine
