// Pictures read back from PNG files, and how far two of them differ: for screenshot comparisons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/engine/Result.h"

namespace engine::sdl {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel: r, g, b, a
};

// Reads a PNG (or any picture SDL_image reads); the error names the file.
Result<RgbaImage> LoadPicture(const std::filesystem::path& file);

struct PictureDifference {
    bool sameSize = false;
    double meanChannelDifference = 0;  // 0..255, over every channel of every pixel
    double differingPixelShare = 0;    // pixels with a channel off by more than the threshold
};

PictureDifference ComparePictures(const RgbaImage& a, const RgbaImage& b, int channelThreshold);

}  // namespace engine::sdl
