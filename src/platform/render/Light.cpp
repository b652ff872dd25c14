/*
 * Registers a light's fields, with its bake output as a nested record, and derives its direction
 * from the transform. The bake values are only carried here; nothing in these functions interprets
 * them.
 */
#include "platform/render/Light.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

namespace engine {

void LightBakingOutput::Reflect(RecordBuilder<LightBakingOutput>& r) {
    r.Field("isBaked", &LightBakingOutput::isBaked)
        .Field("lightmapBakeType", &LightBakingOutput::lightmapBakeType)
        .Field("mixedLightingMode", &LightBakingOutput::mixedLightingMode)
        .Field("probeOcclusionLightIndex", &LightBakingOutput::probeOcclusionLightIndex)
        .Field("occlusionMaskChannel", &LightBakingOutput::occlusionMaskChannel);
}

PELLA_REFLECT(Light) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("bakingOutput", &Light::bakingOutput);
}

// Only the rotation enters, so position and scale do not affect the result.
Vector3 Light::forward() const { return transform().rotation() * Vector3{0, 0, 1}; }

}  // namespace engine
