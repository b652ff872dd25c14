// BoxCollider: an oriented box on its object's layer that taps are cast against.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace engine {

class BoxCollider final : public Behaviour {
    PELLA_COMPONENT(BoxCollider, Behaviour)

public:
    // In the object's local space; the transform's position, rotation and scale place it.
    Vector3 center{};
    Vector3 size = Vector3::One();
};

}  // namespace engine
