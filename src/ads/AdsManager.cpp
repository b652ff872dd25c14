/*
 * Starts the ad network, decides when the first ads load, and turns flags set by ad handlers into
 * game effects once a frame. Init passes only with a connection and consent, and the network's
 * completion is queued to HandleInitCompleteAction, which sends consent to the ready adapters and
 * starts the first loads. Later events meet in shared flags (isAdOpen, isAdClosed, callbackCalled,
 * canSendPaidEvent) that Update reads in a fixed order: sound, reward, time scale, close callback,
 * paid event.
 */
#include "ads/AdsManager.h"

#include "core/SingleInstance.h"

#include <utility>

#include "ads/AdsManagerThreads.h"
#include "audio/SoundManager.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "core/GameKeys.h"
#include "core/UserPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

using namespace engine;
using engine::ads::AdapterState;

PELLA_REFLECT(AdsManager) {
    t.Field(PELLA_FIELD(AdsManager, isTestAd));
    t.Field(PELLA_FIELD(AdsManager, editrRadNotLoaded));
    t.Field(PELLA_FIELD(AdsManager, canShowAppOpenAdFirstTime));
    t.Field(PELLA_FIELD(AdsManager, spinner));
    t.Field(PELLA_FIELD(AdsManager, tryAgainPanel));
    t.Field(PELLA_FIELD(AdsManager, cpAd));
    t.Field(PELLA_FIELD(AdsManager, isConsentGiven));
    t.Field(PELLA_FIELD(AdsManager, isInitilized));
    t.Field(PELLA_FIELD(AdsManager, isInitCallSent));
    t.Field(PELLA_FIELD(AdsManager, isInitComplete));
    t.Field(PELLA_FIELD(AdsManager, isBannerAdRequested));
    t.Field(PELLA_FIELD(AdsManager, isBannerLoaded));
    t.Field(PELLA_FIELD(AdsManager, isIAdRequested));
    t.Field(PELLA_FIELD(AdsManager, isIAdLoaded));
    t.Field(PELLA_FIELD(AdsManager, isFallbackIAdRequested));
    t.Field(PELLA_FIELD(AdsManager, isFallbackIAdLoaded));
    t.Field(PELLA_FIELD(AdsManager, isLoadingIAdRequested));
    t.Field(PELLA_FIELD(AdsManager, isLoadingIAdLoaded));
    t.Field(PELLA_FIELD(AdsManager, isAppOpenAdRequested));
    t.Field(PELLA_FIELD(AdsManager, isAppOpenAdLoaded));
    t.Field(PELLA_FIELD(AdsManager, isRAdRequested));
    t.Field(PELLA_FIELD(AdsManager, isRAdLoaded));
    t.Field(PELLA_FIELD(AdsManager, tryAgain_placement));
    t.Field(PELLA_FIELD(AdsManager, openAd_iAD_delay));
    t.Operation("InitializeAdmob", &AdsManager::InitializeAdmob);
    t.Operation("CheckInit", &AdsManager::CheckInit);
    t.Operation("LoadInterstitialAd", &AdsManager::LoadInterstitialAd);
    t.Operation("LoadFallbackInterstitialAd", &AdsManager::LoadFallbackInterstitialAd);
    t.Operation("LoadLoadingInterstitialAd", &AdsManager::LoadLoadingInterstitialAd);
    t.Operation("RequestAndLoadRewardedAd", &AdsManager::RequestAndLoadRewardedAd);
    t.Operation("OnClickRetryBtn_TryAgainPanel", &AdsManager::OnClickRetryBtn_TryAgainPanel);
    t.Operation("OnClickCloseBtn_TryAgainPanel", &AdsManager::OnClickCloseBtn_TryAgainPanel);
    t.Operation("RequestBannerAd", &AdsManager::RequestBannerAd);
    t.Operation("ShowBanner", &AdsManager::ShowBanner);
    t.Operation("HideBanner", &AdsManager::HideBanner);
    t.Operation("UnHideBanner", &AdsManager::UnHideBanner);
    t.Operation("LoadAppOpenAd", &AdsManager::LoadAppOpenAd);
    t.Operation("ShowAppOpenAd", &AdsManager::ShowAppOpenAd);
    t.Operation("PauseScreenEnable", &AdsManager::PauseScreenEnable);
}

namespace {

void Design(const std::string& id) { GAManager::Instance().NewDesignEvent(id); }

// A reward without a registered name is reported by its number, so a value of 99 with no name
// gives "99" and the event id is never built from a null pointer.
std::string RewardName(RewardsType reward) {
    const char* name = EnumName(reward);
    return name ? name : std::to_string(static_cast<int>(reward));
}

constexpr float kFirstLoadsDelay = 0.5f;
constexpr float kAfterAppOpenLoad = 3.0f;
constexpr float kAfterRewardedRequest = 2.0f;
constexpr const char* kSimulatorDevice = "SIMULATOR";

// The first consent rule's network, recognised by this lowercase part of its adapter's class name.
constexpr const char* kVungle = "vungle";
// The search is case-sensitive, so these must stay lowercase to match lowercase class names.
constexpr const char* kAppLovin = "applovin";
constexpr const char* kIronSource = "ironsource";

}  // namespace

