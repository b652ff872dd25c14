// A rectangle of whole output pixels: what the painter draws and reports it drew.
#pragma once

namespace engine {

// Output pixels, origin at the top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace engine
