/*
 * Projects the eight corners of each box collider it finds through the camera and spans a screen
 * rectangle over them, leaving out a box as soon as one corner is not in front.
 */
#include "tools/designer/ColliderBoxes.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

namespace designer {

std::vector<ColliderBox> ColliderBoxes(const engine::Camera& camera) {
    std::vector<ColliderBox> boxes;
    for (engine::BoxCollider* collider : engine::FindObjectsOfType<engine::BoxCollider>()) {
        const engine::Transform& t = collider->transform();
        // The bounds start inverted, so the first corner replaces both.
        engine::Vector2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
        bool inFront = true;
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of the corner number choose the side on x, y and z: corner 5 (binary
            // 101) takes +0.5, -0.5 and +0.5 of the size.
            const engine::Vector3 local{collider->center.x + collider->size.x * ((corner & 1) ? 0.5f : -0.5f),
                                        collider->center.y + collider->size.y * ((corner & 2) ? 0.5f : -0.5f),
                                        collider->center.z + collider->size.z * ((corner & 4) ? 0.5f : -0.5f)};
            const engine::Vector3 p = camera.WorldToScreenPoint(t.TransformPoint(local));
            inFront = inFront && p.z > 0;
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        if (!inFront) continue;
        const engine::GameObject& go = collider->gameObject();
        boxes.push_back({go.name(), go.layer(), collider->enabled(), engine::Rect::MinMax(low, high)});
    }
    return boxes;
}

}  // namespace designer
