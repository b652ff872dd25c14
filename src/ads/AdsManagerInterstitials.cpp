// The three interstitial slots of AdsManager: main, fallback and loading. One set of steps serves
// all three; where the slots differ, the difference is in SlotSpec or written out by slot.

#include <cstddef>
#include <utility>

#include "ads/AdsManager.h"
#include "ads/AdsManagerThreads.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "core/GameKeys.h"
#include "core/UserPrefs.h"
#include "platform/engine/Log.h"

using namespace engine;
using engine::GAAdAction;
using engine::GAAdError;
using engine::GAAdType;

namespace {

// Loads, shows and reports the interstitials, with the slot passed through shared steps. A load
// runs from LoadSlot through a coroutine to OnSlotLoadCompleted on the executor, which stores the
// ad, sets the flags and attaches the handlers. A show passes a gate, then ShowSlotAd, while the
// loading slot has its own show method. When the main or loading slot cannot show, the request and
// its callback move to the fallback slot. The slots share one pending callback, one reward type
// and the isAdOpen and isAdClosed flags, so a callback must be handed on or run once, not both.
void Design(const std::string& id) { GAManager::Instance().NewDesignEvent(id); }
void AdEvent(GAAdAction action, const std::string& placement) {
    GAManager::Instance().NewAdEvent(action, GAAdType::Interstitial, placement);
}
// For the cases without an ad to show: a failed load, or a stored ad that reports it cannot be
// shown. A failure to present goes through AdEvent, without the NoFill error.
void AdEventNoFill(GAAdAction action, const std::string& placement) {
    GAManager::Instance().NewAdEvent(action, GAAdType::Interstitial, placement, GAAdError::NoFill);
}

}  // namespace

namespace P = AnalyticsEvents::GAPlacement;
namespace S = AnalyticsEvents::AdSuffix;

// Everything that tells the slots apart, one row per slot: its texts and ids, and the members
// that hold its state.
struct AdsManager::SlotSpec {
    const char* prefix;  // design events
    // Called with isTestAd at each load, so the ad unit id follows the current test setting.
    std::string (*key)(bool isTest);
    const char* lowMemoryLine;
    const char* alreadyLoadedLine;
    const char* loadLine;
    const char* loadedPlacement;
    const char* loadedLine;
    const char* failedPlacement;
    // A null here makes OnSlotLoadFailed go straight to the events; the fallback row is the one
    // that uses it.
    const char* failedFirstLine;  // none: one step
    const char* failedLine;
    const char* openedLine;
    const char* closedLine;
    const char* failedToShowLine;
    const char* paidLabel;
    // Pointers to members name a field without naming an object, so one static table works for the
    // manager that applies them with this->*.
    std::unique_ptr<ads::InterstitialAd> AdsManager::*ad;
    bool AdsManager::*requested;
    bool AdsManager::*loaded;
    // The placement the caller's show named, cleared once the ad opens; none for the loading
    // slot, which reports fixed placements.
    std::string AdsManager::*placement;
    // Both must be set in a row whose placement is null: OnSlotOpened and OnSlotFailedToPresent
    // then build a std::string from them, which a null pointer does not allow.
    const char* fixedShownPlacement;
    const char* fixedFailedToShowPlacement;
};

