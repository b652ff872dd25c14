// The painter's pixels written as a PNG file.
#pragma once

#include <filesystem>

#include "platform/engine/Result.h"
#include "platform/paint/PixelBlit.h"

namespace engine {

// Writes the pixels (red, green, blue, alpha in memory order) as an opaque PNG, replacing a file
// that is there. The error names the file.
Status SavePixelsAsPng(const PixelBuffer& pixels, const std::filesystem::path& file);

}  // namespace engine
