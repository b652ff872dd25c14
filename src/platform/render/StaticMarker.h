// StaticMarker: marks an object as never moving, which is what the light-baking tool bakes.
#pragma once

#include "platform/engine/Component.h"

namespace engine {

class StaticMarker final : public Component {
    PELLA_COMPONENT(StaticMarker, Component)
};

}  // namespace engine
