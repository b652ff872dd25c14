// FacebookManager: starts the Facebook service, or activates the app when it has started already.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Statics.h"

class FacebookManager : public engine::Behaviour {
    PELLA_COMPONENT(FacebookManager, engine::Behaviour)

public:
    // The registered starter; null when none has been created.
    static FacebookManager* Instance();

    // Activates the app if the service has started, otherwise starts it with InitCallback as the
    // completion; sends "GameLaunch" either way.
    void InitilizeFacebook();
    // The completion of the service's start-up. Needs no live starter: a scene load between the
    // start and its completion must not lose the app activation.
    static void InitCallback();

    static inline engine::Static<engine::Ref<FacebookManager>> instance{"FacebookManager.instance", {}};

protected:
    // Registers itself when no live starter is registered; duplicates stay.
    void Awake() override;
};
