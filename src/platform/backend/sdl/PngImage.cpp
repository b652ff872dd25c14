/*
 * Decodes a picture into tightly packed RGBA bytes, and measures how far two such pictures lie
 * apart, byte by byte and pixel by pixel.
 */
#include "platform/backend/sdl/PngImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace engine::sdl {

Result<RgbaImage> LoadPicture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return Error{file.string() + ": cannot be read as a picture (" + SDL_GetError() + ")"};
    // RGBA32 means r, g, b, a in memory on either byte order, which is the order RgbaImage
    // promises.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Error{file.string() + ": cannot be converted (" + SDL_GetError() + ")"};
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // SDL may pad its rows, so each is copied from its pitch offset to a place without padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w) * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

PictureDifference ComparePictures(const RgbaImage& a, const RgbaImage& b, int channelThreshold) {
    PictureDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
    // Both figures stay 0 here, so a caller must look at sameSize before reading them as a match.
    if (!d.sameSize || a.pixels.empty()) return d;
    double total = 0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        bool off = false;
        for (std::size_t c = 0; c < 4; ++c) {
            int diff = std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
            total += diff;
            off = off || diff > channelThreshold;
        }
        if (off) ++differing;
    }
    // Two pixels with a single channel off by 8 give 8 / 8 = 1 here, and a share of 1 / 2 below
    // when the threshold is under 8.
    d.meanChannelDifference = total / static_cast<double>(a.pixels.size());
    d.differingPixelShare = static_cast<double>(differing) / static_cast<double>(a.pixels.size() / 4);
    return d;
}

}  // namespace engine::sdl
