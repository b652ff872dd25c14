/*
 * Passes the ad verbs to the engine's simulated ad network, looked up afresh on each call, and
 * turns a refusal into an error the script can report.
 */
#include "app/AdAutomation.h"

#include "platform/render/AdScreen.h"
#include "platform/services/ads/SimulatedAdNetwork.h"

namespace app {

namespace {

using engine::Error;
using engine::Status;

engine::ads::SimulatedAdNetwork* Network(Automation& automation) {
    return engine::FindSimulatedAdNetwork(automation.engine());
}

}  // namespace

Status AdWatch(Automation& automation) {
    auto* network = Network(automation);
    // A run without a simulated network gives the same error as one with no ad open, while
    // SetAdProfile tells the two apart.
    if (!network || !network->Watch()) return Error{"no full-screen ad is open"};
    return {};
}

Status AdClose(Automation& automation) {
    auto* network = Network(automation);
    if (!network || !network->Close()) return Error{"no full-screen ad is open"};
    return {};
}

Status SetAdProfile(Automation& automation, engine::ads::AdProfile profile) {
    auto* network = Network(automation);
    if (!network) return Error{"this run has no simulated ad network"};
    network->SetProfile(std::move(profile));
    return {};
}

}  // namespace app
