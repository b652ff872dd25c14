// FirebaseAnalyticsManager: the Firebase Analytics facade. Every LogEvent is dropped with one log
// line until the bootstrap has started Firebase (isFirebaseInitialized); nothing is
// queued or retried.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Statics.h"
#include "platform/services/AnalyticsServices.h"

class FirebaseAnalyticsManager : public engine::Behaviour {
    PELLA_COMPONENT(FirebaseAnalyticsManager, engine::Behaviour)

public:
    // The registered facade. Side effect: when none is registered, or its host is gone, makes a
    // host "FirebaseAnalyticsManager" that survives scene loads, with a new facade.
    static FirebaseAnalyticsManager& Instance();

    void LogEvent(const std::string& eventName, const std::vector<engine::FirebaseParameter>& parameters);
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::string& parameterName, std::int32_t parameterValue);
    void LogEvent(const std::string& eventName, const std::string& parameterName, std::int64_t parameterValue);
    void LogEvent(const std::string& eventName, const std::string& parameterName, double parameterValue);
    void LogEvent(const std::string& eventName, const std::string& parameterName, const std::string& parameterValue);

    static inline engine::Static<engine::Ref<FirebaseAnalyticsManager>> instance{"FirebaseAnalyticsManager.instance",
                                                                                 {}};
    // Firebase has started and collection is on: set once by the service bootstrap, on the main
    // thread, never cleared.
    static inline engine::Static<bool> isFirebaseInitialized{"FirebaseAnalyticsManager.isFirebaseInitialized", false};

protected:
    // The first facade to be created registers itself; later ones stay unregistered and alive.
    void Awake() override;

private:
    void Send(const std::string& eventName, const std::vector<engine::FirebaseParameter>& parameters);
};
