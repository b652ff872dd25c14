// Vector pictures (SVG) rasterised by the desktop build's rasteriser: at run time for the desktop
// painter, and into PNG files for the build that draws without SDL (see PicturePack.h), so both
// builds show the same pixels.
#pragma once

#include <filesystem>

#include "platform/engine/Result.h"
#include "platform/paint/SoftPainter.h"

namespace engine::sdl {

// The picture at the size its file declares times `scale` (a window smaller than the engine's
// screen draws its pictures from pictures as small, one pixel for one), after checking the declared
// size; the error names the file and the reason.
Result<RasterPicture> RasteriseSvg(const std::filesystem::path& svg, double scale = 1);

}  // namespace engine::sdl
