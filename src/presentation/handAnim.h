// handAnim: the tutorial's pointing hand. After a moment it glides to the middle of the screen,
// where the step wants the player to look; with reduced motion chosen it appears there at once.
#pragma once

#include "platform/engine/Behaviour.h"

class handAnim final : public engine::Behaviour {
    PELLA_COMPONENT(handAnim, engine::Behaviour)

protected:
    void Start() override;
};