const AdsManager::SlotSpec& AdsManager::Spec(Slot slot) {
    // Row order must follow the values of Slot, because the slot is the index; a new slot needs
    // its row at the matching position. The table is static, so LoadSlotRoutine can keep a
    // reference to a row across its waits.
    static const SlotSpec kSlots[] = {
        {AnalyticsEvents::kInterstitialPrefix,
         &GameKeys::GetiAdKey,
         "NQ >> not loading iad low memory",
         "NQ >> LoadInterstitialAd , iAd already loaded, ignoring call",
         "NQ >> LoadInterstitialAd",
         P::kIAdLoaded,
         "NQ >> OnAdLoadedEvent:iAD",
         P::kIAdLoadFailed,
         "NQ >> HandleInterstitialFailedToLoad",
         "NQ >> OnAdFailedToLoadEvent:iAD",
         "NQ >> OnAdOpeningEvent:iAD",
         "NQ >> OnAdClosedEvent:iAD",
         "NQ >> OnInterstitialFailedToShowEvent",
         "iAd",
         &AdsManager::interstitialAd,
         &AdsManager::isIAdRequested,
         &AdsManager::isIAdLoaded,
         &AdsManager::currentiAdPlacement,
         nullptr,
         nullptr},
        {AnalyticsEvents::kFallbackInterstitialPrefix,
         &GameKeys::GetFallbackIAdKey,
         "NQ >> not loading fallback_iad low memory",
         "NQ >> LoadFallbackInterstitialAd , fallback_iAd already loaded, ignoring call",
         "NQ >> LoadFallbackInterstitialAd",
         P::kFallbackLoaded,
         "NQ >> OnFallbackAdLoadedEvent:FallbackiAd",
         P::kFallbackLoadFailed,
         nullptr,
         "NQ >> OnFallbackAdFailedToLoadEvent:FallbackiAd",
         "NQ >> OnFallbackAdOpeningEvent:FallbackiAd",
         "NQ >> OnFallbackAdClosedEvent:FallbackiAd",
         "NQ >> OnFallbackInterstitial_FailedToShow",
         "fallback_iAd",
         &AdsManager::fallbackInterstitialAd,
         &AdsManager::isFallbackIAdRequested,
         &AdsManager::isFallbackIAdLoaded,
         &AdsManager::currentFallbackiAdPlacement,
         nullptr,
         nullptr},
        {AnalyticsEvents::kLoadingInterstitialPrefix,
         &GameKeys::GetLoadingIAdKey,
         "NQ >> not loading Liad low memory",
         "NQ >> LoadLoadingInterstitialAd , LiAd already loaded, ignoring call",
         "NQ >> LoadLoadingInterstitialAd",
         P::kLoadingIntestitialLoaded,
         "NQ >> OnAdLoadedEvent:LiAd",
         P::kLoadingIAdLoadFailed,
         "NQ >> HandleLoadingInterstitialFailedToLoad",
         "NQ >> OnAdFailedToLoadEvent:LiAd",
         "NQ >> OnAdOpeningEvent:LiAd",
         "NQ >> OnAdClosedEvent:LiAd",
         "NQ >> OnLoadingInterstitial_FailedToShow",
         "LiAd",
         &AdsManager::loadingInterstitialAd,
         &AdsManager::isLoadingIAdRequested,
         &AdsManager::isLoadingIAdLoaded,
         nullptr,
         P::kLoadingIntestitial,
         P::kLoadingInterstitial},
    };
    return kSlots[static_cast<std::size_t>(slot)];
}

// These three return references to the members themselves, so an assignment such as Loaded(slot) =
// false changes the manager's own field.
std::unique_ptr<ads::InterstitialAd>& AdsManager::SlotAd(Slot slot) { return this->*Spec(slot).ad; }
bool& AdsManager::Requested(Slot slot) { return this->*Spec(slot).requested; }
bool& AdsManager::Loaded(Slot slot) { return this->*Spec(slot).loaded; }

// ---------------------------------------------------------------------------------------------
// Loads

void AdsManager::LoadInterstitialAd(float _delay) { LoadSlot(Slot::Main, _delay); }
void AdsManager::LoadFallbackInterstitialAd(float _delay) { LoadSlot(Slot::Fallback, _delay); }
void AdsManager::LoadLoadingInterstitialAd(float _delay) { LoadSlot(Slot::Loading, _delay); }

// The gate for loads in all three slots. A call that fails a test is dropped, not queued, so a
// caller that still wants the ad must ask again.
void AdsManager::LoadSlot(Slot slot, float delay) {
    const SlotSpec& spec = Spec(slot);
    if (!isInitComplete) Init();
    if (UserPrefs::isOnLowMemory.get() && !UserPrefs::canShowAdsLowMemory.get()) {
        Log(spec.lowMemoryLine);
        return;
    }
    // isInitComplete is tested again because the Init call above may return before the work is
    // done.
    if (!isInitilized || Requested(slot) || !isInitComplete) return;
    // The loading slot is not loaded on a first launch or while its preference is off;
    // ShowLoadingiAd tests the same two values.
    if (slot == Slot::Loading && (UserPrefs::Instance().isFirstLaunch || !UserPrefs::Instance().canShowLoadingiAd))
        return;
    if (Loaded(slot)) {
        Log(spec.alreadyLoadedLine);
        return;
    }
    // Set before the coroutine starts, so a second call during the delay is turned away. The
    // app-open load differs: it sets its flag after the delay and tests twice.
    Requested(slot) = true;
    StartCoroutine(LoadSlotRoutine(slot, delay));
}

