// The two formats of AdsManager that no screen asks for: the banner at the bottom of the screen
// and the app-open ad shown on launch and when the application comes back to the foreground.

#include <utility>

#include "ads/AdsManager.h"
#include "ads/AdsManagerThreads.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "core/GameKeys.h"
#include "core/UserPrefs.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

// Runs the request, load, show and close cycle of the banner and the app-open ad, sending
// analytics events along the way. A loaded banner goes straight to the show step, which turns back
// into a request when nothing is loaded. The app-open ad goes from a delayed coroutine to a
// completion step on the executor, then waits for a show, and is loaded again after it closes,
// expires or fails to present. Requested and loaded flags keep loads from overlapping, and
// isAdOpen, which the interstitials also set, holds back app-open shows while an ad is up.
void Design(const std::string& id) { GAManager::Instance().NewDesignEvent(id); }
namespace P = AnalyticsEvents::GAPlacement;
namespace S = AnalyticsEvents::AdSuffix;
std::string Banner(const char* suffix) { return AnalyticsEvents::AdEvent(AnalyticsEvents::kBannerPrefix, suffix); }
std::string AppOpen(const char* suffix) { return AnalyticsEvents::AdEvent(AnalyticsEvents::kAppOpenPrefix, suffix); }
// App-open events go out under the OfferWall type. The load failure in OnAppOpenLoadCompleted uses
// the same type but calls GAManager directly, because it has a NoFill error to add.
void AppOpenAdEvent(GAAdAction action, const std::string& placement) {
    GAManager::Instance().NewAdEvent(action, GAAdType::OfferWall, placement);
}

// The limit itself already counts as expired: an ad aged 3.9 hours can be shown, one aged 4.0 is
// dropped and loaded anew.
constexpr double kAppOpenExpiryHours = 4;
constexpr double kAppOpenGapSeconds = 10;
// Goes into openAd_iAD_delay at an app-open show. The interstitial gate refuses shows with
// RewardsType::None while that value is above 2, so 5 holds them back right after the ad.
constexpr float kPostAppOpenCounter = 5;

// Keeps fractions, because the duration counts in double: 90 minutes gives 1.5. The result is
// negative when from is later than to.
double HoursBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
    return std::chrono::duration<double, std::ratio<3600>>(to - from).count();
}
double SecondsBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Banner

void AdsManager::RequestBannerAd() {
    // Init may leave the manager unready, so isInitilized is still tested below; the request is
    // then dropped and a later call has to repeat it.
    if (!isInitComplete) Init();
    if (UserPrefs::isOnLowMemory.get() && !UserPrefs::canShowAdsLowMemory.get()) {
        Log("NQ >> not loading banner low memory");
        return;
    }
    if (!isInitilized) return;
    if (isBannerLoaded) {
        Log("NQ >> Banner is already loaded, returning now");
        return;
    }
    if (isBannerAdRequested) {
        Log("NQ >> RequestBannerAd, already requested, returning now!");
        return;
    }
    // Set before the load starts, so a second call during the load stops at the test above. Both
    // load handlers clear it.
    isBannerAdRequested = true;
    Design(Banner(S::kRequest));
    Log("NQ >> RequestBannerAd");
    ads::AdNetwork* network = Network();
    if (!network) return;
    const std::string adUnitId = GameKeys::GetBannerAdKey(isTestAd);
    if (bannerView) bannerView->Destroy();
    bannerView = network->CreateBannerView(adUnitId, ads::AdSize::PortraitAnchoredAdaptive(0), ads::AdPosition::Bottom);
    ads::BannerEvents events;
    events.loaded = Queued(&AdsManager::OnBannerAdLoaded);
    events.loadFailed = Queued(&AdsManager::OnBannerAdFailedToLoad);
    events.paid = Queued(&AdsManager::OnBannerPaid);
    // The handlers go in before LoadAd, so no result can arrive without one to take it.
    bannerView->SetEvents(std::move(events));
    Log("Loading banner ad.");
    bannerView->LoadAd(CreateAdRequest());
}

