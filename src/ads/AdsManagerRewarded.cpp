// The rewarded slot of AdsManager: request, show, the wait with its spinner and try-again panel,
// and the interstitial that carries the reward when no video comes.

#include <utility>

#include "ads/AdsManager.h"
#include "ads/AdsManagerThreads.h"
#include "core/AdTypes.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "core/GameKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Toast.h"
#include "platform/ui/Localization.h"

using namespace engine;

namespace {

void Design(const std::string& id) { GAManager::Instance().NewDesignEvent(id); }
// Ties each event to the rewarded video type. OnRewardedLoadFailed goes to GAManager directly
// instead, because it also passes an error kind.
void AdEvent(GAAdAction action, const std::string& placement) {
    GAManager::Instance().NewAdEvent(action, GAAdType::RewardedVideo, placement);
}

namespace P = AnalyticsEvents::GAPlacement;
namespace S = AnalyticsEvents::AdSuffix;
std::string Rewarded(const char* suffix) { return AnalyticsEvents::AdEvent(AnalyticsEvents::kRewardedPrefix, suffix); }

const ProgramText kNoInternetToast{"toast.noInternet", "No Internet"};
constexpr float kNoInternetToastSeconds = 1.5f;
// Length of each of the two waits in RewardedAd_wait, so readiness is checked about 3 and then
// about 6 seconds after the spinner appears.
constexpr float kWaitStep = 3.0f;
constexpr float kInterstitialAfterReload = 4.0f;

}  // namespace

// Starts one load at a time. The request flag and the ready check turn repeated calls away, so
// delayed reloads may call this without counting their own requests. When Init does not finish, it
// returns before the flag is set, and a later call can try again.
void AdsManager::RequestAndLoadRewardedAd() {
    if (!isInitComplete) {
        Init();
        editrRadNotLoaded = false;
        if (!isInitComplete) {
            Log("NQ >> isAdsMangerInitDone : False");
            return;
        }
    } else {
        editrRadNotLoaded = false;
    }
    if (isRAdRequested) {
        Log("NQ >> RequestAndLoadRewardedAd , rAd already requested, ignoring call");
        return;
    }
    if (rewardedAd && rewardedAd->CanShowAd()) {
        Log("NQ >> RequestAndLoadRewardedAd , rAd already loaded, ignoring call");
        return;
    }
    Design(Rewarded(S::kRequest));
    AdEvent(GAAdAction::Request, P::kRAdLoadCall);
    Log("NQ >> RequestAndLoadRewardedAd");
    isRAdRequested = true;
    const std::string adUnitId = GameKeys::GetAdKey(NQAdsType::RewardedVideoAd, isTestAd);
    // Reached only when the held ad, if there is one, can no longer be shown.
    if (rewardedAd) rewardedAd->Destroy();
    ads::AdNetwork* network = Network();
    if (!network) return;
    ads::MainThreadExecutor* executor = &network->executor();
    // The executor pointer and the handle are captured here, so the load callback needs nothing
    // from the manager on the kit's thread. Ownership of the ad moves through both lambdas, which
    // is why the inner one is mutable. If the manager is gone by then, the ad is destroyed
    // together with the queued work.
    network->LoadRewardedAd(adUnitId, CreateAdRequest(),
                            [executor, self = Ref<AdsManager>(this)](std::unique_ptr<ads::RewardedAd> ad,
                                                                     const std::optional<ads::AdError>& error) {
                                // The ad object is handed to the main thread and stored there.
                                executor->Enqueue([self, ad = std::move(ad), error]() mutable {
                                    if (AdsManager* manager = self.Get())
                                        manager->OnRewardedLoadCompleted(std::move(ad), error);
                                });
                            });
}

void AdsManager::OnRewardedLoadCompleted(std::unique_ptr<ads::RewardedAd> ad,
                                         const std::optional<ads::AdError>& error) {
    // An error wins even when an ad object came with it: that ad is dropped. A missing ad without
    // an error is reported with code 0 and "no ad object".
    if (!ad || error) {
        OnRewardedLoadFailed(error.value_or(ads::AdError{0, "no ad object"}));
        return;
    }
    rewardedAd = std::move(ad);
    OnRewardedLoaded();
    ads::FullScreenAdEvents events;
    events.opened = Queued(&AdsManager::OnRewardedOpening);
    events.closed = Queued(&AdsManager::OnRewardedClosed);
    events.failedToPresent = Queued(&AdsManager::OnRewardedFailedToShow);
    events.paid = Queued(&AdsManager::OnRewardedPaid);
    rewardedAd->SetEvents(std::move(events));
}

