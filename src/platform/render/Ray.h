// A half-line in world space: where a tap's ray starts and which way it goes.
#pragma once

#include "platform/engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{};
    // Unit length when made by a camera; GetPoint measures distance in units of its length.
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
