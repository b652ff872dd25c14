// AdsManager: the one owner of the ad network, and the ad gate the game calls. Every gate call
// keeps its promise to the caller in every branch: a close callback that cannot wait for an ad
// runs before the call returns, and rewards arrive only through `rewardUser`.
//
// Threads. Everything here runs on the main thread. The kit may deliver its completions and
// notifications on a thread of its own; each handler only queues its work, with the values it
// received, to the kit's main-thread executor, which runs once a frame before behaviours update.
// That includes the load completions: the new ad object travels to the main thread inside the
// queued work and is stored there, so no slot is ever written off the main thread.
//
// The sources are split by format: AdsManager.cpp (start-up, consent, per-frame pass, revenue),
// AdsManagerInterstitials.cpp, AdsManagerRewarded.cpp, AdsManagerBannerAppOpen.cpp.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdLoadTimers.h"
#include "ads/RewardsType.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Statics.h"
#include "platform/services/ads/AdNetwork.h"

class AdsManager : public engine::Behaviour {
    PELLA_COMPONENT(AdsManager, engine::Behaviour)

public:
    enum class AdType : std::int32_t { iAd = 0, rAd = 1, rewardIAd = 2 };

    using CustomAdClosedCallback = std::function<void()>;
    using RewardUser = std::function<void(RewardsType)>;
    using OnBannerAdShow = std::function<void()>;
    using OnBannerAdNotLoaded = std::function<void()>;

    // Multicast forms of the callback types above. Subscribers connect through the sinks below
    // and stay subscribed while they hold the connection; only the ads manager emits.
    using RewardUserEvent = engine::Signal<RewardsType>;
    using BannerEvent = engine::Signal<>;
    static engine::Sink<RewardsType> rewardUser() { return rewardUser_->sink(); }
    static engine::Sink<> onBannerShow() { return onBannerShow_->sink(); }
    static engine::Sink<> onBannerNotLoaded() { return onBannerNotLoaded_->sink(); }

    // The registered ads manager; null before one has awoken.
    static AdsManager* Instance();
    // The registered ads manager for a gate call. When none exists (a scene set up without one),
    // makes a host "AdsManager" that survives scene loads, with one warning, so the caller's
    // callback still runs by the gate's rules. Never null.
    static AdsManager& Gate();

    // ---- The ad gate
    void ShowInterstitialAd(RewardsType rewards, CustomAdClosedCallback _adClosedCallback,
                            const std::string& _iAdPlacement);
    void ShowRewardedAd(RewardsType rewards, const std::string& _rewardPlacement,
                        CustomAdClosedCallback _adClosedCallback, bool isFallbackCall);
    void LoadInterstitialAd(float _delay);
    void ShowLoadingiAd(CustomAdClosedCallback _adClosedCallback);
    bool IsRewardedAdReady() const;
    bool isAdLoaded(AdType adType, bool canFallback);
    static bool IsInternetConnectivity();

    // ---- Start-up
    // The bootstrap's go-ahead once consent is settled.
    void InitializeAdmob();
    void CheckInit();
    void LoadAdsForFirstTime();

    // With true, a reward is due for the per-frame pass; with false, only a log line.
    static void RewardedCallback(bool status);
    void PauseScreenEnable();
    engine::ads::AdRequest CreateAdRequest() const { return {}; }

    // ---- Interstitial slots
    void LoadFallbackInterstitialAd(float _delay);
    void LoadLoadingInterstitialAd(float _delay);
    void ShowFallbackInterstitial(RewardsType rewards, CustomAdClosedCallback _adClosedCallback,
                                  const std::string& _fallbackiAdPlacement);
    void HandleInterstitialFailedToLoad(const engine::ads::AdError& error);
    void HandleLoadingInterstitialFailedToLoad(const engine::ads::AdError& error);

    // ---- Rewarded video and the try-again panel
    void RequestAndLoadRewardedAd();
    void OnClickRetryBtn_TryAgainPanel();
    void OnClickCloseBtn_TryAgainPanel();

    // ---- Banner and app-open
    void RequestBannerAd();
    void ShowBanner();
    void HideBanner();
    void UnHideBanner();
    void LoadAppOpenAd(float _delay);
    void ShowAppOpenAd();
    void OnAppStateChanged(engine::ads::AppState state);

    // ---- Revenue: queues the report of one paid impression to the main-thread executor.
    void HandleAdPaidEvent(const std::string& adType, const std::optional<engine::ads::AdValue>& args);

