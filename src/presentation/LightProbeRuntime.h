// LightProbeRuntime: relights the scene's light probes from an ambient colour and the lights that
// are present, one frame after it starts (when every piece of the level has been made).
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/render/Light.h"
#include "platform/render/SphericalHarmonicsL2.h"

class LightProbeRuntime final : public engine::Behaviour {
    PELLA_COMPONENT(LightProbeRuntime, engine::Behaviour)

public:
    engine::Color m_Ambient{0, 0, 0, 1};
    // Filled when it relights: every active light of the scene.
    std::vector<engine::Ref<engine::Light>> m_Lights;

    // Adds a point light's share to one probe: attenuation 1 / (1 + 25 d^2 / range^2), arriving
    // from the light's direction (none when the light sits on the probe).
    static void SHAddPointLight(engine::Vector3 probePosition, engine::Vector3 position, float range,
                                engine::Color color, float intensity, engine::SphericalHarmonicsL2& sh);

protected:
    void Start() override;

private:
    engine::Routine Relight();
};
