/*
 * The four operations form a sequence: collect the static transforms, record their renderers'
 * materials, overwrite those with lightMaterial, then write the recorded ones back. meshesData and
 * originalDatCopy are filled together and matched by index. Restore before recording again,
 * because a recording made while the light material is on would take that material for the
 * original.
 */
#include "presentation/LightBaking.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/render/StaticMarker.h"

using namespace engine;

void LightBaking::ObjectData::Reflect(RecordBuilder<ObjectData>& r) {
    r.Field(PELLA_FIELD(ObjectData, renderer));
    r.Field(PELLA_FIELD(ObjectData, materials));
}

PELLA_REFLECT(LightBaking) {
    t.Field(PELLA_FIELD(LightBaking, staticMeshes));
    t.Field(PELLA_FIELD(LightBaking, meshesData));
    t.Field(PELLA_FIELD(LightBaking, originalDatCopy));
    t.Field(PELLA_FIELD(LightBaking, lightMaterial));
    t.Operation("CollectStaticMeshes", &LightBaking::CollectStaticMeshes);
    t.Operation("GetMeshMaterials", &LightBaking::GetMeshMaterials);
    t.Operation("AssignLightMaterial", &LightBaking::AssignLightMaterial);
    t.Operation("ReAssignOriginalMaterial", &LightBaking::ReAssignOriginalMaterial);
}

void LightBaking::CollectStaticMeshes() {
    std::vector<Transform*> found;
    gameObject().GetComponentsInChildren<Transform>(found);
    LogError(std::to_string(found.size()));
    for (Transform* t : found)
        if (t->GetComponent<StaticMarker>() && t->GetComponent<Renderer>()) staticMeshes.emplace_back(t);
}

void LightBaking::GetMeshMaterials() {
    meshesData.clear();
    originalDatCopy.clear();
    for (const Ref<Transform>& ref : staticMeshes) {
        Transform* t = ref.Get();
        Renderer* renderer = t ? t->GetComponent<Renderer>() : nullptr;
        // A transform or renderer that is gone still gets a record, with a null renderer and no
        // materials, so record i keeps matching staticMeshes[i].
        ObjectData record{renderer, renderer ? renderer->sharedMaterials : std::vector<std::shared_ptr<Material>>{}};
        meshesData.push_back(record);
        originalDatCopy.push_back(record);
    }
}

void LightBaking::AssignLightMaterial() {
    for (const ObjectData& record : meshesData) {
        Renderer* renderer = record.renderer.Get();
        if (!renderer || renderer->sharedMaterials.empty()) continue;
        // The number of slots is kept: a renderer with three materials gets lightMaterial three
        // times.
        renderer->sharedMaterials.assign(renderer->sharedMaterials.size(), lightMaterial);
    }
}

void LightBaking::ReAssignOriginalMaterial() {
    for (std::size_t i = 0; i < meshesData.size(); ++i) {
        LogError("reassigning");
        Renderer* renderer = meshesData[i].renderer.Get();
        // The renderer comes from meshesData but the materials from originalDatCopy. Both lists
        // are reflected fields that can differ in length, hence the bound check on the second.
        if (!renderer || meshesData[i].materials.empty() || i >= originalDatCopy.size()) continue;
        renderer->sharedMaterials = originalDatCopy[i].materials;
    }
}
