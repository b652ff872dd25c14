/*
 * Relight waits a frame, gathers the active lights, clears a working set of probes and adds
 * ambient, directional and point light to it before handing it back in one call. The previous
 * probe values are replaced, not added to. Lights of other types are listed in m_Lights but add
 * nothing.
 */
#include "presentation/LightProbeRuntime.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/render/LightProbes.h"

using namespace engine;

PELLA_REFLECT(LightProbeRuntime) {
    t.Field(PELLA_FIELD(LightProbeRuntime, m_Ambient));
    t.Field(PELLA_FIELD(LightProbeRuntime, m_Lights));
}

void LightProbeRuntime::Start() { (void)StartCoroutine(Relight()); }

// Treats the point light as a directional one whose intensity is reduced by distance. With range
// 10 and distance 2 the attenuation is 1 / (1 + 25 * 4 / 100) = 0.5; at the full range it is 1/26,
// so there is no hard cut-off there.
void LightProbeRuntime::SHAddPointLight(Vector3 probePosition, Vector3 position, float range, Color color,
                                        float intensity, SphericalHarmonicsL2& sh) {
    // A light without reach adds nothing (and would divide by zero).
    if (!(range > 0)) return;
    const Vector3 d = position - probePosition;
    const float distanceSquared = Vector3::Dot(d, d);
    const float attenuation = 1.0f / (1.0f + 25.0f * distanceSquared / (range * range));
    const float distance = std::sqrt(distanceSquared);
    const Vector3 direction = distance > 0.00001f ? d / distance : Vector3{};
    sh.AddDirectionalLight(direction, color, intensity * attenuation);
}

Routine LightProbeRuntime::Relight() {
    co_await NextFrame{};
    m_Lights.clear();
    for (Light* light : FindObjectsOfType<Light>())
        if (light->isActiveAndEnabled()) m_Lights.emplace_back(light);

    std::vector<SphericalHarmonicsL2> probes = LightProbes::bakedProbes();
    // Indexed in step with probes, so there must be a position for each probe.
    const std::vector<Vector3> positions = LightProbes::positions();
    for (SphericalHarmonicsL2& sh : probes) {
        sh.Clear();
        sh.AddAmbientLight(m_Ambient);
    }
    for (const Ref<Light>& ref : m_Lights) {
        const Light* light = ref.Get();
        if (!light) continue;
        if (light->type == LightType::Directional) {
            // The direction passed on points towards the light, as in SHAddPointLight, so the
            // light's forward is negated.
            for (SphericalHarmonicsL2& sh : probes)
                sh.AddDirectionalLight(-light->forward(), light->color, light->intensity);
        } else if (light->type == LightType::Point) {
            for (std::size_t i = 0; i < probes.size(); ++i)
                SHAddPointLight(positions[i], light->transform().position(), light->range, light->color,
                                light->intensity, probes[i]);
        }
    }
    LightProbes::SetBakedProbes(probes);
}
