// ShapeRenderer: a flat filled shape on the stage (box, ellipse or rounded rectangle) in the
// object's XY plane, drawn through the stage camera. Used for blocking out scenes and for effects
// that need no picture.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"
#include "platform/render/Renderer.h"

namespace engine {

enum class ShapeKind { Box, Ellipse, RoundedRectangle };

template <>
struct EnumNames<ShapeKind> {
    static constexpr std::pair<ShapeKind, const char*> kValues[] = {
        {ShapeKind::Box, "Box"}, {ShapeKind::Ellipse, "Ellipse"}, {ShapeKind::RoundedRectangle, "RoundedRectangle"}};
};

// Sorted with the sprites: by `order`, then farther from the camera first.
class ShapeRenderer final : public Renderer {
    PELLA_COMPONENT(ShapeRenderer, Renderer)

public:
    ShapeKind shape = ShapeKind::Box;
    Color color{};
    // Centred on the object, before the transform's rotation and scale.
    Vector2 size{1, 1};
    // Rounded rectangles only; clamped to half the shorter side.
    float cornerRadius = 0.1f;
    int order = 0;
};

}  // namespace engine
