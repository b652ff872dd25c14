// HapptinManager: five one-off haptic effects for the scene to bind to controls and animations.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Statics.h"

class HapptinManager : public engine::Behaviour {
    PELLA_COMPONENT(HapptinManager, engine::Behaviour)

public:
    static inline engine::Static<engine::Ref<HapptinManager>> instance{"HapptinManager.instance", {}};

    void LowVibrate();
    void MediumVibrate();
    void HighVibrate();
    void SuccesVibrate();
    void FailVibrate();

protected:
    void Awake() override;
};
