// Light: a light on the stage. Stage sprites take light from baked lightmaps or from light
// probes; lights feed the probes when a LightProbeRuntime relights them, and carry the bake
// output a piece's lightmap data gives them.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

template <class S>
class RecordBuilder;

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };

template <>
struct EnumNames<LightType> {
    static constexpr std::pair<LightType, const char*> kValues[] = {{LightType::Spot, "Spot"},
                                                                    {LightType::Directional, "Directional"},
                                                                    {LightType::Point, "Point"},
                                                                    {LightType::Area, "Area"}};
};

// How a light was baked; the numbers of the bake type and mixed mode are the baking tool's own
// and are passed through unchanged.
struct LightBakingOutput {
    bool isBaked = false;
    int lightmapBakeType = 0;
    int mixedLightingMode = 0;
    int probeOcclusionLightIndex = -1;
    int occlusionMaskChannel = -1;
    static void Reflect(RecordBuilder<LightBakingOutput>& r);
};

class Light final : public Behaviour {
    PELLA_COMPONENT(Light, Behaviour)

public:
    LightType type = LightType::Point;
    Color color{};
    float intensity = 1;
    // World units (point and spot lights).
    float range = 10;
    LightBakingOutput bakingOutput;

    // The way the light points: its transform's +Z.
    Vector3 forward() const;
};

}  // namespace engine
