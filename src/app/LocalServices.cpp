#include "app/LocalServices.h"

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Haptics.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Permissions.h"
#include "platform/services/Toast.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/timeline/TimelineSystem.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Localization.h"

namespace app {

using namespace engine;

void InstallLocalServices(Engine& engine, const std::optional<std::filesystem::path>& dataDir) {
    // Tweens before timelines: a cutscene that starts in a tween's completion then finds its
    // system already in place.
    InstallEventSystem(engine);
    // The stored language, or English: a program run adds the system's languages to the choice.
    InstallLocalization(engine).Choose({});
    InstallTweens(engine);
    // A window installs audio with its sound card first; headless runs get the null device here.
    if (!engine.GetSystem<AudioMixer>()) InstallAudio(engine);
    TimelineSystem::Ensure(engine);
    InstallLocalAnalytics(engine, dataDir);
    InstallLocalToast(engine);
    Haptics(engine);
    InstallLocalNotifications(engine, dataDir);
    Permissions(engine);
    ads::InstallSimulatedAdNetwork(engine, DefaultAdProfile(engine));
}

ads::AdProfile DefaultAdProfile(Engine& engine) {
    const std::filesystem::path file = engine.resources().assetsDir() / "config" / "ads.json";
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return {};
    auto loaded = ads::LoadAdProfile(file);
    if (loaded) return loaded.value();
    // The program refuses a bad profile before it gets here; elsewhere (tests with their own
    // assets) the defaults stand in, said once.
    LogError(loaded.error());
    return {};
}

}  // namespace app