    // ---- Scene settings
    bool isTestAd = false;
    bool editrRadNotLoaded = false;  // testing: rewarded videos count as not loaded
    bool canShowAppOpenAdFirstTime = true;
    engine::Ref<engine::GameObject> spinner;
    engine::Ref<engine::GameObject> tryAgainPanel;
    // The cross-promotion template's resource path; instantiated with no parent.
    std::string cpAd;

    // ---- State
    AdLoadTimers _adLoadTimers;
    RewardsType rewardType = RewardsType::None;
    RewardsType tryAgain_rewardType = RewardsType::None;
    std::string tryAgain_placement;
    bool isConsentGiven = false;
    bool isInitilized = false;
    bool isInitCallSent = false;
    bool isInitComplete = false;
    bool isBannerAdRequested = false, isBannerLoaded = false;
    bool isIAdRequested = false, isIAdLoaded = false;
    bool isFallbackIAdRequested = false, isFallbackIAdLoaded = false;
    bool isLoadingIAdRequested = false, isLoadingIAdLoaded = false;
    bool isAppOpenAdRequested = false, isAppOpenAdLoaded = false;
    bool isRAdRequested = false, isRAdLoaded = false;
    std::unique_ptr<engine::ads::BannerView> bannerView;
    std::unique_ptr<engine::ads::RewardedAd> rewardedAd;
    std::unique_ptr<engine::ads::InterstitialAd> interstitialAd, fallbackInterstitialAd, loadingInterstitialAd;
    std::unique_ptr<engine::ads::AppOpenAd> appOpenAd;
    std::string paidEvent_adType;
    std::optional<engine::ads::AdValue> paidEvent_args;
    std::string mediatorAdatpterClassName;
    bool canSendPaidEvent = false;
    engine::ads::AppState currentAppstate = engine::ads::AppState::Foreground;
    std::string currentiAdPlacement, currentFallbackiAdPlacement, currentrAdPlacement;
    std::chrono::system_clock::time_point openAdLoadTime, lastOpenAdShowTime;
    float openAd_iAD_delay = 0;  // the post-app-open counter, in game seconds

    // ---- Static state
    static inline engine::Static<engine::Ref<AdsManager>> instance{"AdsManager.Instance", {}};
    // At most one; a request that stores a callback replaces the pending one, which then never runs.
    static inline engine::Static<CustomAdClosedCallback> customAdClosedCallback{"AdsManager.customAdClosedCallback",
                                                                                {}};
    static inline engine::Static<bool> isAdOpen{"AdsManager.isAdOpen", false};
    static inline engine::Static<bool> isAdClosed{"AdsManager.isAdClosed", false};
    // A reward is due and waits for the per-frame pass.
    static inline engine::Static<bool> callbackCalled{"AdsManager.callbackCalled", false};
    static inline engine::Static<bool> isTimeScaleChanged{"AdsManager.isTimeScaleChanged", false};
    static inline engine::Static<bool> canShowBanner{"AdsManager.canShowBanner", true};

    static constexpr float kReloadDelay = 4.0f;

protected:
    // Registers itself, or destroys its own host when a live ads manager is registered already.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Silences sound while a full-screen ad is open and brings it back once none is, through the
    // sound manager's ad hooks; dispatches a due reward, holds the time scale at 0 while an ad is
    // open, runs the close callback after an ad has closed, sends the buffered paid event and
    // counts the post-app-open counter down.
    void Update() override;

private:
    // In the order of the rows of the slot table (Spec).
    enum class Slot { Main, Fallback, Loading };
    struct SlotSpec;
    static const SlotSpec& Spec(Slot slot);

    // ---- Threads: adapters from kit callbacks to queued main-thread work.
    engine::ads::AdNetwork* Network() const;
    // Runs `work` on the main thread during the executor's next run, if this manager still exists.
    template <class Fn>
    void OnMainThread(Fn work);
    // A kit handler that queues `step` with copies of the values it receives.
    template <class... Params>
    std::function<void(Params...)> Queued(void (AdsManager::*step)(Params...));

    // ---- Start-up
    void Init();
    void HandleInitCompleteAction(const engine::ads::InitializationStatus& status);
    void SendConsent(const std::string& adapterClassName);
    engine::Routine FirstLoadsRoutine();
    void LogAdLoadingTime(const std::string& adType, float initialTime);
    void ShowCrossPromotion(const char* line);
    void ShowSpinner(bool shown);
    void ShowTryAgainPanel(bool shown);
    static void RunNow(const CustomAdClosedCallback& callback);
    // The pending close callback, taken out so it runs at most once.
    static CustomAdClosedCallback TakePendingCallback();
    std::chrono::system_clock::time_point UtcNow() const;

