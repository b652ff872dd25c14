// The desktop build's painter: the platform's own (SoftPainter.h), with the system's fonts and
// vector pictures rasterised as they load: at `pictureScale` times the size they declare, the
// scale of the engine's screen that the target shows (at 1, the pixels the browser build ships
// packed). With a prefetch (of the same scale), pictures it made ahead are taken from it.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/paint/SoftPainter.h"

namespace engine::sdl {

class PicturePrefetch;

std::unique_ptr<SoftPainter> MakeDesktopPainter(std::filesystem::path assetsDir, double pictureScale = 1,
                                                PicturePrefetch* prefetch = nullptr);

}  // namespace engine::sdl
