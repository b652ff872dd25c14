// A virtual camera: a placement (its transform) and an optional lens that a camera brain puts its
// camera at while this one is live. Moving the placement (a screen pan, a cutscene) moves the view.
#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"

namespace engine {

// Live: among the active, enabled virtual cameras of the loaded scenes, the one with the highest
// priority; on a tie, the one that became active-and-enabled most recently.
class VirtualCamera final : public Behaviour {
    PELLA_COMPONENT(VirtualCamera, Behaviour)

public:
    int priority = 10;
    // Lens overrides written to the brain's camera while live; 0 keeps the camera's own value.
    float orthographicSize = 0;
    float fieldOfView = 0;

    // Grows each time a virtual camera becomes active-and-enabled; breaks priority ties.
    std::uint64_t activationOrder() const { return activationOrder_; }

protected:
    void OnEnable() override;

private:
    std::uint64_t activationOrder_ = 0;
};

}  // namespace engine
