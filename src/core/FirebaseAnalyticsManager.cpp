/*
 * Funnels every LogEvent overload into Send, which is the one place that checks the start-up flag
 * and looks up the service. The single-parameter overloads wrap their name and value in a
 * one-element list. Instance and Awake share the static registration, so a facade placed in a
 * scene and one made on demand both end up in the same slot.
 */
#include "core/FirebaseAnalyticsManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/services/LocalAnalytics.h"

using namespace engine;

PELLA_REFLECT(FirebaseAnalyticsManager) {}

FirebaseAnalyticsManager& FirebaseAnalyticsManager::Instance() {
    if (FirebaseAnalyticsManager* registered = instance.get().Get()) return *registered;
    GameObject* host = GameObject::Create("FirebaseAnalyticsManager");
    DontDestroyOnLoad(host);
    auto* facade = host->AddComponent<FirebaseAnalyticsManager>();
    // Registers the new facade explicitly, so the result does not depend on Awake having done it.
    instance = Ref<FirebaseAnalyticsManager>(facade);
    return *facade;
}

void FirebaseAnalyticsManager::Awake() {
    // An existing registration is kept, so a second facade does not take over from the first.
    if (!instance.get()) instance = Ref<FirebaseAnalyticsManager>(this);
}

void FirebaseAnalyticsManager::Send(const std::string& eventName, const std::vector<FirebaseParameter>& parameters) {
    if (!isFirebaseInitialized.get()) {
        Log("Cannot log Firebase event, firebase not initialzed...");
        return;
    }
    // The flag and the service are checked separately: with the flag set but no service found, the
    // event is dropped without a log line.
    if (auto* firebase = FindFirebaseAnalytics()) firebase->LogEvent(eventName, parameters);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName,
                                        const std::vector<FirebaseParameter>& parameters) {
    Send(eventName, parameters);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName) { Send(eventName, {}); }

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName, const std::string& parameterName,
                                        std::int32_t parameterValue) {
    // Widened to 64 bits, so both integer overloads hand Send the same value type.
    Send(eventName, {{parameterName, std::int64_t{parameterValue}}});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName, const std::string& parameterName,
                                        std::int64_t parameterValue) {
    Send(eventName, {{parameterName, parameterValue}});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName, const std::string& parameterName,
                                        double parameterValue) {
    Send(eventName, {{parameterName, parameterValue}});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventName, const std::string& parameterName,
                                        const std::string& parameterValue) {
    Send(eventName, {{parameterName, parameterValue}});
}
