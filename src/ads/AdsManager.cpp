#include "ads/AdsManager.h"

#include "core/SingleInstance.h"

#include <utility>

#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/services/Toast.h"

using namespace engine;

PELLA_REFLECT(AdsManager) {
    t.Field("isTestAd", &AdsManager::isTestAd);
    t.Field("editrRadNotLoaded", &AdsManager::editrRadNotLoaded);
    t.Field("spinner", &AdsManager::spinner);
    t.Operation("InitializeAdmob", &AdsManager::InitializeAdmob);
    t.Operation("CheckInit", &AdsManager::CheckInit);
    t.Operation("LoadInterstitialAd", &AdsManager::LoadInterstitialAd);
    t.Operation("PauseScreenEnable", &AdsManager::PauseScreenEnable);
}

namespace {

void Design(const std::string& id) { GAManager::Instance()->NewDesignEvent(id); }

void RunNow(AdsManager::CustomAdClosedCallback& callback) {
    if (callback) callback();
}

std::string RewardName(RewardsType reward) {
    const char* name = EnumName(reward);
    return name ? name : std::to_string(static_cast<int>(reward));
}

constexpr const char* kNoInternetToast = "No Internet";
constexpr float kNoInternetToastSeconds = 1.5f;
// Past this value of the post-app-open counter a plain interstitial is not shown.
constexpr float kAppOpenInterstitialGap = 2.0f;

}  // namespace

AdsManager* AdsManager::Instance() { return instance.get().Get(); }

AdsManager& AdsManager::Gate() {
    if (AdsManager* registered = Instance()) return *registered;
    LogWarning("NQ >> No AdsManager in the scene; making one so that ad requests still complete");
    GameObject* host = GameObject::Create("AdsManager");
    DontDestroyOnLoad(host);
    auto* made = host->AddComponent<AdsManager>();
    instance = Ref<AdsManager>(made);
    return *made;
}

void AdsManager::Awake() {
    isInitComplete = false;
    // Its host is the bootstrap's object, which survives loads on its own account.
    RegisterOrRemoveDuplicate(instance, this, SurviveLoads::No);
}

void AdsManager::Start() { editrRadNotLoaded = false; }

// ---------------------------------------------------------------------------------------------
// Start-up

void AdsManager::InitializeAdmob() {
    isConsentGiven = true;
    Init();
}

void AdsManager::CheckInit() {
    if (!isInitComplete) Init();
}

void AdsManager::Init() {
    if (!IsInternetConnectivity()) {
        Log("NQ >> AdsManager:No Internet");
        return;
    }
    if (!isConsentGiven) {
        Log("NQ >> Consent not provided, waiting...");
        return;
    }
    if (isInitCallSent) return;
    isInitCallSent = true;
    if (isInitilized || isInitComplete) return;
    Log("NQ >> Init Ads Manager");
    // Without the kit no start-up answer ever comes, exactly as if the network never replied:
    // isInitCallSent stays set and every request takes the not-started branch.
    LogWarning(
        "NQ >> Ad network kit is not available in this build: the ad network is not started and no ad will load");
}

bool AdsManager::IsInternetConnectivity() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

void AdsManager::RewardedCallback(bool status) {
    if (status)
        callbackCalled = true;
    else
        Log("NQ >> RewardedCallback status false");
}

void AdsManager::PauseScreenEnable() { isAdOpen = false; }

// ---------------------------------------------------------------------------------------------
// The ad gate

void AdsManager::ShowInterstitialAd(RewardsType rewards, CustomAdClosedCallback _adClosedCallback,
                                    const std::string& _iAdPlacement) {
    Design(AnalyticsEvents::InterstitialPlacement(_iAdPlacement));
    if (!isInitComplete) {
        Init();
        RunNow(_adClosedCallback);
        return;
    }
    if (rewards == RewardsType::None && openAd_iAD_delay > kAppOpenInterstitialGap) {
        RunNow(_adClosedCallback);
        return;
    }
    // No slot can hold a showable ad without the ad network kit: neither slot can show.
    RunNow(_adClosedCallback);
}

