// Where the stage's colliders appear on the screen: each collider's box seen through the stage
// camera, as the smallest screen rectangle around its eight corners.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {
class Camera;
}

namespace designer {

struct ColliderBox {
    std::string name;  // the collider's object
    int layer = 0;
    bool enabled = true;
    engine::Rect screen;  // screen pixels, origin at the bottom left
};

// Every collider on an active object of the loaded scenes that lies in front of the camera.
std::vector<ColliderBox> ColliderBoxes(const engine::Camera& camera);

}  // namespace designer
