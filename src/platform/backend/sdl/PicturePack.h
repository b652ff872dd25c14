// The game's data made ready for a build that draws without SDL (the browser's): the same files,
// with every vector picture rasterised by this build's own rasteriser, at the size it declares
// (the largest the painter ever draws it from), into a PNG beside where it was. Pictures then look
// the same in both builds, and the other build decodes PNG files only.
#pragma once

#include <filesystem>

#include "platform/engine/Result.h"

namespace engine::sdl {

// Rasterises one SVG file into a PNG file; the error names the file and the reason.
Status RasterisePicture(const std::filesystem::path& svg, const std::filesystem::path& png);

// Copies the assets folder into `out` (made if needed, files there replaced), each .svg written as
// the .png of the same name instead. Returns how many pictures were rasterised.
Result<int> PackAssets(const std::filesystem::path& assets, const std::filesystem::path& out);

}  // namespace engine::sdl