// Waits, takes down the old ad, waits another second and then asks for the new one. With a delay
// of 2, the request goes out no sooner than 3 seconds after the call.
Routine AdsManager::LoadSlotRoutine(Slot slot, float delay) {
    const SlotSpec& spec = Spec(slot);
    co_await WaitForSeconds{delay};
    // LoadSlot has set the flag, so main and fallback normally wait one more frame here; the
    // loading slot goes straight on.
    if (slot != Slot::Loading && Requested(slot)) co_await NextFrame{};
    Log(spec.loadLine);
    Requested(slot) = true;
    // The loading slot reports its request before the one-second pause, the other two after it, so
    // event times are not directly comparable between slots.
    if (slot == Slot::Loading) {
        Design(AnalyticsEvents::AdEvent(spec.prefix, S::kRequest));
        AdEvent(GAAdAction::Request, P::kLoadingIAdLoad);
    }
    const std::string adUnitId = spec.key(isTestAd);
    // Destroy leaves the pointer set until OnSlotLoadCompleted moves a new ad in. A show in
    // between still finds an object, which is why the shows ask CanShowAd and do not rely on the
    // pointer alone.
    if (auto& ad = SlotAd(slot)) ad->Destroy();
    co_await WaitForSeconds{1};
    if (slot == Slot::Main) {
        Design(AnalyticsEvents::AdEvent(spec.prefix, S::kRequest));
        AdEvent(GAAdAction::Request, P::kIAdLoadCall);
    } else if (slot == Slot::Fallback) {
        Design(AnalyticsEvents::AdEvent(spec.prefix, S::kRequest));
        AdEvent(GAAdAction::Request, P::kFallbackIAdLoadCall);
    }
    ads::AdNetwork* network = Network();
    if (!network) co_return;
    ads::MainThreadExecutor* executor = &network->executor();
    Ref<AdsManager> self(this);
    network->LoadInterstitialAd(
        adUnitId, CreateAdRequest(),
        [executor, self, slot](std::unique_ptr<ads::InterstitialAd> ad, const std::optional<ads::AdError>& error) {
            // Wherever the kit calls this, the ad object is handed to the
            // main thread and stored there, with its handlers.
            executor->Enqueue([self, slot, ad = std::move(ad), error]() mutable {
                // The manager is looked up when the step runs, not when the load began. If it is
                // gone, nothing is called and the ad is freed with the closure.
                if (AdsManager* manager = self.Get()) manager->OnSlotLoadCompleted(slot, std::move(ad), error);
            });
        });
}

void AdsManager::OnSlotLoadCompleted(Slot slot, std::unique_ptr<ads::InterstitialAd> ad,
                                     const std::optional<ads::AdError>& error) {
    if (!ad || error) {
        // With neither an ad nor an error, a substitute error with code 0 is passed, so the
        // failure path has a value to take.
        OnSlotLoadFailed(slot, error.value_or(ads::AdError{0, "no ad object"}));
        return;
    }
    // Has to come before the move below, which leaves the local pointer empty.
    if (slot != Slot::Loading) Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
    // Frees the previous ad object of the slot. AttachSlotHandlers reads the ad back from the
    // slot, so it must be stored before that call.
    SlotAd(slot) = std::move(ad);
    OnSlotLoaded(slot);
    AttachSlotHandlers(slot);
}

// Taking the requested flag down does not open the way to a second load, because LoadSlot also
// stops while the loaded flag is up.
void AdsManager::OnSlotLoaded(Slot slot) {
    const SlotSpec& spec = Spec(slot);
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kLoaded));
    AdEvent(GAAdAction::Loaded, spec.loadedPlacement);
    Requested(slot) = false;
    Loaded(slot) = true;
    Log(spec.loadedLine);
}

void AdsManager::HandleInterstitialFailedToLoad(const ads::AdError& error) { OnSlotLoadFailed(Slot::Main, error); }
void AdsManager::HandleLoadingInterstitialFailedToLoad(const ads::AdError& error) {
    OnSlotLoadFailed(Slot::Loading, error);
}

