// WaitingSpinner: the ads' waiting indicator. Its child images light up one after another, round
// and round, on unscaled time, so it keeps turning while game time stands still.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

class WaitingSpinner : public engine::Behaviour {
    PELLA_COMPONENT(WaitingSpinner, engine::Behaviour)

public:
    // Seconds for one full turn.
    float turnSeconds = 1.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Paint();
    double startedAt_ = 0;
};
