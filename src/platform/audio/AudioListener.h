// The audio listener: while one is active and enabled in a loaded scene the mix is heard; with
// none, every source goes on playing in silence.
#pragma once

#include "platform/engine/Behaviour.h"

namespace engine {

class AudioListener final : public Behaviour {
    PELLA_COMPONENT(AudioListener, Behaviour)
};

}  // namespace engine