    // ---- Interstitial slots (AdsManagerInterstitials.cpp)
    std::unique_ptr<engine::ads::InterstitialAd>& SlotAd(Slot slot);
    bool& Requested(Slot slot);
    bool& Loaded(Slot slot);
    void LoadSlot(Slot slot, float delay);
    engine::Routine LoadSlotRoutine(Slot slot, float delay);
    void OnSlotLoadCompleted(Slot slot, std::unique_ptr<engine::ads::InterstitialAd> ad,
                             const std::optional<engine::ads::AdError>& error);
    void OnSlotLoaded(Slot slot);
    void OnSlotLoadFailed(Slot slot, const engine::ads::AdError& error);
    void OnSlotLoadFailedEvents(Slot slot);
    void AttachSlotHandlers(Slot slot);
    void OnSlotOpened(Slot slot);
    void OnSlotClosed(Slot slot);
    void OnSlotFailedToPresent(Slot slot);
    void ShowiAd(RewardsType rewards, CustomAdClosedCallback callback, const std::string& placement);
    void ShowSlotAd(Slot slot, RewardsType rewards, CustomAdClosedCallback callback, const std::string& placement);
    // The checks the main and fallback shows share: start-up (with the cross promotion), the main
    // slot's hand-over to the fallback when it is empty, and the post-app-open gap. True when the
    // show goes on.
    bool InterstitialShowMayGoOn(Slot slot, RewardsType rewards, const CustomAdClosedCallback& callback,
                                 const std::string& placement);

    // ---- Rewarded (AdsManagerRewarded.cpp)
    void OnRewardedLoadCompleted(std::unique_ptr<engine::ads::RewardedAd> ad,
                                 const std::optional<engine::ads::AdError>& error);
    void OnRewardedLoaded();
    void OnRewardedLoadFailed(const engine::ads::AdError& error);
    void OnRewardedOpening();
    void OnRewardedEarned();
    void OnRewardedClosed();
    void OnRewardedFailedToShow(const engine::ads::AdError& error);
    void OnRewardedPaid(const engine::ads::AdValue& value);
    void LoadRewardedAfterSomeTime(float delay);
    engine::Routine LoadRewardedAfterSomeTimeRoutine(float delay);
    engine::Routine RewardedAd_wait(RewardsType rewards, std::string placement);
    void OnRewardedFallback(RewardsType rewards, const std::string& placement);

    // ---- Banner and app-open (AdsManagerBannerAppOpen.cpp)
    void OnBannerAdLoaded();
    void OnBannerAdFailedToLoad(const engine::ads::AdError& error);
    void OnBannerPaid(const engine::ads::AdValue& value);
    engine::Routine LoadAppOpenAdRoutine(float delay);
    void OnAppOpenLoadCompleted(std::unique_ptr<engine::ads::AppOpenAd> ad,
                                const std::optional<engine::ads::AdError>& error);
    void OnAppOpenOpened();
    void OnAppOpenClosed();
    void OnAppOpenFailedToPresent(const engine::ads::AdError& error);
    void OnAppOpenImpression();
    void OnAppOpenPaid(const engine::ads::AdValue& value);

    // ---- Revenue
    // Buffers a paid event for the per-frame pass; the last one before the pass wins.
    void BufferPaidEvent(const std::string& label, const std::string& adapterClassName,
                         const engine::ads::AdValue& value);
    void ReportPaidEvent(const std::string& adType, const std::optional<engine::ads::AdValue>& args);

    // ---- Sound: OnAdIsShowing when a full-screen ad comes on screen, OnAdIsClose when it is gone.
    void FollowFullScreenAdWithSound();

    std::optional<std::uint64_t> appStateSubscription_;
    // The sound manager has been told a full-screen ad is showing and not yet that it is gone.
    bool soundSilencedForAd_ = false;

    // Emitted by the ads manager alone; subscribers hold connections from the sinks above.
    static inline engine::Static<RewardUserEvent> rewardUser_{"AdsManager.rewardUser", {}};
    static inline engine::Static<BannerEvent> onBannerShow_{"AdsManager.onBannerShow", {}};
    static inline engine::Static<BannerEvent> onBannerNotLoaded_{"AdsManager.onBannerNotLoaded", {}};
};

template <>
struct engine::EnumNames<AdsManager::AdType> {
    static constexpr std::pair<AdsManager::AdType, const char*> kValues[] = {
        {AdsManager::AdType::iAd, "iAd"},
        {AdsManager::AdType::rAd, "rAd"},
        {AdsManager::AdType::rewardIAd, "rewardIAd"}};
};
