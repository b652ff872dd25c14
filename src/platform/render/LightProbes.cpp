/*
 * Presents the probes of many groups as one flat sequence. Groups() picks the groups and fixes
 * their order, and counts, positions, baked light and snapshots all walk its result, so index i
 * means the same probe in each as long as the groups stay unchanged. Awake evens out each group's
 * two lists beforehand, because a group whose lists differ in length is left out.
 */
#include "platform/render/LightProbes.h"

#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"

namespace engine {

PELLA_REFLECT(LightProbeGroup) {
    t.Field(PELLA_FIELD(LightProbeGroup, probePositions)).Field(PELLA_FIELD(LightProbeGroup, bakedProbes));
}

// Four positions with one baked probe gain three white ones; two positions with five baked probes
// lose the last three.
void LightProbeGroup::Awake() {
    if (bakedProbes.size() == probePositions.size()) return;
    if (bakedProbes.size() > probePositions.size())
        LogWarning(gameObject().Path() + ": more baked probes than positions; the extra ones are dropped");
    SphericalHarmonicsL2 white;
    white.AddAmbientLight({1, 1, 1, 1});
    bakedProbes.resize(probePositions.size(), white);
}

namespace {
// The size test lets callers index both lists with one counter, even if a list was changed after
// Awake. With no engine running the result is empty.
std::vector<LightProbeGroup*> Groups() {
    std::vector<LightProbeGroup*> out;
    if (!Engine::TryCurrent()) return out;
    for (LightProbeGroup* g : FindObjectsOfType<LightProbeGroup>())
        if (g->isActiveAndEnabled() && g->bakedProbes.size() == g->probePositions.size()) out.push_back(g);
    return out;
}
}  // namespace

int LightProbes::count() {
    int n = 0;
    for (const LightProbeGroup* g : Groups()) n += static_cast<int>(g->probePositions.size());
    return n;
}

std::vector<Vector3> LightProbes::positions() {
    std::vector<Vector3> out;
    for (const LightProbeGroup* g : Groups())
        for (Vector3 p : g->probePositions) out.push_back(g->transform().TransformPoint(p));
    return out;
}

std::vector<SphericalHarmonicsL2> LightProbes::bakedProbes() {
    std::vector<SphericalHarmonicsL2> out;
    for (const LightProbeGroup* g : Groups()) out.insert(out.end(), g->bakedProbes.begin(), g->bakedProbes.end());
    return out;
}

void LightProbes::SetBakedProbes(const std::vector<SphericalHarmonicsL2>& probes) {
    const std::vector<LightProbeGroup*> groups = Groups();
    // Checked before the first write, so a refused list leaves no group half updated. Groups of 2
    // and 3 probes take entries 0 to 1 and 2 to 4.
    if (probes.size() != static_cast<std::size_t>(count())) {
        LogError("LightProbes: " + std::to_string(probes.size()) + " probes given for " + std::to_string(count()));
        return;
    }
    std::size_t next = 0;
    for (LightProbeGroup* g : groups)
        for (auto& sh : g->bakedProbes) sh = probes[next++];
}

LightProbeSnapshot LightProbeSnapshot::Take() {
    LightProbeSnapshot snapshot;
    // Positions are copied but light is pointed to: SetBakedProbes assigns in place and shows
    // through, while resizing a group's list would leave the pointers dangling.
    for (const LightProbeGroup* g : Groups())
        for (std::size_t i = 0; i < g->probePositions.size(); ++i)
            snapshot.probes_.push_back({g->transform().TransformPoint(g->probePositions[i]), &g->bakedProbes[i]});
    return snapshot;
}

Color LightProbeSnapshot::LightAt(Vector3 position, Vector3 normal) const {
    const SphericalHarmonicsL2* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Probe& probe : probes_) {
        const Vector3 d = probe.position - position;
        // Squared distance ranks probes the same as distance, without a square root.
        const float distance = Vector3::Dot(d, d);
        if (distance < best) {
            best = distance;
            nearest = probe.light;
        }
    }
    return nearest ? nearest->Evaluate(normal) : Color{};
}

}  // namespace engine
