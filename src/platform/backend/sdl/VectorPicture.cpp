/*
 * Reads an SVG file's bytes and declared size, has SDL_image draw it at that size times the scale,
 * then converts the surface and copies it into a picture that owns its pixels.
 */
#include "platform/backend/sdl/VectorPicture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include "platform/paint/PictureSize.h"

namespace engine::sdl {

Result<RasterPicture> RasteriseSvg(const std::filesystem::path& svg, double scale) {
    auto read = ReadPictureFile(svg, SvgDeclaredSize);
    if (!read) return Error{read.error()};
    const std::string& bytes = read->bytes;
    const PictureSize& declared = read->size;
    // The stream only views `bytes`, so `read` has to outlive the drawing.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return Error{svg.string() + ": cannot read the picture: " + SDL_GetError()};
    // The painter's rounding for a picture drawn at its full size.
    const int width = std::max(1, static_cast<int>(std::ceil(declared.width * scale - 1e-6)));
    // The 1e-6 absorbs floating-point excess: 100 at scale 1.1 gives 110.00000000000001, which
    // would otherwise round up to 111.
    const int height = std::max(1, static_cast<int>(std::ceil(declared.height * scale - 1e-6)));
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(source, width, height);
    SDL_RWclose(source);
    if (!drawn) return Error{svg.string() + ": cannot rasterise the picture: " + IMG_GetError()};
    // RGBA32 means R, G, B, A byte order in memory, whatever the machine's endianness.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return Error{svg.string() + ": cannot rasterise the picture: " + SDL_GetError()};
    RasterPicture picture{rgba->w, rgba->h, std::vector<std::uint32_t>(static_cast<std::size_t>(rgba->w) * rgba->h)};
    SDL_LockSurface(rgba);
    // Row by row, since a surface's pitch may exceed width * 4 while the picture's rows have no
    // padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(picture.pixels.data() + static_cast<std::size_t>(y) * rgba->w,
                    static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return picture;
}

}  // namespace engine::sdl
