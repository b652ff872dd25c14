// The size a picture file says it has, read from its header before anything is decoded or
// rasterised, so that a picture declaring an absurd size is refused instead of allocated.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Result.h"

namespace engine {

struct PictureSize {
    double width = 0;
    double height = 0;
};

// The largest picture the game draws, each side and in all: a full-screen picture on a large
// display, with room for stages a few screens wide.
inline constexpr double kMaxPictureSide = 16384;
inline constexpr double kMaxPicturePixels = 32.0 * 1024 * 1024;

// From a PNG's header: the pixel size of the image.
Result<PictureSize> PngDeclaredSize(std::string_view bytes);
// From an SVG's root element: width and height (in pixels, or in the absolute units an SVG may
// use), or else the width and height of its viewBox.
Result<PictureSize> SvgDeclaredSize(std::string_view text);

// Refuses a size beyond kMaxPictureSide or kMaxPicturePixels, or an empty one, saying so.
Status CheckPictureSize(const PictureSize& size);

// A picture file's bytes, read whole, and the size its header declares (`declared`: one of the
// above), checked before anything decodes it: a decoder allocates whatever the header asks for.
// The error names the file and the reason.
struct CheckedPictureFile {
    std::string bytes;
    PictureSize size;
};
Result<CheckedPictureFile> ReadPictureFile(const std::filesystem::path& file,
                                           Result<PictureSize> (*declared)(std::string_view));

}  // namespace engine
