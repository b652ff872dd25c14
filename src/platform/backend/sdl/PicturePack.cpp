#include "platform/backend/sdl/PicturePack.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <system_error>

#include "platform/engine/RegularFile.h"
#include "platform/paint/PictureSize.h"

namespace engine::sdl {

namespace fs = std::filesystem;

Status RasterisePicture(const fs::path& svg, const fs::path& png) {
    constexpr std::size_t kMaxPictureFileBytes = 64 * 1024 * 1024;
    auto bytes = ReadRegularFile(svg, kMaxPictureFileBytes);
    if (!bytes) return Error{svg.string() + ": cannot read the picture: " + bytes.error()};
    auto declared = SvgDeclaredSize(*bytes);
    if (!declared) return Error{svg.string() + ": cannot read the picture: " + declared.error()};
    if (Status fits = CheckPictureSize(*declared); !fits) return Error{svg.string() + ": refused: it " + fits.error()};
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!source) return Error{svg.string() + ": cannot read the picture: " + SDL_GetError()};
    // The painter's rounding for a picture drawn at its full size.
    const int width = std::max(1, static_cast<int>(std::ceil(declared->width)));
    const int height = std::max(1, static_cast<int>(std::ceil(declared->height)));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(source, width, height);
    SDL_RWclose(source);
    if (!surface) return Error{svg.string() + ": cannot rasterise the picture: " + IMG_GetError()};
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
    for (auto it = fs::recursive_directory_iterator(assets, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path relative = fs::relative(it->path(), assets);
        fs::path target = out / relative;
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
