// InputManager: turns taps on the stage into selections; its interaction switch gates taps, pans
// and drags.
#pragma once

#include "core/GenericSingletonClass.h"

class InputManager : public GenericSingletonClass<InputManager> {
    PELLA_COMPONENT(InputManager, engine::Behaviour)

public:
    bool IsInteractionAllowed = false;

    void EnableInteraction() { IsInteractionAllowed = true; }
    void DisableInteraction() { IsInteractionAllowed = false; }
};
