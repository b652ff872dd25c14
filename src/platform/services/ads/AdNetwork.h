// The ad network kit as the game sees it: start-up with the mediation adapters' states, the
// request configuration, the consent setters of the mediated networks, a banner view, the
// interstitial, rewarded and app-open ad objects with their notifications, the application-state
// notifier and the main-thread executor.
//
// Threads. Every call into the kit is made on the main thread. Completions and notifications come
// on the main thread or on a thread of the kit, whichever the implementation chooses; a handler
// that touches game state queues its work to `executor()`, which runs it on the main thread once
// a frame. Handlers are replaced under the ad object's own lock, so attaching them on the main
// thread while a notification is delivered elsewhere is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/detail/Codec.h"
#include "platform/services/ads/MainThreadExecutor.h"

namespace engine::ads {

enum class AdapterState { NotReady = 0, Ready = 1 };

// One mediation adapter's answer to the start-up.
struct AdapterStatus {
    std::string className;
    AdapterState state = AdapterState::NotReady;
    std::string description;
    int latency = 0;
};

// The adapters in the order the network gives them.
struct InitializationStatus {
    std::vector<AdapterStatus> adapters;
};

enum class TagForChildDirectedTreatment { Unspecified, True, False };

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};

// A fresh request per load; targeting is not used by the game.
struct AdRequest {};

struct AdError {
    int code = 0;
    std::string message;
    std::string ToString() const;
};

// What one impression earned.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
    int precision = 0;
};

// Who served a loaded ad.
struct ResponseInfo {
    std::string adapterClassName;
    std::string responseId;
    std::string ToString() const;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AppState { Background = 0, Foreground = 1 };
enum class ScreenOrientation { Portrait };
enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };
enum class AdPosition { Bottom };

// A banner's size in device-independent points.
struct AdSize {
    int width = 0;
    int height = 0;
    // The adaptive banner for a portrait screen `width` points wide, anchored to an edge.
    static AdSize PortraitAnchoredAdaptive(int width);
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

// Notifications of a full-screen ad. Any may be empty.
struct FullScreenAdEvents {
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToPresent;
    std::function<void()> impressionRecorded;
    std::function<void(const AdValue&)> paid;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    // False once shown, destroyed, or after the network took it back.
    virtual bool CanShowAd() const = 0;
    // Releases it; it can never show after this.
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
    // Replaces the handlers of all five notifications.
    virtual void SetEvents(FullScreenAdEvents events) = 0;
    // A label for reports and for the ad screen: where in the game it is shown.
    virtual void SetPlacement(std::string placement) = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    // `onUserEarnedReward` comes before `closed` when the viewer has watched to the end.
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    virtual void Show() = 0;
};

struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdValue&)> paid;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void SetEvents(BannerEvents events) = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

// Completion of a load: the ad object, or null and the error.
template <class Ad>
using LoadCompletion = std::function<void(std::unique_ptr<Ad> ad, std::optional<AdError> error)>;

// Tells whether the application is in the foreground. Subscriptions are identified by the id
// Subscribe returns.
class AppStateEventNotifier {
public:
    using Handler = std::function<void(AppState)>;
    virtual ~AppStateEventNotifier() = default;
    virtual std::uint64_t Subscribe(Handler handler) = 0;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};

class AdNetwork : public EngineSystem {
public:
    using InitCompletion = std::function<void(const InitializationStatus&)>;

    // Starts the network; `completion` comes once, with every adapter's state.
    virtual void Initialize(InitCompletion completion) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Whether the application pauses while the network shows something in the background.
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;

    virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                    LoadCompletion<InterstitialAd> completion) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                LoadCompletion<RewardedAd> completion) = 0;
    virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                               LoadCompletion<AppOpenAd> completion) = 0;
    virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;

    // Consent of the mediated networks.
    virtual void SetVungleConsentMetadata(const std::string& key, bool value) = 0;
    virtual void SetAppLovinHasUserConsent(bool consent) = 0;
    virtual void SetAppLovinDoNotSell(bool doNotSell) = 0;
    virtual void SetIronSourceConsent(bool consent) = 0;
    virtual void SetIronSourceMetaData(const std::string& key, const std::string& value) = 0;

    virtual AppStateEventNotifier& appStateNotifier() = 0;
    // Runs queued work on the main thread, once a frame, before behaviours update.
    virtual MainThreadExecutor& executor() = 0;
};

}  // namespace engine::ads

template <>
struct engine::EnumNames<engine::ads::AppState> {
    static constexpr std::pair<engine::ads::AppState, const char*> kValues[] = {
        {engine::ads::AppState::Background, "Background"}, {engine::ads::AppState::Foreground, "Foreground"}};
};
template <>
struct engine::EnumNames<engine::ads::AdapterState> {
    static constexpr std::pair<engine::ads::AdapterState, const char*> kValues[] = {
        {engine::ads::AdapterState::NotReady, "NotReady"}, {engine::ads::AdapterState::Ready, "Ready"}};
};
