// BoxCollider: an oriented box on its object's layer that taps are cast against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace engine {

class BoxCollider final : public Behaviour {
    PELLA_COMPONENT(BoxCollider, Behaviour)

public:
    // In the object's local space; the transform's position, rotation and scale place it.
    Vector3 center{};
    Vector3 size = Vector3::One();

protected:
    // An enabled collider of an active object is in the ray casts' list; no other is.
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;

    // The object's whole transform chain in the form a ray cast wants it, in double precision:
    // world to object space, and the object's axes in world space (for the entered face's normal).
    // Made when a cast first needs it after any transform changed.
    struct Frame {
        double toLocal[3][3]{};
        double toLocalOffset[3]{};
        double axes[3][3]{};  // axes[i]: local axis i in world space
        bool collapsed = false;
        std::uint64_t madeAt = 0;  // Transform::changeCount() when made; 0: never
    };
    Frame frame_;
    static constexpr std::size_t kNotListed = std::numeric_limits<std::size_t>::max();
    std::size_t listIndex_ = kNotListed;
};

}  // namespace engine