AdsManager* AdsManager::Instance() { return instance.get().Get(); }

// A manager made here has no scene settings: spinner and panel are unset and cpAd is empty, which
// is why the helpers that show them check first. Consent is also unset, so Init keeps waiting
// until InitializeAdmob is called.
AdsManager& AdsManager::Gate() {
    if (AdsManager* registered = Instance()) return *registered;
    LogWarning("NQ >> No AdsManager in the scene; making one so that ad requests still complete");
    GameObject* host = GameObject::Create("AdsManager");
    DontDestroyOnLoad(host);
    auto* made = host->AddComponent<AdsManager>();
    // Stored here as well, so the next gate call finds this object and does not make a second
    // host.
    instance = Ref<AdsManager>(made);
    return *made;
}

void AdsManager::Awake() {
    isInitComplete = false;
    const auto now = UtcNow();
    openAdLoadTime = now;
    // Set an hour back so that the last show does not read as having just happened at start-up.
    lastOpenAdShowTime = now - std::chrono::hours(1);
    // Its host is the bootstrap's object, which survives loads on its own account.
    RegisterOrRemoveDuplicate(instance, this, SurviveLoads::No);
}

void AdsManager::Start() {
    currentAppstate = ads::AppState::Foreground;
    editrRadNotLoaded = false;
}

void AdsManager::OnDestroy() {
    // The ads end with their manager; sound must not stay silenced for one nobody will close.
    if (soundSilencedForAd_)
        if (SoundManager* sound = SoundManager::Instance()) sound->OnAdIsClose();
    soundSilencedForAd_ = false;
    // The network is looked up again, since engine or network may already be gone during teardown;
    // the subscription id is dropped either way.
    if (appStateSubscription_)
        if (ads::AdNetwork* network = Network()) network->appStateNotifier().Unsubscribe(*appStateSubscription_);
    appStateSubscription_.reset();
}

// Null when no engine is current or no ad network is installed, so callers must check. UtcNow has
// no such check and needs a running engine.
ads::AdNetwork* AdsManager::Network() const {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<ads::AdNetwork>() : nullptr;
}

std::chrono::system_clock::time_point AdsManager::UtcNow() const { return Engine::Current().wallClock().Now(); }

void AdsManager::RunNow(const CustomAdClosedCallback& callback) {
    if (callback) callback();
}

AdsManager::CustomAdClosedCallback AdsManager::TakePendingCallback() {
    CustomAdClosedCallback callback = std::move(customAdClosedCallback.get());
    // A moved-from std::function may still hold something, so it is emptied explicitly; Update
    // tests it to see whether a callback is pending.
    customAdClosedCallback = nullptr;
    return callback;
}

void AdsManager::ShowSpinner(bool shown) {
    if (GameObject* s = spinner.Get()) s->SetActive(shown);
}

void AdsManager::ShowTryAgainPanel(bool shown) {
    if (GameObject* p = tryAgainPanel.Get()) p->SetActive(shown);
}