// Both flags must be set before ShowBanner, which would turn back to RequestBannerAd if
// isBannerLoaded were still false. If canShowBanner is off, ShowBanner hides the new view instead.
void AdsManager::OnBannerAdLoaded() {
    isBannerAdRequested = false;
    isBannerLoaded = true;
    Design(Banner(S::kLoaded));
    Log("NQ >> OnBannerAdLoaded");
    ShowBanner();
}

// Nothing retries here. With both flags down, the next ShowBanner or RequestBannerAd call can
// start a new load.
void AdsManager::OnBannerAdFailedToLoad(const ads::AdError& error) {
    Log("NQ >> OnBannerAdFailedToLoad");
    Design(Banner(S::kFailedToLoad));
    isBannerAdRequested = false;
    isBannerLoaded = false;
    LogError("Banner view failed to load an ad with error : " + error.ToString());
}

void AdsManager::OnBannerPaid(const ads::AdValue& value) {
    BufferPaidEvent("banner", bannerView ? bannerView->GetResponseInfo().adapterClassName : std::string(), value);
}

void AdsManager::ShowBanner() {
    // A missing piece turns the show into a request, and OnBannerAdLoaded comes back here once the
    // ad is in, so a caller need not load first.
    if (!isInitilized || !bannerView || !isBannerLoaded) {
        RequestBannerAd();
        return;
    }
    Log(std::string("NQ >> canShowBanner ") + (canShowBanner.get() ? "True" : "False"));
    if (!canShowBanner.get()) {
        HideBanner();
        return;
    }
    onBannerShow_->Emit();
    Design(Banner(S::kShown));
    Log("NQ >> OnBannerAdShown");
    bannerView->Show();
}

// Clears the loaded flag along with the permission, so the hidden view is not reused: after
// UnHideBanner, the next ShowBanner requests a new view and destroys this one on the way.
void AdsManager::HideBanner() {
    canShowBanner = false;
    if (isInitilized && bannerView) bannerView->Hide();
    isBannerLoaded = false;
}

// Gives back the permission and no more; the banner appears at the next ShowBanner call or when a
// load under way completes.
void AdsManager::UnHideBanner() { canShowBanner = true; }

// ---------------------------------------------------------------------------------------------
// App-open

void AdsManager::LoadAppOpenAd(float _delay) {
    Log("NQ >> LoadAppOpenAd");
    UserPrefs& prefs = UserPrefs::Instance();
    if (!prefs.canShowAppOpenAd) {
        Log("NQ >> LoadAppOpenAd, canShowAppOpenAd=false, returning now");
        return;
    }
    if (prefs.isFirstLaunch) {
        Log("NQ >> LoadAppOpenAd, isFirstLaunch=true, returning now");
        return;
    }
    if (!isAppOpenAdRequested && !isAppOpenAdLoaded) StartCoroutine(LoadAppOpenAdRoutine(_delay));
}

Routine AdsManager::LoadAppOpenAdRoutine(float delay) {
    co_await WaitForSeconds{delay};
    // The requested flag is set below, after the delay, so two calls made during the delay both
    // start a routine. The first to wake sets the flag and the second ends here.
    if (isAppOpenAdRequested || isAppOpenAdLoaded) {
        Log("NQ >> ShowAppOpenAd, AppOpenAd already loaded or requested, returning now");
        co_return;
    }
    const std::string adUnitId = GameKeys::GetAppOpenAdKey(isTestAd);
    // The pointer stays set after Destroy until the next ad is moved in, so isAppOpenAdLoaded, not
    // the pointer, tells whether there is an ad to show.
    if (appOpenAd) appOpenAd->Destroy();
    isAppOpenAdRequested = true;
    Log("NQ >> LoadAppOpenAdRoutine");
    Design(AppOpen(S::kRequest));
    AppOpenAdEvent(GAAdAction::Request, P::kAppOpenAdLoadCall);
    ads::AdNetwork* network = Network();
    if (!network) co_return;
    ads::MainThreadExecutor* executor = &network->executor();
    network->LoadAppOpenAd(adUnitId, ads::ScreenOrientation::Portrait, CreateAdRequest(),
                           [executor, self = Ref<AdsManager>(this)](std::unique_ptr<ads::AppOpenAd> ad,
                                                                    const std::optional<ads::AdError>& error) {
                               // The closure owns the ad until the step runs, and is mutable so
                               // that it can move it out. If the manager is gone by then, the ad
                               // is freed with the closure.
                               executor->Enqueue([self, ad = std::move(ad), error]() mutable {
                                   if (AdsManager* manager = self.Get())
                                       manager->OnAppOpenLoadCompleted(std::move(ad), error);
                               });
                           });
}

