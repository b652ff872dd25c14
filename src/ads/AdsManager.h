// AdsManager: the one owner of the ad network, and the ad gate the game calls. Every gate call
// keeps its promise to the caller in every branch: a close callback that cannot wait for an ad
// runs before the call returns, and rewards arrive only through `rewardUser`.
//
// The ad network kit is not part of this build yet: start-up stops before the network would be
// started, so every request takes the "not started" branch of the gate.
#pragma once

#include <functional>
#include <string>

#include "ads/RewardsType.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Statics.h"

class AdsManager : public engine::Behaviour {
    PELLA_COMPONENT(AdsManager, engine::Behaviour)

public:
    enum class AdType : std::int32_t { iAd = 0, rAd = 1, rewardIAd = 2 };

    using CustomAdClosedCallback = std::function<void()>;
    using RewardUser = std::function<void(RewardsType)>;
    using OnBannerAdShow = std::function<void()>;
    using OnBannerAdNotLoaded = std::function<void()>;

    // Multicast forms of the callback types above: handlers are (object, member function) pairs,
    // subscribed with Connect and unsubscribed with Disconnect; subscribing twice keeps one.
    using RewardUserEvent = engine::Signal<RewardsType>;
    using BannerEvent = engine::Signal<>;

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

    // With true, a reward is due for the per-frame pass; with false, only a log line.
    static void RewardedCallback(bool status);
    void PauseScreenEnable();

    // ---- Scene settings
    bool isTestAd = false;
    bool editrRadNotLoaded = false;  // testing: rewarded videos count as not loaded
    engine::Ref<engine::GameObject> spinner;

    // ---- State
    RewardsType rewardType = RewardsType::None;
    RewardsType tryAgain_rewardType = RewardsType::None;
    std::string tryAgain_placement;
    bool isConsentGiven = false;
    bool isInitilized = false;
    bool isInitCallSent = false;
    bool isInitComplete = false;
    bool isIAdRequested = false, isIAdLoaded = false;
    bool isFallbackIAdRequested = false, isFallbackIAdLoaded = false;
    bool isLoadingIAdRequested = false, isLoadingIAdLoaded = false;
    bool isRAdRequested = false, isRAdLoaded = false;
    std::string currentiAdPlacement, currentFallbackiAdPlacement, currentrAdPlacement;
    float openAd_iAD_delay = 0;  // the post-app-open counter, in game seconds

    // ---- Static state
    static inline engine::Static<engine::Ref<AdsManager>> instance{"AdsManager.Instance", {}};
    // At most one; a request that stores a callback replaces the pending one, which then never runs.
    static inline engine::Static<CustomAdClosedCallback> customAdClosedCallback{"AdsManager.customAdClosedCallback",
                                                                                {}};
    static inline engine::Static<RewardUserEvent> rewardUser{"AdsManager.rewardUser", {}};
    static inline engine::Static<BannerEvent> onBannerShow{"AdsManager.onBannerShow", {}};
    static inline engine::Static<BannerEvent> onBannerNotLoaded{"AdsManager.onBannerNotLoaded", {}};
    static inline engine::Static<bool> isAdOpen{"AdsManager.isAdOpen", false};
    static inline engine::Static<bool> isAdClosed{"AdsManager.isAdClosed", false};
    // A reward is due and waits for the per-frame pass.
    static inline engine::Static<bool> callbackCalled{"AdsManager.callbackCalled", false};
    static inline engine::Static<bool> isTimeScaleChanged{"AdsManager.isTimeScaleChanged", false};
    static inline engine::Static<bool> canShowBanner{"AdsManager.canShowBanner", true};

protected:
    // Registers itself, or destroys its own host when a live ads manager is registered already.
    void Awake() override;
    void Start() override;
    // Dispatches a due reward, holds the time scale at 0 while an ad is open, runs the close
    // callback after an ad has closed and counts the post-app-open counter down.
    void Update() override;

private:
    // Start-up of the ad network; every load and show runs it first while start-up is incomplete,
    // so a start refused for lack of a connection is retried by the next request.
    void Init();
    void LoadRewardedAd(float delay);
    bool HasLoadedInterstitial() const { return isIAdLoaded || isFallbackIAdLoaded; }
    engine::Routine AfterDelay(float seconds, void (AdsManager::*step)());
    void LoadInterstitialNow();
    void LoadRewardedNow();
};

template <>
struct engine::EnumNames<AdsManager::AdType> {
    static constexpr std::pair<AdsManager::AdType, const char*> kValues[] = {
        {AdsManager::AdType::iAd, "iAd"},
        {AdsManager::AdType::rAd, "rAd"},
        {AdsManager::AdType::rewardIAd, "rewardIAd"}};
};
