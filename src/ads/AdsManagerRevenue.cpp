// The revenue report of AdsManager: one paid impression as the Firebase Analytics event
// "paid_ad_impression".

#include <charconv>

#include "ads/AdsManager.h"
#include "core/AnalyticsEvents.h"
#include "core/FirebaseAnalyticsManager.h"
#include "core/PluginsStarter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/services/AnalyticsServices.h"

using namespace engine;

namespace {

// The shortest text that reads back as the same float: 1500 micros is "0.0015".
std::string FloatText(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// The service bootstrap is the ads manager's host or one of its parents in the scene set-up.
PluginsStarter* FindPluginsStarter(GameObject& from) {
    for (Transform* t = &from.transform(); t; t = t->parent())
        if (auto* starter = t->gameObject().GetComponent<PluginsStarter>()) return starter;
    return nullptr;
}

}  // namespace

void AdsManager::ReportPaidEvent(const std::string& adType, const std::optional<ads::AdValue>& args) {
    if (!FirebaseAnalyticsManager::isFirebaseInitialized.get()) {
        Log("NQ >> HandleAdPaidEvent, Firebase not initialized, returning now");
        if (PluginsStarter* plugins = FindPluginsStarter(gameObject()))
            plugins->InitFirebase();
        else
            LogWarning("NQ >> no service bootstrap above the ads manager to start Firebase");
        return;
    }
    if (adType.empty() || !args) return;
    if (adType == "rAd" || adType == "iAd" || adType == "riAd")
        Log("NQ >> HandleAdPaidEvent _ " + adType);
    else
        Log("NQ >> HandleAdPaidEvent _ banner");
    // The value in currency units is worked out in single precision, as reports have always had it.
    const float valueOnes = static_cast<float>(args->valueMicros) / 1000000.0f;
    const std::vector<FirebaseParameter> parameters = {{"valuemicros", args->valueMicros},
                                                       {"value", static_cast<double>(valueOnes)},
                                                       {"currency", args->currencyCode},
                                                       {"precision", static_cast<std::int64_t>(args->precision)},
                                                       {"adunitid", adType}};
    Log("NQ >> HandleAdPaidEvent _ sending firebase event");
    Log("NQ >> HandleAdPaidEvent1 _ valuemicros: " + std::to_string(args->valueMicros) +
        " , valueOnes:" + FloatText(valueOnes));
    if (auto* firebase = Engine::Current().GetSystem<FirebaseAnalyticsService>())
        firebase->LogEvent(AnalyticsEvents::kFirebasePaidAdImpression, parameters);
}