void AdsManager::OnAppOpenLoadCompleted(std::unique_ptr<ads::AppOpenAd> ad, const std::optional<ads::AdError>& error) {
    if (!error && ad) {
        isAppOpenAdRequested = false;
        isAppOpenAdLoaded = true;
        openAdLoadTime = UtcNow();
        appOpenAd = std::move(ad);
        Design(AppOpen(S::kLoaded));
        Log("NQ >> OnAdLoadedEvent:AppOpenAd");
        AppOpenAdEvent(GAAdAction::Loaded, P::kAppOpenAdLoaded);
        // Lets the launch ad show as soon as it has loaded. Showing or expiry turns the flag off,
        // so later reloads wait for a return to the foreground. ShowAppOpenAd tests the loaded
        // flag and the pointer, so both are set first.
        if (canShowAppOpenAdFirstTime) ShowAppOpenAd();
        return;
    }
    Log("NQ >> OnAdFailedToLoadEvent:AppOpenAd");
    Design(AppOpen(S::kNoInventory));
    GAManager::Instance().NewAdEvent(GAAdAction::FailedShow, GAAdType::OfferWall, P::kAppOpenAdLoadFailed,
                                     GAAdError::NoFill);
    isAppOpenAdRequested = false;
    isAppOpenAdLoaded = false;
}

void AdsManager::ShowAppOpenAd() {
    if (!UserPrefs::Instance().canShowAppOpenAd) return;
    // Sent for attempts that end in one of the returns below as well; kShown marks those that
    // reach Show.
    Design(AppOpen(S::kShow));
    if (!isInitilized || !isInitComplete) {
        Log("NQ >> ShowAppOpenAd, AppOpenAd not loaded or Adsmanager not init, returning now");
        return;
    }
    if (!isAppOpenAdLoaded || isAdOpen.get()) {
        Log("NQ >> ShowAppOpenAd, AppOpenAd not loaded, returning now");
        // Fetches a missing ad. If the cause was another open ad and this one is loaded, the call
        // starts nothing.
        LoadAppOpenAd(kReloadDelay);
        return;
    }
    const auto now = UtcNow();
    if (HoursBetween(openAdLoadTime, now) >= kAppOpenExpiryHours) {
        Log("NQ >> ShowAppOpenAd, AppOpenAd expired, returning now");
        isAdOpen = false;
        // Must be false before LoadAppOpenAd, which skips the load while it is set. The routine
        // destroys the expired ad.
        isAppOpenAdLoaded = false;
        isAdClosed = true;
        canShowAppOpenAdFirstTime = false;
        isAppOpenAdRequested = false;
        LoadAppOpenAd(kReloadDelay);
        return;
    }
    if (!appOpenAd) return;
    // A return to the foreground 6 seconds after the last show is refused, one after 10 seconds
    // passes. The loaded ad is kept for later.
    if (SecondsBetween(lastOpenAdShowTime, now) < kAppOpenGapSeconds) {
        Log("NQ >> ShowAppOpenAd, Cant show AppOpenAd, 10 seconds delay");
        return;
    }
    Log("NQ >> ShowAppOpenAd");
    isAppOpenAdRequested = false;
    openAd_iAD_delay = kPostAppOpenCounter;
    canShowAppOpenAdFirstTime = false;
    // Raised before Show rather than in the opened handler, so OnAppStateChanged already ignores
    // state changes that come with the ad.
    isAdOpen = true;
    lastOpenAdShowTime = now;
    Design(AppOpen(S::kShown));
    ads::FullScreenAdEvents events;
    events.opened = Queued(&AdsManager::OnAppOpenOpened);
    events.closed = Queued(&AdsManager::OnAppOpenClosed);
    events.failedToPresent = Queued(&AdsManager::OnAppOpenFailedToPresent);
    events.impressionRecorded = Queued(&AdsManager::OnAppOpenImpression);
    events.paid = Queued(&AdsManager::OnAppOpenPaid);
    appOpenAd->SetEvents(std::move(events));
    appOpenAd->SetPlacement(P::kAppOpenAd);
    appOpenAd->Show();
}

