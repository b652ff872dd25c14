// CharacterAnimation: starts a character's animator in a chosen state at a chosen speed, so each
// placed character can idle, wave or fidget on its own. Without an animator it does nothing.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

class CharacterAnimation final : public engine::Behaviour {
    PELLA_COMPONENT(CharacterAnimation, engine::Behaviour)

public:
    std::string animationToPlay = "idle";
    float animationSpeed = 1;

protected:
    void Start() override;
};
