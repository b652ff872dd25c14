/*
 * Loads pictures into tightly packed RGBA bytes and measures how far two of them differ.
 * ComparePictures adds up the differences tile by tile in one pass over the pixels, then derives
 * both the worst tiles and the whole picture's figures from those sums.
 */
#include "platform/backend/sdl/PngImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine::sdl {

Result<RgbaImage> LoadPicture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return Error{file.string() + ": cannot be read as a picture (" + SDL_GetError() + ")"};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Error{file.string() + ": cannot be converted (" + SDL_GetError() + ")"};
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while image.pixels
    // has no padding between rows.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

PictureDifference ComparePictures(const RgbaImage& a, const RgbaImage& b, int channelThreshold, int tileSize) {
    PictureDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
                 a.pixels.size() == static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 4;
    // With different sizes, no pixels or a tile size below 1, the differences stay 0. Callers must
    // therefore check sameSize before reading zeros as a match.
    if (!d.sameSize || a.pixels.empty() || tileSize < 1) return d;
    // Rounds up so that a partial tile at the edge counts: 100 pixels in tiles of 32 give (100 +
    // 31) / 32 = 4 tiles, the last 4 pixels wide. Every tile thus holds at least one pixel, and
    // the divisions in `area` never meet a zero.
    const int tilesAcross = (a.width + tileSize - 1) / tileSize;
    const int tilesDown = (a.height + tileSize - 1) / tileSize;
    struct Sums {
        double total = 0;
        std::size_t differing = 0;
        std::size_t pixels = 0;
    };
    std::vector<Sums> tiles(static_cast<std::size_t>(tilesAcross) * static_cast<std::size_t>(tilesDown));
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + x) * 4;
            Sums& tile = tiles[static_cast<std::size_t>(y / tileSize) * tilesAcross + x / tileSize];
            bool off = false;
            for (std::size_t c = 0; c < 4; ++c) {
                const int diff = std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
                tile.total += diff;
                // A pixel counts once however many channels are off, and a difference equal to the
                // threshold does not count.
                off = off || diff > channelThreshold;
            }
            tile.differing += off ? 1 : 0;
            ++tile.pixels;
        }
    }
    auto area = [](const Sums& s) {
        return AreaDifference{s.total / static_cast<double>(s.pixels * 4),
                              static_cast<double>(s.differing) / static_cast<double>(s.pixels)};
    };
    Sums whole;
    for (std::size_t t = 0; t < tiles.size(); ++t) {
        const Sums& sums = tiles[t];
        // The whole is built from raw sums, not from the tiles' averages, which would give small
        // edge tiles too much weight.
        whole.total += sums.total;
        whole.differing += sums.differing;
        whole.pixels += sums.pixels;
        // Turns the tile's index back into pixels: with 4 tiles of 32 across, tile 6 is column 2,
        // row 1, so left is 64 and top is 32. The strict comparisons below keep the first tile on
        // a tie, and identical pictures keep the default tile at 0, 0.
        const TileDifference tile{static_cast<int>(t % tilesAcross) * tileSize,
                                  static_cast<int>(t / tilesAcross) * tileSize, area(sums)};
        if (tile.difference.meanChannelDifference > d.largestMeanTile.difference.meanChannelDifference)
            d.largestMeanTile = tile;
        if (tile.difference.differingPixelShare > d.mostDifferingTile.difference.differingPixelShare)
            d.mostDifferingTile = tile;
    }
    d.whole = area(whole);
    return d;
}

}  // namespace engine::sdl
