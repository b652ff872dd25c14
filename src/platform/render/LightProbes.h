// Light probes: points of the stage that know the light arriving there, as second-order spherical
// harmonics. Each environment piece brings its probes in a LightProbeGroup; the scene's probes are
// those of the active groups, in scene order. A renderer with no lightmap takes its light from the
// probe nearest to it.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/render/SphericalHarmonicsL2.h"

namespace engine {

class LightProbeGroup final : public Behaviour {
    PELLA_COMPONENT(LightProbeGroup, Behaviour)

public:
    // Relative to the group's object.
    std::vector<Vector3> probePositions;
    // One per position, as baked. A missing entry reads as white ambient light.
    std::vector<SphericalHarmonicsL2> bakedProbes;

protected:
    void Awake() override;
};

// The scene's probes, across the active groups.
class LightProbes {
public:
    LightProbes() = delete;
    static int count();
    // World positions.
    static std::vector<Vector3> positions();
    static std::vector<SphericalHarmonicsL2> bakedProbes();
    // Hands each group back its share, in the order bakedProbes() gave them. A list of another
    // length logs one line and changes nothing.
    static void SetBakedProbes(const std::vector<SphericalHarmonicsL2>& probes);
};

// The scene's probes at one moment, for looking up many renderers in one frame. It points into
// the groups' baked probes, so it is good only while no group changes.
class LightProbeSnapshot {
public:
    static LightProbeSnapshot Take();
    bool empty() const { return probes_.empty(); }
    // The light a surface facing `normal` receives from the probe nearest to `position` (the first
    // of equally near ones); white when there are no probes.
    Color LightAt(Vector3 position, Vector3 normal) const;

private:
    struct Probe {
        Vector3 position;  // in the world
        const SphericalHarmonicsL2* light;
    };
    std::vector<Probe> probes_;
};

}  // namespace engine
