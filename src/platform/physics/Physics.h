// Ray casts against the box colliders of the loaded scenes.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"

namespace engine {

class GameObject;

// Where a ray met a collider. `collider` stays valid until that collider is destroyed; the hit
// is a snapshot and does not follow the collider if it moves.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    // The world point where the ray enters the box.
    Vector3 point{};
    // Unit normal of the entered face, in world space, facing against the ray.
    Vector3 normal{};
    // World distance from the ray's origin to `point`.
    float distance = 0;

    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr std::int32_t kAllLayers = LayerMask::kEverything;

    // The nearest collider that the ray enters within maxDistance, among the enabled box colliders
    // of active objects (every loaded scene, the surviving objects included) whose layer's bit is
    // set in layerMask. Boxes are placed by their object's whole transform chain (position,
    // rotation, scale, negative and non-uniform scales included); the test is exact in the box's
    // local space. Distances are world distances along the normalised direction, whatever length
    // the ray's direction has.
    //
    // A box that contains the ray's origin is not hit (the ray leaves it rather than enters it);
    // an origin exactly on a face is a hit at distance 0. A zero direction, a negative or NaN
    // maxDistance, and boxes whose transform collapses an axis (a zero scale) never hit. Of two
    // hits at the same distance the collider found first in scene order wins.
    // Returns false and leaves `hit` untouched when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                        std::int32_t layerMask = kAllLayers);
    // Whether anything is hit, under the same rules.
    static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                        std::int32_t layerMask = kAllLayers);

    // The hit of this ray with one box, ignoring layers and the enabled and active switches.
    static bool RaycastBox(const Ray& ray, BoxCollider& box, RaycastHit& hit,
                           float maxDistance = std::numeric_limits<float>::infinity());

private:
    friend class BoxCollider;
    // The casts read a list of the enabled colliders of active objects, kept by the colliders'
    // enable and disable notifications, instead of searching the scenes for every ray.
    static void List(BoxCollider& box);
    static void Unlist(BoxCollider& box);
};

}  // namespace engine