void AdsManager::OnAppOpenOpened() {
    Log("NQ >> HandleAdDidPresentFullScreenContent:appOpenAd");
    Design(AppOpen(S::kOpening));
    AppOpenAdEvent(GAAdAction::Show, P::kAppOpenAd);
    canShowAppOpenAdFirstTime = false;
    isAdOpen = true;
    isAppOpenAdRequested = false;
}

void AdsManager::OnAppOpenClosed() {
    Log("NQ >> HandleAdDidDismissFullScreenContent:appOpenAd");
    canShowAppOpenAdFirstTime = false;
    isAdOpen = false;
    isAppOpenAdRequested = false;
    // Has to drop before LoadAppOpenAd below, or no replacement would be loaded.
    isAppOpenAdLoaded = false;
    isAdClosed = true;
    Design(AppOpen(S::kClosed));
    LoadAppOpenAd(kReloadDelay);
    PauseScreenEnable();
}

// Resets the same flags as a close but leaves out PauseScreenEnable. lastOpenAdShowTime keeps the
// time of this attempt, so the ten-second gap applies after a failure too.
void AdsManager::OnAppOpenFailedToPresent(const ads::AdError& error) {
    Log("NQ >> HandleAdFailedToPresentFullScreenContent:appOpenAd");
    Log("NQ >> HandleAdFailedToPresentFullScreenContent:appOpenAd, errorCode: " + std::to_string(error.code) +
        ", message: " + error.message);
    canShowAppOpenAdFirstTime = false;
    isAdOpen = false;
    isAppOpenAdRequested = false;
    isAppOpenAdLoaded = false;
    isAdClosed = true;
    Design(AppOpen(S::kFailedToShow));
    AppOpenAdEvent(GAAdAction::FailedShow, P::kAppOpenAd);
    LoadAppOpenAd(kReloadDelay);
}

void AdsManager::OnAppOpenImpression() { Log("NQ >> HandleAdDidRecordImpression:appOpenAd"); }

void AdsManager::OnAppOpenPaid(const ads::AdValue& value) {
    BufferPaidEvent("AppOpenAd", appOpenAd ? appOpenAd->GetResponseInfo().adapterClassName : std::string(), value);
}

void AdsManager::OnAppStateChanged(ads::AppState state) {
    currentAppstate = state;
    // Interstitials raise isAdOpen as well, so coming back to the foreground while one is up does
    // not start an app-open show.
    if (isAdOpen.get()) return;
    Log(std::string("NQ >> OnAppStateChanged: ") + (state == ads::AppState::Foreground ? "Foreground" : "Background"));
    if (!UserPrefs::Instance().canShowAppOpenAd) {
        Log("NQ >> OnAppStateChanged canShowAppOpenAd:false, returning now");
        return;
    }
    if (state == ads::AppState::Foreground) ShowAppOpenAd();
}