void AdsManager::OnRewardedLoaded() {
    Design(Rewarded(S::kLoaded));
    AdEvent(GAAdAction::Loaded, P::kRewardedLoaded);
    Log("NQ >> OnRewardedAdLoadedEvent");
    isRAdRequested = false;
    isRAdLoaded = true;
}

// Failure leads to another attempt through the delayed reload, and this repeats for as long as
// loads fail. The request flag has to be cleared, or RequestAndLoadRewardedAd would ignore that
// attempt as already under way.
void AdsManager::OnRewardedLoadFailed(const ads::AdError& error) {
    Log("NQ >> RewardedAd_OnAdFailedToLoad error : " + error.message);
    Design(Rewarded(S::kLoadFailed));
    GAManager::Instance().NewAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, P::kRAdLoadFailed,
                                     GAAdError::NoFill);
    isRAdLoaded = false;
    // The open state is left alone: a load that failed says nothing about what is on screen, and
    // an interstitial or app-open ad may be (the try-again panel's fallback shows one while the
    // rewarded reload is still under way).
    isRAdRequested = false;
    LoadRewardedAfterSomeTime(kReloadDelay);
}

void AdsManager::OnRewardedOpening() {
    Design(Rewarded(S::kOpening));
    isAdOpen = true;
    Log("NQ >> OnRewardedAdOpening");
}

void AdsManager::OnRewardedEarned() {
    Design(Rewarded(S::kUserRewarded));
    AdEvent(GAAdAction::RewardReceived, P::kRewardedRewardEarned);
    Log("NQ >> OnRewardedUserEarnedRewardEvent");
    RewardedCallback(true);
}

// The Show event goes out here, when the ad closes, and not when it opens. It reads
// currentrAdPlacement, so it must come before the clear. The reward is not decided here:
// OnRewardedEarned handles it on its own callback.
void AdsManager::OnRewardedClosed() {
    Log("NQ >> OnRewardedAdClosedEvent");
    Design(Rewarded(S::kClosed));
    AdEvent(GAAdAction::Show, currentrAdPlacement);
    isAdOpen = false;
    isRAdRequested = false;
    currentrAdPlacement.clear();
    LoadRewardedAfterSomeTime(kReloadDelay);
}

void AdsManager::OnRewardedFailedToShow(const ads::AdError& error) {
    Design(Rewarded(S::kFailedToShow));
    AdEvent(GAAdAction::FailedShow, P::kRewardedFailedToShow);
    isAdOpen = false;
    isRAdRequested = false;
    isRAdLoaded = false;
    Log("NQ >> OnRewardedAdFailedToShowEvent, error: " + error.ToString());
    // The interstitial takes over the reward and placement that ShowRewardedAd stored before
    // showing. No callback is passed, since one given to ShowRewardedAd is already in
    // customAdClosedCallback.
    ShowiAd(rewardType, nullptr, currentrAdPlacement);
}

void AdsManager::OnRewardedPaid(const ads::AdValue& value) {
    // Leaves the open state alone, as the interstitials' paid handlers do.
    BufferPaidEvent("rAd", rewardedAd ? rewardedAd->GetResponseInfo().adapterClassName : std::string(), value);
}

void AdsManager::LoadRewardedAfterSomeTime(float delay) { StartCoroutine(LoadRewardedAfterSomeTimeRoutine(delay)); }

// One extra second is added to the delay, so a delay of 0 requests the video after about 1 second
// and the interstitial after about 5. In the flow started by ShowRewardedAd, that puts the
// interstitial request just ahead of the second readiness check at about 6 seconds.
Routine AdsManager::LoadRewardedAfterSomeTimeRoutine(float delay) {
    co_await WaitForSeconds{delay + 1};
    RequestAndLoadRewardedAd();
    co_await WaitForSeconds{kInterstitialAfterReload};
    LoadInterstitialAd(0);
}

// ---------------------------------------------------------------------------------------------
// Show