void AdsManager::ShowCrossPromotion(const char* line) {
    // With cross promotion switched off nothing happens at all, not even the caller's log line.
    if (!UserPrefs::canShowCP.get()) return;
    Log(line);
    if (cpAd.empty()) {
        LogWarning("NQ >> no cross-promotion template is set; nothing is shown");
        return;
    }
    auto loaded = LoadTemplate(cpAd);
    if (!loaded) {
        LogError(loaded.error());
        return;
    }
    // A new copy each time, with no parent.
    Instantiate(*loaded.value(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void AdsManager::InitializeAdmob() {
    isConsentGiven = true;
    Init();
}

// Gives start-up another chance after Init stopped for lack of a connection or consent, as neither
// of those exits marks the call as sent.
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
    // Set before the network is called, so a second Init while the first is unanswered does not
    // start it twice. HandleInitCompleteAction clears it.
    if (isInitCallSent) return;
    isInitCallSent = true;
    if (isInitilized || isInitComplete) return;
    Log("NQ >> Init Ads Manager");
    ads::AdNetwork* network = Network();
    if (!network) {
        // As if the network never answered: isInitCallSent stays set and every request takes the
        // not-started branch.
        LogWarning("NQ >> no ad network is installed: the ad network is not started and no ad will load");
        return;
    }
    // The app-wide settings go in before Initialize, so they are in place when the network starts.
    network->SetiOSAppPauseOnBackground(true);
    ads::RequestConfiguration configuration;
    configuration.tagForChildDirectedTreatment = ads::TagForChildDirectedTreatment::Unspecified;
    configuration.testDeviceIds.push_back(kSimulatorDevice);
    for (const std::string& id : GameKeys::Settings()->testDeviceIds) configuration.testDeviceIds.push_back(id);
    network->SetRequestConfiguration(configuration);

    Design(AnalyticsEvents::kAdMobInit);
    network->Initialize(Queued(&AdsManager::HandleInitCompleteAction));
    // The completion is queued, not run inside Initialize, so this start time is stored before the
    // handler measures from it.
    _adLoadTimers.admobInitTime = Time::time();
}

void AdsManager::HandleInitCompleteAction(const ads::InitializationStatus& status) {
    if (isInitComplete) {
        Log("NQ >> AdsManager already initialized, returning now...");
        return;
    }
    Log("NQ >> HandleInitCompleteAction Ads Manager");
    if (!isInitilized) Design(AnalyticsEvents::kAdMobInitializedBeforeConsent);
    isInitilized = true;

    // One ready adapter is enough: with three adapters of which one is Ready, isInitComplete
    // becomes true and the loads begin. Consent goes out here, adapter by adapter, before
    // LoadAdsForFirstTime is reached. With none ready, nothing is subscribed or loaded.
    for (const ads::AdapterStatus& adapter : status.adapters) {
        if (adapter.state == AdapterState::NotReady) {
            Log("NQ >> Adapter: " + adapter.className + " : not ready, Description: " + adapter.description +
                ", Latency: " + std::to_string(adapter.latency));
            Design(AnalyticsEvents::AdapterNotReady(adapter.className));
        } else if (adapter.state == AdapterState::Ready) {
            Log("NQ >> Adapter: " + adapter.className + " is initialized.");
            isInitComplete = true;
            SendConsent(adapter.className);
            Design(AnalyticsEvents::AdapterReady(adapter.className));
        }
    }

    if (isInitComplete) {
        Design(AnalyticsEvents::kAdMobInitialized);
        LogAdLoadingTime("Init", _adLoadTimers.admobInitTime);
        // The subscription id doubles as a guard, so app state changes are not delivered twice to
        // this manager.
        if (ads::AdNetwork* network = Network(); network && !appStateSubscription_)
            appStateSubscription_ = network->appStateNotifier().Subscribe(Queued(&AdsManager::OnAppStateChanged));
        openAdLoadTime = UtcNow();
        LoadAdsForFirstTime();
    }
    isInitCallSent = false;
    openAdLoadTime = UtcNow();
}

void AdsManager::SendConsent(const std::string& adapterClassName) {
    ads::AdNetwork* network = Network();
    if (!network) return;
    // Only a stored status of 1 counts as consent. A status of 1 gives consent true and
    // do-not-sell false; a status of 0 or any other value gives false and true, sent to the third
    // network as the text "True".
    const bool consent = UserPrefs::GDPRConsentStatus.get() == 1;
    // Consent to use the data is the opposite of asking not to sell it.
    const bool doNotSell = !consent;
    // The first matching name wins, and an adapter matching none of the three is sent nothing.
    if (adapterClassName.find(kVungle) != std::string::npos) {
        network->SetVungleConsentMetadata("gdpr.consent", consent);
        Log("NQ >> Vungle consent is send");
    } else if (adapterClassName.find(kAppLovin) != std::string::npos) {
        network->SetAppLovinHasUserConsent(consent);
        network->SetAppLovinDoNotSell(doNotSell);
        Log("NQ >> Applovin consent is send");
    } else if (adapterClassName.find(kIronSource) != std::string::npos) {
        network->SetIronSourceConsent(consent);
        network->SetIronSourceMetaData("do_not_sell", doNotSell ? "True" : "False");
        Log("NQ >> IronSource consent is send");
    }
}

void AdsManager::LoadAdsForFirstTime() { StartCoroutine(FirstLoadsRoutine()); }

// Spreads the first requests out. On a later launch the app-open ad is requested at about 0.5 s,
// the rewarded ad at 3.5 s and the banner at 5.5 s. On the first launch the app-open step and its
// wait are skipped, giving 0.5 s and 2.5 s for the other two.
Routine AdsManager::FirstLoadsRoutine() {
    if (!isInitComplete || !isInitilized) co_return;
    co_await WaitForSeconds{kFirstLoadsDelay};
    if (!UserPrefs::Instance().isFirstLaunch) {
        LoadAppOpenAd(0);
        co_await WaitForSeconds{kAfterAppOpenLoad};
    }
    RequestAndLoadRewardedAd();
    co_await WaitForSeconds{kAfterRewardedRequest};
    RequestBannerAd();
}

// A load started at 10 s and finished at 14 s took 4 s and is reported as "Stage2".
void AdsManager::LogAdLoadingTime(const std::string& adType, float initialTime) {
    Design(AnalyticsEvents::LoadTime(adType, AdLoadTimers::MapTime(Time::time() - initialTime)));
}

bool AdsManager::IsInternetConnectivity() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

// Only raises a flag; the reward itself is given by the next Update. A false status does not
// withdraw a reward already due.
void AdsManager::RewardedCallback(bool status) {
    if (status)
        callbackCalled = true;
    else
        Log("NQ >> RewardedCallback status false");
}

// Clearing the flag makes the next Update bring sound back and return the time scale to 1.
void AdsManager::PauseScreenEnable() { isAdOpen = false; }

// ---------------------------------------------------------------------------------------------
// The gate's queries

bool AdsManager::IsRewardedAdReady() const { return rewardedAd && rewardedAd->CanShowAd(); }

// Not a pure query: asking for a rewarded ad that is not ready also starts a load with no delay.
// If only the fallback interstitial is loaded, that question gives true with canFallback and false
// without. The loading-screen slot is not counted, and editrRadNotLoaded turns every answer to
// false.
bool AdsManager::isAdLoaded(AdType adType, bool canFallback) {
    if (editrRadNotLoaded) return false;
    const bool interstitialLoaded = isIAdLoaded || isFallbackIAdLoaded;
    switch (adType) {
        case AdType::rAd:
            if (IsRewardedAdReady()) return true;
            LoadRewardedAfterSomeTime(0);
            return canFallback && interstitialLoaded;
        case AdType::iAd:
            return interstitialLoaded;
        case AdType::rewardIAd:
            break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Per-frame pass

void AdsManager::Update() {
    FollowFullScreenAdWithSound();

    if (callbackCalled.get()) {
        Log("NQ >> Reward User via update: rewardType:" + RewardName(rewardType));
        // Lowered before the dispatch, so one earned reward is emitted once.
        callbackCalled = false;
        // With no subscriber, or with type None, the reward is dropped rather than kept, because
        // the type is reset below in either case.
        if (!rewardUser_->Empty() && rewardType != RewardsType::None) {
            Design(AnalyticsEvents::RewardGranted(RewardName(rewardType)));
            rewardUser_->Emit(rewardType);
        }
        rewardType = RewardsType::None;
        isRAdRequested = false;
    }

    // The zero is written again each frame an ad is open, so another writer's value does not last.
    // For an ad open in frames 10 and 11, frame 12 sets the scale to 1 once, and later frames
    // leave it alone. The value from before the ad is not remembered.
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
            // Taken out before it runs, so a callback that starts another request keeps its own.
            TakePendingCallback()();
        }
        // Hidden after every close, whether or not a callback was waiting.
        ShowSpinner(false);
    }

    if (canSendPaidEvent) {
        canSendPaidEvent = false;
        HandleAdPaidEvent(paidEvent_adType, paidEvent_args);
    }

    // Stops once below zero: 0.010 less a frame of 0.016 leaves -0.006, which then stays.
    if (openAd_iAD_delay >= 0) openAd_iAD_delay -= Time::deltaTime();
}

// Every way a full-screen ad leaves the screen (closed, failed to present, expired, a fallback
// that had nothing to show) ends by clearing isAdOpen, so sound follows that one flag rather
// than each format's handlers. It comes back before the reward dispatch, so whatever a reward
// plays (a revealed hint) is heard.
void AdsManager::FollowFullScreenAdWithSound() {
    if (isAdOpen.get() == soundSilencedForAd_) return;
    SoundManager* sound = SoundManager::Instance();
    if (isAdOpen.get()) {
        // The flag stays false without a sound manager, so one that appears while the ad is still
        // open is told on the next frame.
        if (!sound) return;
        sound->OnAdIsShowing();
        soundSilencedForAd_ = true;
    } else {
        if (sound) sound->OnAdIsClose();
        soundSilencedForAd_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Revenue

void AdsManager::BufferPaidEvent(const std::string& label, const std::string& adapterClassName,
                                 const ads::AdValue& value) {
    paidEvent_adType = label;
    mediatorAdatpterClassName = adapterClassName;
    paidEvent_args = value;
    // Raised last, once label, adapter and value all belong to the same event.
    canSendPaidEvent = true;
}

void AdsManager::HandleAdPaidEvent(const std::string& adType, const std::optional<ads::AdValue>& args) {
    // Captured by value, because Update passes references to the buffer members, and a new paid
    // event could overwrite those before the queued work runs.
    OnMainThread([adType, args](AdsManager& self) { self.ReportPaidEvent(adType, args); });
}
