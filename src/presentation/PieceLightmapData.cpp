/*
 * Merges a piece's own lightmaps into the shared list in LightmapSettings and points the piece's
 * renderers at the merged entries. Init maps each of m_Lightmaps to an index in that list, sets
 * the lightmap mode, lets ApplyRendererInfo update renderers and lights, and then stores the
 * longer list. It runs on Awake and again on each scene load signalled while the component is
 * enabled. Repeating it is harmless to the indices, because they are worked out afresh from the
 * recorded ones and not from what the renderers hold.
 */
#include "presentation/PieceLightmapData.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

using namespace engine;

void PieceLightmapData::RendererInfo::Reflect(RecordBuilder<RendererInfo>& r) {
    r.Field(PELLA_FIELD(RendererInfo, renderer));
    r.Field(PELLA_FIELD(RendererInfo, lightmapIndex));
    r.Field(PELLA_FIELD(RendererInfo, lightmapOffsetScale));
}

void PieceLightmapData::LightInfo::Reflect(RecordBuilder<LightInfo>& r) {
    r.Field(PELLA_FIELD(LightInfo, light));
    r.Field(PELLA_FIELD(LightInfo, lightmapBaketype));
    r.Field(PELLA_FIELD(LightInfo, mixedLightingMode));
}

PELLA_REFLECT(PieceLightmapData) {
    t.Field(PELLA_FIELD(PieceLightmapData, m_RendererInfo));
    t.Field(PELLA_FIELD(PieceLightmapData, m_Lightmaps));
    t.Field(PELLA_FIELD(PieceLightmapData, m_LightmapsDir));
    t.Field(PELLA_FIELD(PieceLightmapData, m_ShadowMasks));
    t.Field(PELLA_FIELD(PieceLightmapData, m_LightInfo));
    t.Operation("Init", &PieceLightmapData::Init);
}

void PieceLightmapData::Awake() { Init(); }

void PieceLightmapData::OnEnable() {
    sceneLoaded_ = SceneLoading::sceneLoaded().Connect(this, &PieceLightmapData::OnSceneLoaded);
}

// Ends the connection made in OnEnable, so a disabled piece no longer reacts to scene loads.
void PieceLightmapData::OnDisable() { sceneLoaded_.Disconnect(); }

void PieceLightmapData::OnSceneLoaded(Scene*, LoadSceneMode) { Init(); }

void PieceLightmapData::Init() {
    if (m_RendererInfo.empty()) return;
    const std::vector<LightmapData>& current = LightmapSettings::lightmaps();
    int total = static_cast<int>(current.size());
    // Direction maps and shadow masks are read with the same index as the lightmaps, so each set
    // is used only if it has exactly one entry per lightmap. Otherwise the new entries get null
    // for it.
    const bool withDirections = m_LightmapsDir.size() == m_Lightmaps.size();
    const bool withMasks = m_ShadowMasks.size() == m_Lightmaps.size();
    std::vector<int> offsetIndex(m_Lightmaps.size());
    std::vector<LightmapData> added;
    for (std::size_t i = 0; i < m_Lightmaps.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < current.size(); ++j) {
            // A lightmap is recognised by its colour texture. One that is already listed is
            // reused, which keeps a second run of Init from appending it again.
            if (current[j].lightmapColor == m_Lightmaps[i]) {
                offsetIndex[i] = static_cast<int>(j);
                found = true;
            }
        }
        if (found) continue;
        // total counts on from the end of the current list in step with added. If the list holds 3
        // maps and the piece has one found at 1 and one new, offsetIndex becomes {1, 3} and the
        // new map lands at position 3.
        offsetIndex[i] = total++;
        added.push_back(
            {m_Lightmaps[i], withDirections ? m_LightmapsDir[i] : nullptr, withMasks ? m_ShadowMasks[i] : nullptr});
    }
    // Existing entries stay in front in their old order, so the indices that other renderers
    // already hold remain right.
    std::vector<LightmapData> combined = current;
    combined.insert(combined.end(), added.begin(), added.end());

    // Directional mode needs a direction map for each lightmap, so a single null entry turns it
    // off. The mode belongs to the shared settings, so the latest Init to run decides it.
    bool directional = withDirections;
    for (const auto& dir : m_LightmapsDir) directional = directional && dir != nullptr;
    LightmapSettings::SetLightmapsMode(directional ? LightmapsMode::CombinedDirectional
                                                   : LightmapsMode::NonDirectional);
    ApplyRendererInfo(m_RendererInfo, offsetIndex, m_LightInfo);
    LightmapSettings::SetLightmaps(std::move(combined));
}

void PieceLightmapData::ApplyRendererInfo(const std::vector<RendererInfo>& infos,
                                          const std::vector<int>& lightmapOffsetIndex,
                                          const std::vector<LightInfo>& lightsInfo) {
    for (const RendererInfo& info : infos) {
        Renderer* renderer = info.renderer.Get();
        if (!renderer) continue;
        // The recorded index counts within the piece's own lightmaps and is translated through
        // lightmapOffsetIndex below. One outside that range is logged and the renderer set to -1,
        // leaving its scale, offset and shaders untouched.
        if (info.lightmapIndex < 0 || info.lightmapIndex >= static_cast<int>(lightmapOffsetIndex.size())) {
            LogWarning(renderer->gameObject().Path() + ": lightmap " + std::to_string(info.lightmapIndex) +
                       " is not one of the piece's " + std::to_string(lightmapOffsetIndex.size()));
            renderer->lightmapIndex = -1;
            continue;
        }
        renderer->lightmapIndex = lightmapOffsetIndex[static_cast<std::size_t>(info.lightmapIndex)];
        renderer->lightmapScaleOffset = info.lightmapOffsetScale;
        for (const auto& material : renderer->sharedMaterials) {
            if (!material) continue;
            // Looks the shader up again by name, and keeps the present one if the name isn't
            // found. Materials are shared, so the change also reaches other renderers that use
            // them.
            if (const Shader* shader = Shader::Find(material->shaderName)) material->shader = shader;
        }
    }
    for (const LightInfo& info : lightsInfo) {
        Light* light = info.light.Get();
        if (!light) continue;
        // Puts back the bake type and mixed lighting mode recorded for this light.
        light->bakingOutput = {true, info.lightmapBaketype, info.mixedLightingMode, 0, 0};
    }
}