void AdsManager::ShowRewardedAd(RewardsType rewards, const std::string& _rewardPlacement,
                                CustomAdClosedCallback _adClosedCallback, bool isFallbackCall) {
    // A fallback call continues a request whose placement was already reported, so it is not
    // counted again.
    if (!isFallbackCall) Design(AnalyticsEvents::RewardedPlacement(_rewardPlacement));
    if (!isInitComplete) Init();
    ShowTryAgainPanel(false);
    ShowSpinner(false);
    tryAgain_rewardType = RewardsType::None;
    tryAgain_placement.clear();
    // With no video and no reward the request becomes an interstitial request, which runs or keeps
    // the callback itself; kept pending here as well, it would run a second time later.
    const bool becomesInterstitial = rewards == RewardsType::None && !IsRewardedAdReady();
    CustomAdClosedCallback forInterstitial;
    // A null callback leaves customAdClosedCallback as it is. The fallback and the retry button
    // both pass nullptr, and the callback from the first call must survive the wait and the panel.
    if (becomesInterstitial)
        forInterstitial = std::move(_adClosedCallback);
    else if (_adClosedCallback)
        customAdClosedCallback = std::move(_adClosedCallback);
    Log("NQ >> ShowRewardedAd");
    Design(Rewarded(S::kShow));

    if (IsRewardedAdReady()) {
        Design(Rewarded(S::kShown));
        Log("NQ >> ShowRewardedAd : Showing");
        // The open state, reward and placement are set before Show, because the queued handlers
        // read them: OnRewardedClosed reports the placement, and OnRewardedFailedToShow passes
        // both on to the interstitial.
        isAdOpen = true;
        rewardType = rewards;
        currentrAdPlacement = _rewardPlacement;
        rewardedAd->SetPlacement(_rewardPlacement);
        // The reward-earned callback may come on the kit's thread too: it only queues its work.
        rewardedAd->Show([earned = Queued(&AdsManager::OnRewardedEarned)](const ads::Reward&) {
            if (earned) earned();
        });
        return;
    }
    Design(Rewarded(S::kNotLoaded));
    // With no reward at stake the player is not made to wait: an interstitial is asked for at
    // once, without spinner, toast or reload.
    if (rewards == RewardsType::None) {
        ShowiAd(RewardsType::None, std::move(forInterstitial), _rewardPlacement);
        return;
    }
    Log("NQ >> rewarded Ad not Ready");
    if (!IsInternetConnectivity()) {
        if (auto* toast = Engine::Current().GetSystem<ToastService>())
            toast->Show(kNoInternetToast(), kNoInternetToastSeconds);
        else
            LogWarning("no toast service is installed; \"No Internet\" is not shown");
        return;
    }
    // The reload and the wait run side by side and do not signal each other. The wait only looks
    // at IsRewardedAdReady at its two checks.
    LoadRewardedAfterSomeTime(0);
    StartCoroutine(RewardedAd_wait(rewards, _rewardPlacement));
}

// The placement is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait. A video ready at 3 seconds skips the second wait.
// At 6 seconds the panel appears only if there is still no video but there is a connection;
// otherwise OnRewardedFallback picks the ad.
Routine AdsManager::RewardedAd_wait(RewardsType rewards, std::string placement) {
    ShowSpinner(true);
    co_await WaitForSeconds{kWaitStep};
    if (!IsRewardedAdReady()) {
        co_await WaitForSeconds{kWaitStep};
        if (!IsRewardedAdReady() && IsInternetConnectivity()) {
            tryAgain_placement = placement;
            tryAgain_rewardType = rewards;
            // The spinner stays up behind the panel.
            ShowTryAgainPanel(true);
            // The routine ends here. The panel's buttons pick the request up again from the two
            // tryAgain_ fields, which are therefore filled before the panel is shown.
            co_return;
        }
    }
    OnRewardedFallback(rewards, placement);
}

void AdsManager::OnRewardedFallback(RewardsType rewards, const std::string& placement) {
    ShowSpinner(false);
    ShowTryAgainPanel(false);
    if (!isInitComplete) Init();
    Log("NQ >> ShowRewardedAd");
    Design(Rewarded(S::kShowFallback));
    // A ready video is still passed over for an interstitial while editrRadNotLoaded is set.
    // RequestAndLoadRewardedAd resets that flag.
    if (IsRewardedAdReady() && !editrRadNotLoaded)
        ShowRewardedAd(rewards, placement, nullptr, true);
    else
        ShowiAd(rewards, nullptr, placement);
    tryAgain_rewardType = RewardsType::None;
    tryAgain_placement.clear();
}

void AdsManager::OnClickRetryBtn_TryAgainPanel() {
    ShowTryAgainPanel(false);
    // Copies are needed: ShowRewardedAd takes the placement by reference and clears both tryAgain_
    // fields before it uses its arguments.
    const RewardsType rewards = tryAgain_rewardType;
    const std::string placement = tryAgain_placement;
    // Without a stored reward this goes straight to the fallback. With one, the whole request
    // starts again, including its placement event and, if there is still no video, another wait.
    if (rewards == RewardsType::None)
        OnRewardedFallback(RewardsType::None, placement);
    else
        ShowRewardedAd(rewards, placement, nullptr, false);
    tryAgain_rewardType = RewardsType::None;
    tryAgain_placement.clear();
}

void AdsManager::OnClickCloseBtn_TryAgainPanel() {
    ShowTryAgainPanel(false);
    ShowSpinner(false);
    OnRewardedFallback(tryAgain_rewardType, tryAgain_placement);
}
