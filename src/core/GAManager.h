// GAManager: the GameAnalytics facade. Each operation is one call of the service; events sent
// before the service has started are handed over as they are.
#pragma once

#include <string>

#include "core/ProgressionStatus.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Statics.h"
#include "platform/services/AnalyticsServices.h"

class GAManager : public engine::Behaviour {
    PELLA_COMPONENT(GAManager, engine::Behaviour)

public:
    // The registered facade. Side effect: when none is registered, or its host is gone, makes a
    // host "GAManager" in the active scene (not kept across scene loads) with a new facade.
    static GAManager& Instance();

    // The service's default start-up, with no keys or listeners set (the bootstrap does its own).
    void InitGA();
    void NewDesignEvent(const std::string& message);
    // Status Start, Complete or Fail; any value outside the four declared ones goes out as
    // Undefined.
    void NewProgressionEvent(ProgressionStatus status, const std::string& prog01);
    void NewProgressionEvent(ProgressionStatus status, const std::string& prog01, const std::string& prog02);
    void NewProgressionEvent(ProgressionStatus status, const std::string& prog01, const std::string& prog02,
                             const std::string& prog03);
    // A design event "DebugError:" + message, not an error event.
    void NewErrorEvent(const std::string& message);
    // An ad event on the game's one network, "admob".
    void NewAdEvent(engine::GAAdAction action, engine::GAAdType adType, const std::string& placement);
    void NewAdEvent(engine::GAAdAction action, engine::GAAdType adType, const std::string& placement,
                    engine::GAAdError error);

    static inline engine::Static<engine::Ref<GAManager>> instance{"GAManager.instance", {}};

protected:
    // The first facade to be created registers itself; later ones stay unregistered and alive.
    void Awake() override;
};
