// CutoutMaskUI: darkens everything on screen except where a mask has written the stencil, so a
// tutorial step can leave one spot uncovered. It sits next to the Image it draws and hands the
// renderer a copy of that image's material with the stencil comparison set to "not equal".
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Material.h"

class CutoutMaskUI : public engine::Behaviour, public engine::IMaterialModifier {
    PELLA_COMPONENT(CutoutMaskUI, engine::Behaviour)

public:
    static constexpr const char* kStencilComp = engine::UiMaterial::kStencilComp;
    static constexpr int kStencilNotEqual = static_cast<int>(engine::StencilComparison::NotEqual);

    // The image's normal material; left as it is.
    engine::UiMaterial material;

    // A copy of `material` with the stencil comparison set to "not equal".
    engine::UiMaterial materialForRendering() const override;

protected:
    void Awake() override;
};
