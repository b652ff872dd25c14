// The spots a graphic drawn with the stencil comparison NotEqual leaves out: the shapes of the
// masks on its own element, its ancestors and its descendants (see Mask.h). Drawing cuts them out
// of the graphic, and pointer hits pass through them, so what shows through a hole can be pressed.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/Mask.h"
#include "platform/ui/Material.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class GameObject;

struct StencilHole {
    Rect rect;  // screen pixels
    MaskShape shape = MaskShape::Rectangle;
    float cornerRadius = 0;  // screen pixels, for RoundedRectangle

    // Edges included, as for Rect.
    bool Contains(Vector2 point) const;
};

// The stencil comparison the object's graphic is drawn with, through the first enabled material
// modifier on it; nothing when none asks for one.
std::optional<StencilComparison> StencilComparisonOf(const GameObject& go);

// The holes of a graphic on `go` drawn NotEqual, with `scale` turning reference pixels into screen
// pixels; empty when the object's graphic is drawn any other way.
std::vector<StencilHole> StencilHolesOf(const GameObject& go, float scale);

}  // namespace engine
