// Mask: writes the stencil with the shape of its element's rectangle. A graphic drawn with the
// stencil comparison NotEqual (see Material.h) leaves out the shapes of the masks on its own
// element, its ancestors and its descendants, which is how an overlay darkens everything but one
// spot. The mask's own image is drawn only when showMaskGraphic is set.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

enum class MaskShape { Rectangle, Ellipse, RoundedRectangle };

template <>
struct EnumNames<MaskShape> {
    static constexpr std::pair<MaskShape, const char*> kValues[] = {{MaskShape::Rectangle, "Rectangle"},
                                                                    {MaskShape::Ellipse, "Ellipse"},
                                                                    {MaskShape::RoundedRectangle, "RoundedRectangle"}};
};

class Mask final : public Behaviour {
    PELLA_COMPONENT(Mask, Behaviour)

public:
    MaskShape shape = MaskShape::Rectangle;
    float cornerRadius = 0;  // reference pixels, for RoundedRectangle
    bool showMaskGraphic = false;
};

}  // namespace engine
