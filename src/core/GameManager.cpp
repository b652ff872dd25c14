#include "core/GameManager.h"

#include "platform/engine/Application.h"

using namespace engine;

PELLA_REFLECT(GameManager) {
    ReflectSingleton(t);
    t.Field("gameData", &GameManager::gameData);
}

void GameManager::CreationStep() {
    GenericSingletonClass::CreationStep();
    Application::SetTargetFrameRate(60);
}
