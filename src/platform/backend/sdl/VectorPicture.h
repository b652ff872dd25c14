// Vector pictures (SVG) rasterised by the desktop build's rasteriser: at run time for the desktop
// painter, and into PNG files for the build that draws without SDL (see PicturePack.h), so both
// builds show the same pixels.
#pragma once

#include <filesystem>

#include "platform/engine/Result.h"
#include "platform/paint/SoftPainter.h"

namespace engine::sdl {

// The picture at the size its file declares, after checking that size; the error names the file
// and the reason.
Result<RasterPicture> RasteriseSvg(const std::filesystem::path& svg);

}  // namespace engine::sdl
