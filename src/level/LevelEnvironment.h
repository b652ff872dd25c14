// LevelEnvironment: the root of an environment piece (school yard, classroom, corridor, bathroom);
// registers the piece's named objects in the references registry.
#pragma once

#include <vector>

#include "level/ReferenceNames.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

class References;

class LevelEnvironment : public engine::Behaviour {
    PELLA_COMPONENT(LevelEnvironment, engine::Behaviour)

public:
    struct GOBReference {
        ReferenceNames name = ReferenceNames::None;
        engine::Ref<engine::GameObject> sceneObject;
        static void Reflect(engine::RecordBuilder<GOBReference>& r);
    };

    EnvironmentType type = EnvironmentType::School;
    std::vector<GOBReference> references;
    engine::Ref<References> _references;

    // Puts this piece's objects under their names: into `_references` when it is set, else into
    // the scene's registry, replacing the default object of each name the registry knows.
    void LoadReferences();

protected:
    void Start() override;
};
