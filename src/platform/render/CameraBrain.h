// The camera brain: sits on the camera's object and, each LateUpdate, puts that object at the live
// virtual camera (world position and rotation, plus the shake of the live impulses) and gives its
// camera the virtual camera's lens overrides.
#pragma once

#include "platform/engine/Behaviour.h"

namespace engine {

class Camera;
class VirtualCamera;

// With no live virtual camera the camera stays where it was last put, shake included. A virtual
// camera must not sit below the brain's object: it would move with what it places.
class CameraBrain final : public Behaviour {
    PELLA_COMPONENT(CameraBrain, Behaviour)

public:
    // The virtual camera that is live now (see VirtualCamera); null when none is.
    VirtualCamera* ActiveVirtualCamera() const;
    // The camera on the brain's object; null when it has none.
    Camera* OutputCamera() const;

protected:
    void LateUpdate() override;
};

}  // namespace engine