void AdsManager::ShowRewardedAd(RewardsType rewards, const std::string& _rewardPlacement,
                                CustomAdClosedCallback _adClosedCallback, bool isFallbackCall) {
    if (!isFallbackCall) Design(AnalyticsEvents::RewardedPlacement(_rewardPlacement));
    if (!isInitComplete) Init();
    if (rewards == RewardsType::None) {
        // The interstitial path runs or keeps the callback itself; storing it here as well would
        // run it a second time when some later ad closes.
        ShowInterstitialAd(RewardsType::None, std::move(_adClosedCallback), _rewardPlacement);
        return;
    }
    // Only a callback replaces the pending one: a request without one leaves a waiting caller's
    // continuation in place.
    if (_adClosedCallback) customAdClosedCallback = std::move(_adClosedCallback);
    if (!IsInternetConnectivity()) {
        if (auto* toast = Engine::Current().GetSystem<ToastService>())
            toast->Show(kNoInternetToast, kNoInternetToastSeconds);
        else
            LogWarning("no toast service is installed; \"No Internet\" is not shown");
        return;
    }
    tryAgain_rewardType = rewards;
    tryAgain_placement = _rewardPlacement;
    Log("NQ >> Rewarded ad not available: the ad network is not started, nothing is granted");
}

void AdsManager::LoadInterstitialAd(float _delay) {
    StartCoroutine(AfterDelay(_delay, &AdsManager::LoadInterstitialNow));
}

void AdsManager::LoadInterstitialNow() {
    if (!isInitComplete) Init();
}

void AdsManager::LoadRewardedAd(float delay) { StartCoroutine(AfterDelay(delay, &AdsManager::LoadRewardedNow)); }

void AdsManager::LoadRewardedNow() {
    editrRadNotLoaded = false;
    if (!isInitComplete) Init();
}

Routine AdsManager::AfterDelay(float seconds, void (AdsManager::*step)()) {
    co_await WaitForSeconds{seconds};
    (this->*step)();
}

void AdsManager::ShowLoadingiAd(CustomAdClosedCallback _adClosedCallback) {
    if (!isInitComplete) Init();
    // Nothing can be loaded in the loading slot yet: the caller goes on at once.
    RunNow(_adClosedCallback);
}

bool AdsManager::IsRewardedAdReady() const {
    // Showable needs a loaded rewarded ad object, which only the ad network kit makes.
    return false;
}

bool AdsManager::isAdLoaded(AdType adType, bool canFallback) {
    if (editrRadNotLoaded) return false;
    switch (adType) {
        case AdType::rAd:
            if (IsRewardedAdReady()) return true;
            LoadRewardedAd(0);
            return canFallback && HasLoadedInterstitial();
        case AdType::iAd:
            return HasLoadedInterstitial();
        case AdType::rewardIAd:
            break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Per-frame pass

void AdsManager::Update() {
    if (callbackCalled.get()) {
        Log("NQ >> Reward User via update: rewardType:" + RewardName(rewardType));
        callbackCalled = false;
        if (!rewardUser->Empty() && rewardType != RewardsType::None) {
            Design(AnalyticsEvents::RewardGranted(RewardName(rewardType)));
            rewardUser->Emit(rewardType);
        }
        rewardType = RewardsType::None;
        isRAdRequested = false;
    }

    if (isAdOpen.get()) {
        isTimeScaleChanged = true;
        Time::SetTimeScale(0);
    } else if (isTimeScaleChanged.get()) {
        Time::SetTimeScale(1);
        isTimeScaleChanged = false;
    }

    if (isAdClosed.get()) {
        isAdClosed = false;
        if (customAdClosedCallback.get()) {
            Log("NQ >> customAdClosedCallback on ad closed");
            // Cleared before it runs, so a callback that starts another request keeps its own.
            CustomAdClosedCallback callback = std::move(customAdClosedCallback.get());
            customAdClosedCallback = nullptr;
            callback();
        }
        if (GameObject* s = spinner.Get()) s->SetActive(false);
    }

    if (openAd_iAD_delay >= 0) openAd_iAD_delay -= Time::deltaTime();
}
