/*
 * Delivers the values of a remote configuration file to the running engine's local analytics
 * service, and reports a failure before changing anything.
 */
#include "app/ServicesAutomation.h"

#include "platform/services/LocalAnalytics.h"
#include "platform/services/RemoteConfigFile.h"

namespace app {

engine::Status DeliverRemoteConfig(Automation& automation, const std::filesystem::path& file) {
    // The cast gives null for a service of another kind too, so both cases end in the same error.
    auto* service =
        dynamic_cast<engine::LocalGameAnalytics*>(automation.engine().GetSystem<engine::GameAnalyticsService>());
    if (!service) return engine::Error{"no local remote configuration service is installed"};
    auto config = engine::ReadRemoteConfigFile(file);
    if (!config) return engine::Error{config.error()};
    service->SetRemoteConfigValues(std::move(config.value().values));
    return {};
}

}  // namespace app
