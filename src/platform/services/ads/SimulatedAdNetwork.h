// The local ad network: it behaves as its profile says (see AdProfile.h). Its clocks run on the
// engine's unscaled time (real time in a window, the fixed frame clock headless), because the game
// stops its own time while a full-screen ad is open. Loads fail while the device reports no
// network.
//
// What is due is worked out on the main thread at the start of each frame; the completions and
// notifications are then delivered on the main thread or, with "callbacks": "worker", on the
// network's own thread, in the order they fell due. The main-thread executor runs right after,
// still before behaviours update. The worker is handed what fell due once that run is over and
// has delivered it all before the next frame's run, so work it queues reaches the game exactly
// one frame later, however loaded the machine is: headless runs stay reproducible.
//
// A shown full-screen ad stays "on screen" (see showing()) until the viewer is done with it: the
// profile's viewer, the player at the ad screen (Watch, Close) or a script.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ads/AdNetwork.h"
#include "platform/services/ads/AdProfile.h"

namespace engine {
class Engine;
}

namespace engine::ads {

namespace detail {
class SimCore;
}

class SimulatedAdNetwork final : public AdNetwork {
public:
    SimulatedAdNetwork(Engine& engine, AdProfile profile);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // Later loads and shows follow this profile; what is under way keeps its timing. The thread
    // of callbacks changes with it.
    void SetProfile(AdProfile profile);
    const AdProfile& profile() const;

    // ---- AdNetwork
    void Initialize(InitCompletion completion) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void SetiOSAppPauseOnBackground(bool pause) override;
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            LoadCompletion<InterstitialAd> completion) override;
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        LoadCompletion<RewardedAd> completion) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       LoadCompletion<AppOpenAd> completion) override;
    std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void SetVungleConsentMetadata(const std::string& key, bool value) override;
    void SetAppLovinHasUserConsent(bool consent) override;
    void SetAppLovinDoNotSell(bool doNotSell) override;
    void SetIronSourceConsent(bool consent) override;
    void SetIronSourceMetaData(const std::string& key, const std::string& value) override;
    AppStateEventNotifier& appStateNotifier() override;
    MainThreadExecutor& executor() override;

    // ---- Engine system
    void EarlyUpdate() override;
    void OnApplicationPause(bool paused) override;

    // ---- The ad screen
    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        std::string placement;
        std::string adUnitId;
        ViewerMode mode = ViewerMode::Watch;
        // Unscaled time at which the viewer's mode ends it; none in the "wait" mode.
        std::optional<double> endsAt;
        bool rewarded = false;
        // Unscaled time after which a rewarded video has earned its reward.
        double rewardAt = 0;
    };
    // The full-screen ad on screen now.
    std::optional<Showing> showing() const;
    // The banner on screen now, with its size in points.
    std::optional<AdSize> shownBanner() const;
    // Watched to the end now: a rewarded video earns, then it closes; any other closes. False when
    // no full-screen ad is on screen.
    bool Watch();
    // Closed now without a reward. False when no full-screen ad is on screen.
    bool Close();
    // The engine's unscaled time, the network's clock.
    double now() const;

    // What the game told the network, for tests and the log.
    const RequestConfiguration& requestConfiguration() const;
    bool pauseOnBackground() const;
    // One entry per consent call: "vungle gdpr.consent=true", "applovin hasUserConsent=false", ...
    const std::vector<std::string>& consentCalls() const;

private:
    std::shared_ptr<detail::SimCore> core_;
};

// Installs it as the engine's AdNetwork and returns it.
SimulatedAdNetwork& InstallSimulatedAdNetwork(Engine& engine, AdProfile profile);

}  // namespace engine::ads
