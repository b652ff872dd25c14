// CutoutMaskUI: darkens everything on screen except where a mask inside it has written the
// stencil, so a tutorial step can leave one spot uncovered. It sits next to the Image it draws:
// the renderer draws that image with materialForRendering() instead of the plain material.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

// The few shader settings a user-interface draw needs: named integer properties.
struct UiMaterial {
    struct IntProperty {
        std::string name;
        int value = 0;
        static void Reflect(engine::RecordBuilder<IntProperty>& r);
    };
    std::vector<IntProperty> intProperties;

    std::optional<int> GetInt(std::string_view name) const;
    // Replaces the value of an existing property or adds it.
    void SetInt(std::string_view name, int value);

    static void Reflect(engine::RecordBuilder<UiMaterial>& r);
};

class CutoutMaskUI : public engine::Behaviour {
    PELLA_COMPONENT(CutoutMaskUI, engine::Behaviour)

public:
    static constexpr const char* kStencilComp = "_StencilComp";
    // The stencil comparison "not equal": drawn wherever the mask has not written.
    static constexpr int kStencilNotEqual = 6;

    // The image's normal material; left as it is.
    UiMaterial material;

    // A copy of `material` with the stencil comparison set to "not equal".
    UiMaterial materialForRendering() const;

protected:
    void Awake() override;
};
