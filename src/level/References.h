// References: the gameplay scene's registry of named objects. Environment pieces fill it; cutscenes
// look their objects up in it by name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/GenericSingletonClass.h"
#include "level/ReferenceNames.h"
#include "platform/render/CameraBrain.h"

class References : public GenericSingletonClass<References> {
    PELLA_COMPONENT(References, engine::Behaviour)

public:
    struct GOBReference {
        ReferenceNames name = ReferenceNames::None;
        engine::Ref<engine::GameObject> sceneObject;
        static void Reflect(engine::RecordBuilder<GOBReference>& r);
    };
    struct EnvironmentData {
        EnvironmentType type = EnvironmentType::School;
        engine::Ref<engine::GameObject> gob;
        static void Reflect(engine::RecordBuilder<EnvironmentData>& r);
    };
    struct PellaBonesReference {
        BossBones name = BossBones::Main;
        engine::Ref<engine::GameObject> sceneObject;
        static void Reflect(engine::RecordBuilder<PellaBonesReference>& r);
    };

    engine::Ref<engine::CameraBrain> cameraBrain;
    // The heroine's outfit component. Its folder builds on this one, so the registry holds it by
    // its base type; anything that is not a PellaCustomization is refused when the table is built.
    engine::Ref<engine::Behaviour> pellaCustomization;
    std::vector<GOBReference> references;
    std::vector<PellaBonesReference> pellaBones;
    engine::Ref<engine::GameObject> environmentParent;
    std::vector<EnvironmentData> environments;
    std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> allRefs;

    void SetReference(const std::string& name, engine::GameObject* target);
    void SetReference(ReferenceNames type, engine::GameObject* target);
    engine::GameObject* GetReference(const std::string& name) const;
    engine::GameObject* GetBoneReference(BossBones boneName) const;

protected:
    // Builds the lookup table; the registry neither registers itself nor survives scene loads.
    void CreationStep() override;
};