// Reached from the completion step and from the two public failure handlers, so those report in
// the same way as a load that failed here.
void AdsManager::OnSlotLoadFailed(Slot slot, const ads::AdError&) {
    const SlotSpec& spec = Spec(slot);
    if (!spec.failedFirstLine) {
        OnSlotLoadFailedEvents(slot);
        return;
    }
    // The main and loading slots report in two steps: the line and the flag now, the events in
    // the executor's next run.
    Log(spec.failedFirstLine);
    Requested(slot) = false;
    // The slot is captured by value, since this function has returned by the time the step runs.
    OnMainThread([slot](AdsManager& self) { self.OnSlotLoadFailedEvents(slot); });
}

void AdsManager::OnSlotLoadFailedEvents(Slot slot) {
    const SlotSpec& spec = Spec(slot);
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kNoInventory));
    AdEventNoFill(GAAdAction::FailedShow, spec.failedPlacement);
    Requested(slot) = false;
    Log(spec.failedLine);
    // A failed main load brings in the fallback. The chain ends there: a failed fallback load
    // starts nothing by itself. If a fallback is already loaded or requested, LoadSlot ignores the
    // call.
    if (slot == Slot::Main) LoadFallbackInterstitialAd(kReloadDelay);
}

// ---------------------------------------------------------------------------------------------
// Notifications

void AdsManager::AttachSlotHandlers(Slot slot) {
    // Needs the ad already stored in its slot. The handlers belong to that ad object, so they must
    // be attached again after each load.
    ads::AdNetwork* network = Network();
    auto& ad = SlotAd(slot);
    if (!network || !ad) return;
    ads::MainThreadExecutor* executor = &network->executor();
    Ref<AdsManager> self(this);
    // Turns a member step into a handler without arguments that posts the step to the executor.
    // Executor, manager reference and slot are captured by value because the handler outlives this
    // call.
    auto queue = [executor, self, slot](void (AdsManager::*step)(Slot)) {
        return [executor, self, slot, step]() {
            executor->Enqueue([self, slot, step]() {
                if (AdsManager* manager = self.Get()) (manager->*step)(slot);
            });
        };
    };
    ads::FullScreenAdEvents events;
    events.opened = queue(&AdsManager::OnSlotOpened);
    events.closed = queue(&AdsManager::OnSlotClosed);
    // The kit passes an error here, but the step takes just the slot, so this wrapper drops it.
    events.failedToPresent = [present = queue(&AdsManager::OnSlotFailedToPresent)](const ads::AdError&) { present(); };
    const std::string label = Spec(slot).paidLabel;
    // Read now and copied into the paid handler, which then does not depend on what the slot holds
    // when the event arrives.
    const std::string adapter = ad->GetResponseInfo().adapterClassName;
    events.paid = [executor, self, label, adapter](const ads::AdValue& value) {
        executor->Enqueue([self, label, adapter, value]() {
            // The paid event leaves the open state alone: it arrives while the ad is still on
            // screen, and the game must stay stopped until the ad closes.
            if (AdsManager* manager = self.Get()) manager->BufferPaidEvent(label, adapter, value);
        });
    };
    ad->SetEvents(std::move(events));
}

void AdsManager::OnSlotOpened(Slot slot) {
    const SlotSpec& spec = Spec(slot);
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kAdOpening));
    // The caller's placement is read here and cleared at the end, so that order must stay. The
    // loading slot has no such field and reports its fixed name.
    AdEvent(GAAdAction::Show, spec.placement ? this->*spec.placement : std::string(spec.fixedShownPlacement));
    Log(spec.openedLine);
    isAdOpen = true;
    if (spec.placement) (this->*spec.placement).clear();
}

void AdsManager::OnSlotClosed(Slot slot) {
    const SlotSpec& spec = Spec(slot);
    Log(spec.closedLine);
    if (slot == Slot::Loading) Design(AnalyticsEvents::AdEvent(spec.prefix, S::kClosed));
    // Goes down before RewardedCallback, so code run from there no longer sees an ad as open.
    isAdOpen = false;
    if (slot != Slot::Loading) RewardedCallback(true);
    // Must be false before the reloads below, because LoadSlot returns early for a slot that still
    // counts as loaded.
    Loaded(slot) = false;
    // The shows lower this flag when they store a callback; a close raises it again whichever slot
    // was showing.
    isAdClosed = true;
    // The main slot is reloaded by the next level scene.
    if (slot == Slot::Fallback) LoadFallbackInterstitialAd(kReloadDelay);
    if (slot == Slot::Loading) LoadLoadingInterstitialAd(kReloadDelay);
}

