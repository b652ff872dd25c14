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

// How far one part of the pictures differs.
struct AreaDifference {
    double meanChannelDifference = 0;  // 0..255, over every channel of every pixel
    double differingPixelShare = 0;    // pixels with a channel off by more than the threshold
};

// A square tile of the picture: its top-left pixel, and how far it differs.
struct TileDifference {
    int left = 0;
    int top = 0;
    AreaDifference difference;
};

struct PictureDifference {
    bool sameSize = false;
    AreaDifference whole;
    // The picture cut into tiles (smaller along the right and bottom edges where the size is not a
    // multiple): the tile with the largest mean difference and the one with the largest share of
    // differing pixels. A missing button or label is a small part of the whole picture but most
    // of the tiles it covered.
    TileDifference largestMeanTile;
    TileDifference mostDifferingTile;
};

PictureDifference ComparePictures(const RgbaImage& a, const RgbaImage& b, int channelThreshold, int tileSize = 32);

}  // namespace engine::sdl
