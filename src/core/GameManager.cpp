#include "core/GameManager.h"

#include "platform/engine/Application.h"
#include "platform/physics/Layers.h"

using namespace engine;

PELLA_REFLECT(GameManager) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(GameManager, gameData));
}

void GameManager::CreationStep() {
    GenericSingletonClass::CreationStep();
    Application::SetTargetFrameRate(60);
    // The game's named layers ("Interactable") exist from the first frame of the gameplay scene.
    if (gameData)
        for (const GameData::LayerName& l : gameData->layerNames) Layers::SetName(l.layer, l.name);
}
