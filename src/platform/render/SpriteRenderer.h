// SpriteRenderer: a picture on the stage, a flat rectangle in the object's XY plane drawn through
// the stage camera.
#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

// The rectangle is centred on the object and spans `size` world units before the transform's
// rotation and scale. Stage drawing is back to front by `order`, then by depth from the camera
// (farther first); ties keep scene order.
class SpriteRenderer final : public Renderer {
    PELLA_COMPONENT(SpriteRenderer, Renderer)

public:
    // A resource path such as "sprites/door"; a PNG or SVG file of that name under the assets
    // folder. Empty draws a plain rectangle in `color`.
    std::string sprite;
    // Multiplies the picture's own colours.
    Color color{};
    Vector2 size{1, 1};
    int order = 0;
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
