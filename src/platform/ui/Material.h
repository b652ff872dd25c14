// The few shader settings a canvas draw needs: named integer properties, and the hook by which a
// component next to a graphic changes the material that graphic is drawn with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"

namespace engine {

struct UiMaterial {
    struct IntProperty {
        std::string name;
        int value = 0;
        static void Reflect(RecordBuilder<IntProperty>& r);
    };
    std::vector<IntProperty> intProperties;

    // The property that selects how a draw is tested against the stencil masks have written.
    static constexpr const char* kStencilComp = "_StencilComp";

    std::optional<int> GetInt(std::string_view name) const;
    // Replaces the value of an existing property or adds it.
    void SetInt(std::string_view name, int value);

    static void Reflect(RecordBuilder<UiMaterial>& r);
};

// Stencil comparisons by their shader numbers. The renderer honours NotEqual (drawn everywhere
// except where a mask has written); any other value draws the graphic as if no mask were there.
enum class StencilComparison : int {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8
};

// Implemented by a component that sits next to an Image and changes how it is drawn.
class IMaterialModifier {
public:
    virtual ~IMaterialModifier() = default;
    virtual UiMaterial materialForRendering() const = 0;
};

}  // namespace engine
