// CloudMovement: a cloud that drifts across the sky for ever. The first drift goes `xMovement`
// along x in `duration` x 2 seconds; every later one starts again at x = `resetX` and goes 4 or 5
// times as far in 3 or 4 times `duration`, drawn anew each pass. With reduced motion chosen the
// cloud holds still where it is, and drifts on from there when motion comes back.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TweenHandle.h"

class CloudMovement final : public engine::Behaviour {
    PELLA_COMPONENT(CloudMovement, engine::Behaviour)

public:
    int xMovement = 0;
    float duration = 0;
    float resetX = 0;
    engine::Ref<engine::Transform> _transform;

    // Starts the next drift from resetX.
    void OnTweenReachedEnd();

protected:
    void Start() override;
    void Update() override;

private:
    void Drift(float distance, float seconds);

    engine::TweenHandle drift_;
};
