/*
 * Forwards analytics calls to the GameAnalytics service, which is looked up afresh on each call;
 * when none is found, the call does nothing. Progression statuses are translated to the service's
 * own enum on the way, and ad events get the network name filled in. Error events take the
 * design-event route.
 */
#include "core/GAManager.h"

#include <array>
#include <cstdint>

#include "core/AnalyticsEvents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/services/LocalAnalytics.h"

using namespace engine;

PELLA_REFLECT(GAManager) {
    t.Operation("InitGA", &GAManager::InitGA);
    t.Operation("NewDesignEvent", &GAManager::NewDesignEvent);
    t.Operation("NewErrorEvent", &GAManager::NewErrorEvent);
}

namespace {

GAProgressionStatus Translate(ProgressionStatus status) {
    // Indexed by the numeric value of the status, so the entries must stay in the order of
    // ProgressionStatus's values: 1 gives Fail, 2 gives Start.
    static constexpr std::array<GAProgressionStatus, 4> kTable = {
        GAProgressionStatus::Complete,   // Complete
        GAProgressionStatus::Fail,       // Fail
        GAProgressionStatus::Start,      // Start
        GAProgressionStatus::Undefined,  // Undefined
    };
    // Unsigned, so negative values fall outside the table too.
    auto index = static_cast<std::uint32_t>(status);
    // A status of -1 becomes 4294967295, which is not below 4, so it gives Undefined instead of
    // reading outside the table.
    return index < kTable.size() ? kTable[index] : GAProgressionStatus::Undefined;
}

}  // namespace

GAManager& GAManager::Instance() {
    if (GAManager* registered = instance.get().Get()) return *registered;
    GAManager* facade = GameObject::Create("GAManager")->AddComponent<GAManager>();
    // Replaces a registration whose host is gone, for instance after a scene load, so later calls
    // find this facade.
    instance = Ref<GAManager>(facade);
    return *facade;
}

void GAManager::Awake() {
    if (!instance.get()) instance = Ref<GAManager>(this);
}

void GAManager::InitGA() {
    if (auto* ga = FindGameAnalytics()) ga->Initialize();
}

void GAManager::NewDesignEvent(const std::string& message) {
    if (auto* ga = FindGameAnalytics()) ga->NewDesignEvent(message);
}

// The three overloads differ only in how many progression parts they put in the list, from one to
// three; the status is translated the same way in each.
void GAManager::NewProgressionEvent(ProgressionStatus status, const std::string& prog01) {
    if (auto* ga = FindGameAnalytics()) ga->NewProgressionEvent(Translate(status), {prog01});
}

void GAManager::NewProgressionEvent(ProgressionStatus status, const std::string& prog01, const std::string& prog02) {
    if (auto* ga = FindGameAnalytics()) ga->NewProgressionEvent(Translate(status), {prog01, prog02});
}

void GAManager::NewProgressionEvent(ProgressionStatus status, const std::string& prog01, const std::string& prog02,
                                    const std::string& prog03) {
    if (auto* ga = FindGameAnalytics()) ga->NewProgressionEvent(Translate(status), {prog01, prog02, prog03});
}

void GAManager::NewErrorEvent(const std::string& message) { NewDesignEvent(AnalyticsEvents::DebugError(message)); }

void GAManager::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& placement) {
    // An empty optional marks an event without an error; the overload below fills that slot with
    // the given one.
    if (auto* ga = FindGameAnalytics())
        ga->NewAdEvent({action, adType, AnalyticsEvents::kAdNetwork, placement, std::nullopt});
}

void GAManager::NewAdEvent(GAAdAction action, GAAdType adType, const std::string& placement, GAAdError error) {
    if (auto* ga = FindGameAnalytics()) ga->NewAdEvent({action, adType, AnalyticsEvents::kAdNetwork, placement, error});
}
