/*
 * Registers the light's settings and nested bake output with reflection, and works out its
 * direction from the transform on each call, so there is no stored direction to refresh when the
 * object turns.
 */
#include "platform/render/Light.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

namespace engine {

void LightBakingOutput::Reflect(RecordBuilder<LightBakingOutput>& r) {
    r.Field(PELLA_FIELD(LightBakingOutput, isBaked))
        .Field(PELLA_FIELD(LightBakingOutput, lightmapBakeType))
        .Field(PELLA_FIELD(LightBakingOutput, mixedLightingMode))
        .Field(PELLA_FIELD(LightBakingOutput, probeOcclusionLightIndex))
        .Field(PELLA_FIELD(LightBakingOutput, occlusionMaskChannel));
}

PELLA_REFLECT(Light) {
    t.Field(PELLA_FIELD(Light, type))
        .Field(PELLA_FIELD(Light, color))
        .Field(PELLA_FIELD(Light, intensity))
        .Field(PELLA_FIELD(Light, range))
        .Field(PELLA_FIELD(Light, bakingOutput));
}

// Only the rotation is applied: position and scale play no part, and an unrotated light gives (0,
// 0, 1).
Vector3 Light::forward() const { return transform().rotation() * Vector3{0, 0, 1}; }

}  // namespace engine
