// PieceLightmapData: the baked lighting of an environment piece. Pieces are made at run time, so
// their lightmaps cannot come from the scene's own lighting: when a piece is created (and after
// each scene load while it is active) it merges its lightmaps into the scene's global list,
// reusing entries already there, and points its renderers and lights at the merged entries.
//
// The fields are filled when the artists bake the piece; the game only reads them.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/SceneLoading.h"
#include "platform/render/Light.h"
#include "platform/render/Lightmapping.h"
#include "platform/render/Renderer.h"

class PieceLightmapData final : public engine::Behaviour {
    PELLA_COMPONENT(PieceLightmapData, engine::Behaviour)

public:
    struct RendererInfo {
        engine::Ref<engine::Renderer> renderer;
        // Into m_Lightmaps.
        int lightmapIndex = 0;
        engine::Vector4 lightmapOffsetScale{1, 1, 0, 0};
        static void Reflect(engine::RecordBuilder<RendererInfo>& r);
    };
    struct LightInfo {
        engine::Ref<engine::Light> light;
        int lightmapBaketype = 0;
        int mixedLightingMode = 0;
        static void Reflect(engine::RecordBuilder<LightInfo>& r);
    };

    std::vector<RendererInfo> m_RendererInfo;
    std::vector<std::shared_ptr<engine::LightmapTexture>> m_Lightmaps;
    // One per colour lightmap, or none.
    std::vector<std::shared_ptr<engine::LightmapTexture>> m_LightmapsDir;
    std::vector<std::shared_ptr<engine::LightmapTexture>> m_ShadowMasks;
    std::vector<LightInfo> m_LightInfo;

    void Init();
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    // Points each renderer at the global entry lightmapOffsetIndex[its lightmapIndex] and gives
    // each light its bake output. A renderer whose index is outside the table is left unlit.
    static void ApplyRendererInfo(const std::vector<RendererInfo>& infos, const std::vector<int>& lightmapOffsetIndex,
                                  const std::vector<LightInfo>& lightsInfo);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Connection sceneLoaded_;
};