// Ends a show that never appeared. The flags are reset first, because the fallback show started
// below may raise isAdOpen again for its own ad.
void AdsManager::OnSlotFailedToPresent(Slot slot) {
    const SlotSpec& spec = Spec(slot);
    Log(spec.failedToShowLine);
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kFailedToShow));
    // A copy, used both for the event and for the fallback show, which reports under the same
    // placement as the ad that failed.
    const std::string placement = spec.placement ? this->*spec.placement : std::string(spec.fixedFailedToShowPlacement);
    AdEvent(GAAdAction::FailedShow, placement);
    isAdOpen = false;
    Requested(slot) = false;
    Loaded(slot) = false;
    // The spinner waited for this ad. The fallback show puts it up again if it keeps the callback
    // for an ad of its own; when it runs the callback at once instead, nothing would take it down
    // and it would stay over whatever the callback opens (the next level).
    if (slot != Slot::Fallback) ShowSpinner(false);
    switch (slot) {
        case Slot::Main:
            // The pending callback moves to the fallback show, which runs it at once or keeps it
            // for its own close; left pending as well, it would run a second time later.
            ShowFallbackInterstitial(rewardType, TakePendingCallback(), placement);
            break;
        case Slot::Fallback:
            isAdClosed = true;
            break;
        case Slot::Loading:
            // Uses RewardsType::None, so the fallback show is subject to the wait after an
            // app-open ad; the main slot passes its stored reward type and may be exempt.
            ShowFallbackInterstitial(RewardsType::None, TakePendingCallback(), placement);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Shows

void AdsManager::ShowInterstitialAd(RewardsType rewards, CustomAdClosedCallback _adClosedCallback,
                                    const std::string& _iAdPlacement) {
    ShowiAd(rewards, std::move(_adClosedCallback), _iAdPlacement);
}

// True means the caller goes on with the show and still owns the callback. False means the
// callback has been run or passed to the fallback show, so the caller must return without touching
// it.
bool AdsManager::InterstitialShowMayGoOn(Slot slot, RewardsType rewards, const CustomAdClosedCallback& callback,
                                         const std::string& placement) {
    if (!isInitComplete) Init();
    if (!isInitComplete) {
        RunNow(callback);
        ShowCrossPromotion(slot == Slot::Main ? "NQ >> ShowInterstitialAd, init failed will show CP "
                                              : "NQ >> ShowFallbackInterstitialAd, init failed will show CP ");
        return false;
    }
    // Comes before the delay test, since the fallback show makes that test itself. The fallback
    // slot skips this branch, so the hand-over happens at most once.
    if (slot == Slot::Main && !interstitialAd) {
        ShowFallbackInterstitial(rewards, callback, placement);
        return false;
    }
    // Right after an app-open show the counter is 5, so a show without a reward is skipped and its
    // callback runs at once; at 2 or below it goes on. Shows with a reward are not held back.
    if (rewards == RewardsType::None && openAd_iAD_delay > 2) {
        Log(slot == Slot::Main ? "NQ >> ShowInterstitialAd:, wont show iAD due to OpenAd time delay"
                               : "NQ >> ShowFallbackInterstitialAd:, wont show iAD due to OpenAd time delay");
        RunNow(callback);
        return false;
    }
    return true;
}

void AdsManager::ShowiAd(RewardsType rewards, CustomAdClosedCallback callback, const std::string& placement) {
    // Sent before the gate, so it counts requests for this placement, including those that end
    // without an ad.
    Design(AnalyticsEvents::InterstitialPlacement(placement));
    if (!InterstitialShowMayGoOn(Slot::Main, rewards, callback, placement)) return;
    ShowSlotAd(Slot::Main, rewards, std::move(callback), placement);
}

void AdsManager::ShowFallbackInterstitial(RewardsType rewards, CustomAdClosedCallback _adClosedCallback,
                                          const std::string& _fallbackiAdPlacement) {
    if (!InterstitialShowMayGoOn(Slot::Fallback, rewards, _adClosedCallback, _fallbackiAdPlacement)) return;
    if (!fallbackInterstitialAd) {
        // With no fallback object there is no slot left to try, so the callback runs now and the
        // caller's flow goes on. The load started below serves a later show.
        RunNow(_adClosedCallback);
        ShowCrossPromotion("NQ >> ShowFallbackInterstitialAd, interstitialAd null, will show CP ");
        LoadFallbackInterstitialAd(kReloadDelay);
        return;
    }
    ShowSlotAd(Slot::Fallback, rewards, std::move(_adClosedCallback), _fallbackiAdPlacement);
}

// Serves main and fallback. The slot's ad must not be null, as it is used without a test; both
// callers make sure of that first.
void AdsManager::ShowSlotAd(Slot slot, RewardsType rewards, CustomAdClosedCallback callback,
                            const std::string& placement) {
    const SlotSpec& spec = Spec(slot);
    auto& ad = SlotAd(slot);
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kShow));
    Log("NQ >> ShowInterstitialAd:Show");
    if (!ad->CanShowAd()) {
        isAdOpen = false;
        // Cleared so that the reloads below get past LoadSlot, which would ignore a slot still
        // marked as loaded.
        Loaded(slot) = false;
        Log(slot == Slot::Main ? "NQ >> iAd:Not Loaded" : "NQ >> FallbackiAd:Not Loaded");
        Design(AnalyticsEvents::AdEvent(spec.prefix, S::kNotLoaded));
        AdEventNoFill(GAAdAction::FailedShow, placement);
        if (slot == Slot::Main) {
            // The callback moves to the fallback show and is not used here again. The fallback
            // branch below has no further slot, so it runs the callback itself.
            ShowFallbackInterstitial(rewards, std::move(callback), placement);
            LoadInterstitialAd(kReloadDelay);
        } else {
            LoadFallbackInterstitialAd(kReloadDelay);
            RunNow(callback);
        }
        return;
    }
    // An empty callback leaves the pending one, isAdClosed and the spinner untouched. Otherwise
    // the new callback replaces the pending one and waits for the ad to finish.
    if (callback) {
        isAdClosed = false;
        customAdClosedCallback = std::move(callback);
        ShowSpinner(true);
    }
    rewardType = rewards;
    Log(slot == Slot::Main ? "NQ >> ShowInterstitialAd:Shown" : "NQ >> ShowFallbackInterstitialAd:Shown");
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kShown));
    // Raised before Show, like the placement below, because OnSlotOpened runs later from the
    // executor and reads that placement for its event.
    isAdOpen = true;
    (slot == Slot::Main ? currentiAdPlacement : currentFallbackiAdPlacement) = placement;
    ad->SetPlacement(placement);
    ad->Show();
    Requested(slot) = false;
}

