// Image: a picture on the canvas, drawn in a colour, optionally filled only up to a fraction.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> kValues[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                     {FillMethod::Vertical, "Vertical"},
                                                                     {FillMethod::Radial360, "Radial360"}};
};

class Image final : public Behaviour {
    PELLA_COMPONENT(Image, Behaviour)

public:
    std::string sprite;  // resource path under sprites/, empty for a plain rectangle
    Color color{};
    bool filled = false;  // drawn only up to fillAmount
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool raycastTarget = true;

    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
};

}  // namespace engine
