// CameraShake: jitters a transform around its rest position for a while, each frame a random
// offset inside a sphere. The shake uses up `shakeDuration`, so a call shakes only for the time set
// before it; with 0 left a call just re-seats the transform at its rest position.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

class CameraShake final : public engine::Behaviour {
    PELLA_COMPONENT(CameraShake, engine::Behaviour)

public:
    // What shakes; its own transform when not set.
    engine::Ref<engine::Transform> camTransform;
    // Seconds of shaking left.
    float shakeDuration = 0;
    // Radius of the offsets, in world units.
    float shakeAmount = 0.7f;
    // How fast shakeDuration runs down against game time.
    float decreaseFactor = 1.0f;
    engine::Vector3 originalPos{};

    void CamerShake();

protected:
    void Awake() override;
    // A deactivated object's routines stop: a shake cut short puts the transform back at rest.
    void OnDisable() override;

private:
    engine::Routine Shake();
    // A call while a shake runs keeps the rest position of the first call, so the transform never
    // comes to rest at a jittered spot.
    bool shaking_ = false;
};
