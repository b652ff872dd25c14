#include "interaction/InputManager.h"

using namespace engine;

PELLA_REFLECT(InputManager) {
    ReflectSingleton(t);
    t.Field("IsInteractionAllowed", &InputManager::IsInteractionAllowed);
    t.Operation("EnableInteraction", &InputManager::EnableInteraction);
    t.Operation("DisableInteraction", &InputManager::DisableInteraction);
}
