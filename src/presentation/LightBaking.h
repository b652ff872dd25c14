// LightBaking: the artists' tool for baking a piece's light, run step by step from the editor: it
// gathers the piece's static renderers, keeps their materials, swaps in one light material for the
// bake and puts the originals back afterwards.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

class LightBaking final : public engine::Behaviour {
    PELLA_COMPONENT(LightBaking, engine::Behaviour)

public:
    struct ObjectData {
        engine::Ref<engine::Renderer> renderer;
        std::vector<std::shared_ptr<engine::Material>> materials;
        static void Reflect(engine::RecordBuilder<ObjectData>& r);
    };

    std::vector<engine::Ref<engine::Transform>> staticMeshes;
    std::vector<ObjectData> meshesData;
    std::vector<ObjectData> originalDatCopy;
    std::shared_ptr<engine::Material> lightMaterial;

    // Logs how many active transforms it sees (itself included), then adds the static ones with a
    // renderer to staticMeshes, which it does not clear first.
    void CollectStaticMeshes();
    void GetMeshMaterials();
    void AssignLightMaterial();
    void ReAssignOriginalMaterial();
};
