// The desktop build's painter: the platform's own (SoftPainter.h), with the system's fonts and
// vector pictures rasterised as they load, the same pixels the browser build ships packed.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/paint/SoftPainter.h"

namespace engine::sdl {

std::unique_ptr<SoftPainter> MakeDesktopPainter(std::filesystem::path assetsDir);

}  // namespace engine::sdl