// Does not use the shared gate: with no ad, on a first launch or with the preference off, the
// callback runs at once and no fallback is tried. The fallback comes in when an ad is stored but
// cannot be shown.
void AdsManager::ShowLoadingiAd(CustomAdClosedCallback _adClosedCallback) {
    if (!isInitComplete) Init();
    UserPrefs& prefs = UserPrefs::Instance();
    if (!isInitComplete || !loadingInterstitialAd || prefs.isFirstLaunch || !prefs.canShowLoadingiAd) {
        RunNow(_adClosedCallback);
        return;
    }
    const SlotSpec& spec = Spec(Slot::Loading);
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kShow));
    Log("NQ >> ShowLoadingInterstitialAd:LiAd");
    if (!loadingInterstitialAd->CanShowAd()) {
        isAdOpen = false;
        isLoadingIAdLoaded = false;
        Log("NQ >> LiAd:Not Loaded");
        Design(AnalyticsEvents::AdEvent(spec.prefix, S::kNotLoaded));
        AdEventNoFill(GAAdAction::FailedShow, P::kLoadingIntestitial);
        // Passes the callback on, so it is not run here. With RewardsType::None the fallback may
        // be skipped after an app-open ad, and the gate then runs the callback.
        ShowFallbackInterstitial(RewardsType::None, std::move(_adClosedCallback), P::kLoadingIntestitial);
        LoadLoadingInterstitialAd(kReloadDelay);
        return;
    }
    // Same pending state as in ShowSlotAd, so a callback stored here replaces one left by another
    // slot.
    if (_adClosedCallback) {
        isAdClosed = false;
        customAdClosedCallback = std::move(_adClosedCallback);
        ShowSpinner(true);
    }
    Design(AnalyticsEvents::AdEvent(spec.prefix, S::kShown));
    Log("NQ >> LiAd:Shown");
    isAdOpen = true;
    loadingInterstitialAd->SetPlacement(P::kLoadingIntestitial);
    loadingInterstitialAd->Show();
    isLoadingIAdRequested = false;
}
