/*
 * Walks an assets folder and mirrors it into an output folder, copying plain files and sending
 * each .svg through RasterisePicture to become a PNG. The first failure ends the run with an error
 * naming the path, and what was written before it stays in place.
 */
#include "platform/backend/sdl/PicturePack.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

#include "platform/backend/sdl/VectorPicture.h"

namespace engine::sdl {

namespace fs = std::filesystem;

Status RasterisePicture(const fs::path& svg, const fs::path& png) {
    auto picture = RasteriseSvg(svg);
    if (!picture) return Error{picture.error()};
    // The surface borrows the picture's pixels without copying them, so `picture` must outlive it.
    // A row is width * 4 bytes, with no padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture->pixels.data(), picture->width, picture->height,
                                                              32, picture->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Error{svg.string() + ": cannot hold the picture: " + SDL_GetError()};
    const int saved = IMG_SavePNG(surface, png.c_str());
    SDL_FreeSurface(surface);
    if (saved != 0) return Error{png.string() + ": cannot write the picture: " + IMG_GetError()};
    return {};
}

Result<int> PackAssets(const fs::path& assets, const fs::path& out) {
    std::error_code error;
    if (!fs::is_directory(assets, error)) return Error{assets.string() + ": not a folder"};
    fs::create_directories(out, error);
    if (error) return Error{out.string() + ": cannot be made: " + error.message()};
    int rasterised = 0;
    // A failed step of the walk sets `error`, which ends the loop; the check after the loop then
    // tells a broken walk from a finished one.
    for (auto it = fs::recursive_directory_iterator(assets, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path relative = fs::relative(it->path(), assets);
        fs::path target = out / relative;
        // Folders are made as they are met, before the files inside them, so a target's parent
        // exists when it is written.
        if (it->is_directory()) {
            fs::create_directories(target, error);
            if (error) return Error{target.string() + ": cannot be made: " + error.message()};
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (it->path().extension() == ".svg") {
            target.replace_extension(".png");
            if (Status made = RasterisePicture(it->path(), target); !made) return Error{made.error()};
            ++rasterised;
        } else {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
            if (error) return Error{target.string() + ": cannot be written: " + error.message()};
        }
    }
    if (error) return Error{assets.string() + ": cannot be read: " + error.message()};
    return rasterised;
}

}  // namespace engine::sdl
