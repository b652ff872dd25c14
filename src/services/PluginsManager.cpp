/*
 * Brings up analytics, ads, notifications, Facebook and Firebase after consent. A coroutine takes
 * the first four in order with pauses between them, while Firebase starts beside it through an
 * asynchronous dependency check. Remote configuration is read either right after GameAnalytics is
 * initialized or when its listener fires, and both paths write the same preference flags. The
 * callbacks hold a Ref to the manager and test it before use, so a late one does nothing once the
 * manager is gone.
 */
#include "services/PluginsManager.h"

#include "core/SingleInstance.h"

#include <charconv>
#include <functional>

#include "core/AnalyticsEvents.h"
#include "core/FirebaseAnalyticsManager.h"
#include "core/GameKeys.h"
#include "core/UserPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/services/LocalAnalytics.h"

using namespace engine;

PELLA_REFLECT(PluginsManager) {
    t.Field(PELLA_FIELD(PluginsManager, facebookManager));
    t.Field(PELLA_FIELD(PluginsManager, mobileNotificationManager));
    t.Field(PELLA_FIELD(PluginsManager, adsManager));
    t.Operation("InitiliazePluginsAfterConsent", &PluginsManager::InitiliazePluginsAfterConsent);
    t.Operation("InitFirebase", &PluginsManager::InitFirebase);
}

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// Accepts the text only when all of it is one integer that fits an int. "1" and "-1" parse; an
// empty text, "1x", " 1", "+1" and an overflowing number give nullopt.
std::optional<int> ParseDecimal(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One remote key and the preference flag it sets, in the order they are read.
struct RemoteFlag {
    const char* key;
    const char* fallback;
    const char* flagName;
    // A function rather than a pointer, so the flag is looked up at each read; some of them live
    // in the UserPrefs instance, which is then not touched while the table is built.
    std::function<bool&()> flag;
    const char* storedKey;  // also stored under this key as 1 or 0; null when not
};

const std::vector<RemoteFlag>& RemoteFlags() {
    static const std::vector<RemoteFlag> kFlags = {
        {"lowMemAds", "1", "canShowAdsLowMemory", []() -> bool& { return UserPrefs::canShowAdsLowMemory.get(); },
         nullptr},
        {"showNewFail", "0", "canShowNewFail", []() -> bool& { return UserPrefs::canShowNewFail.get(); }, nullptr},
        {"shwStrtPopup", "1", "canShowLaunchPopUp", []() -> bool& { return UserPrefs::canShowLaunchPopUp.get(); },
         nullptr},
        {"shwLoadingAd", "1", "canShowLoadingiAd", []() -> bool& { return UserPrefs::Instance().canShowLoadingiAd; },
         "canShowLoadingiAd"},
        {"shwAppOpnAd", "1", "canShowAppOpenAd", []() -> bool& { return UserPrefs::Instance().canShowAppOpenAd; },
         "canShowAppOpenAd"},
        {"showNotif", "1", "canSetNotifications", []() -> bool& { return UserPrefs::canSetNotifications.get(); },
         nullptr},
        {"showFlyReward", "1", "canShowFlyReward", []() -> bool& { return UserPrefs::Instance().canShowFlyReward; },
         "canShowFlyReward"},
    };
    return kFlags;
}

}  // namespace

PluginsManager* PluginsManager::Instance() { return instance.get().Get(); }

void PluginsManager::Awake() { RegisterOrRemoveDuplicate(instance, this, SurviveLoads::Yes); }

void PluginsManager::Start() {
    // A duplicate is not the registered instance, so it does not log the platform again.
    if (Instance() != this) return;
    Log(std::string("NQ >> Platform is ") + EnumName(GameKeys::PublishStoreType));
}

void PluginsManager::OnDestroy() {
    // Empty when Init_GA never added a listener, in which case there is nothing to remove.
    if (remoteListener_)
        if (auto* ga = Engine::Current().GetSystem<GameAnalyticsService>())
            ga->RemoveRemoteConfigsUpdatedListener(*remoteListener_);
    remoteListener_.reset();
}

void PluginsManager::InitiliazePluginsAfterConsent() {
    StartCoroutine(StartUpRoutine());
    InitFirebase();
}

// With all three references set, ads start after 0.5 s, notifications after 1.5 s and Facebook
// after 2.5 s. Each empty reference adds a one-second wait before the search, so with none set the
// times are 1.5, 3.5 and 5.5 s. A manager that is still not found is skipped and the later steps
// go on.
Routine PluginsManager::StartUpRoutine() {
    Init_GA();
    co_await WaitForSeconds{kAdsDelay};

    Log("PluginsMan >> Initializing Ads");
    if (!adsManager) {
        co_await WaitForSeconds{kSearchWait};
        // Stored in the field, so a later run of the routine finds it set and skips the wait and
        // the search.
        adsManager = Ref<AdsManager>(FindObjectOfType<AdsManager>());
    }
    if (AdsManager* ads = adsManager.Get()) {
        ads->InitializeAdmob();
        Log("PluginsMan >> Ads init sent");
    }
    co_await WaitForSeconds{kStepGap};

    Log("PluginsMan >> Initializing Notifications");
    if (!mobileNotificationManager) {
        co_await WaitForSeconds{kSearchWait};
        mobileNotificationManager = Ref<MobileNotificationManager>(FindObjectOfType<MobileNotificationManager>());
    }
    if (MobileNotificationManager* notifications = mobileNotificationManager.Get()) {
        notifications->SetDefaultNotification();
        Log("PluginsMan >> Notifications init sent");
    }
    co_await WaitForSeconds{kStepGap};

    Log("PluginsMan >> Initializing Facebook");
    if (!facebookManager) {
        co_await WaitForSeconds{kSearchWait};
        facebookManager = Ref<FacebookManager>(FindObjectOfType<FacebookManager>());
    }
    if (FacebookManager* facebook = facebookManager.Get()) {
        facebook->InitilizeFacebook();
        Log("PluginsMan >> Facebook init sent");
    }
}

void PluginsManager::Init_GA() {
    GameAnalyticsService* ga = FindGameAnalytics();
    if (!ga) return;

    std::optional<std::size_t> android;
    auto& platforms = ga->settings().platforms;
    // Runs through the whole list without stopping, so the last Android entry gets the keys if
    // there are several.
    for (std::size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i].platform == "Android") android = i;
    if (android) {
        // The keys must be in the settings before Initialize is called below, which starts the
        // service with them.
        platforms[*android].gameKey = GameKeys::GetGAGameKey();
        platforms[*android].secretKey = GameKeys::GetGASecretKey();
        Log("NQ >> GA Keys updated");
    } else {
        // A missing entry is only logged; the listener and the initialization below still go
        // ahead.
        LogError("NQ >> GA settings have no \"Android\" platform entry; the build's keys are not set");
    }

    // Guards against a second listener when the start-up runs again. It is added before Initialize
    // so that an update arriving during initialization is not missed.
    if (!remoteListener_) {
        Ref<PluginsManager> self(this);
        remoteListener_ = ga->AddRemoteConfigsUpdatedListener([self] {
            if (PluginsManager* p = self.Get()) p->OnRemoteConfigsUpdated();
        });
    }
    ga->Initialize();
    // Covers values that are ready by now, without waiting for an update. A later update simply
    // reads them all again.
    if (ga->IsRemoteConfigsReady()) ReadRemoteValues();
}

void PluginsManager::OnRemoteConfigsUpdated() {
    Log("NQ >> OnRemoteConfigsUpdatedEvent");
    ReadRemoteValues();
}

void PluginsManager::ReadRemoteValues() {
    GameAnalyticsService* ga = FindGameAnalytics();
    if (!ga) return;
    Log(std::string("NQ >> RemoteConfigsValue: canShowCP: ") + TrueFalse(UserPrefs::canShowCP.get()));
    for (const RemoteFlag& remote : RemoteFlags()) {
        bool& flag = remote.flag();
        // The fallback goes along with the key as the default value. Only a parsed 1 turns the
        // flag on: "0" and "2" turn it off, while "true" does not parse and leaves both the flag
        // and its stored copy as they were.
        if (std::optional<int> value = ParseDecimal(ga->GetRemoteConfigsValueAsString(remote.key, remote.fallback))) {
            flag = *value == 1;
            if (remote.storedKey) Engine::Current().prefs().SetInt(remote.storedKey, flag ? 1 : 0);
        } else {
            LogWarning(std::string("NQ >> Remote value of \"") + remote.key + "\" is not a decimal integer; " +
                       remote.flagName + " keeps its value");
        }
        Log(std::string("NQ >> RemoteConfigsValue: ") + remote.flagName + ": " + TrueFalse(flag));
    }
}

bool PluginsManager::GetConfigValue(const std::string& key) {
    GameAnalyticsService* ga = FindGameAnalytics();
    // Without the service the answer is false, unlike a missing key, which takes the default
    // "true".
    return ga && ga->GetRemoteConfigsValueAsString(key, "true") == "true";
}

// ---------------------------------------------------------------------------------------------
// Firebase

void PluginsManager::InitFirebase() {
    if (FirebaseAnalyticsManager::isFirebaseInitialized.get() || firebaseCheckPending_) return;
    // Returns before the pending flag is set, so a later call can try again once there is a
    // network.
    if (Application::internetReachability() == NetworkReachability::NotReachable) return;
    FirebaseAnalyticsService* firebase = FindFirebaseAnalytics();
    if (!firebase) {
        LogError("Error Initializing firebase");
        return;
    }
    Ref<PluginsManager> self(this);
    Status started = firebase->CheckAndFixDependenciesAsync([self](FirebaseDependencyStatus status) {
        if (PluginsManager* p = self.Get()) p->OnFirebaseDependencies(status);
    });
    // A check that could not be started leaves the pending flag false, so another call may retry.
    if (!started) {
        LogError("Error Initializing firebase");
        return;
    }
    firebaseCheckPending_ = true;
}

void PluginsManager::OnFirebaseDependencies(FirebaseDependencyStatus status) {
    // Cleared before the status is looked at, so a failed check does not block a later
    // InitFirebase.
    firebaseCheckPending_ = false;
    if (FirebaseAnalyticsManager::isFirebaseInitialized.get()) return;
    if (status != FirebaseDependencyStatus::Available) {
        LogError(std::string("Could not resolve all Firebase dependencies: ") + EnumName(status));
        return;
    }
    FirebaseAnalyticsService* firebase = FindFirebaseAnalytics();
    if (!firebase) return;
    app = firebase->DefaultInstance();
    firebase->SetAnalyticsCollectionEnabled(true);
    Log("NQ >> Firebase Initialized");
    firebase->SetLogLevel(FirebaseLogLevel::Debug);
    // Set before the two start events are logged; from here on InitFirebase returns at once.
    FirebaseAnalyticsManager::isFirebaseInitialized = true;
    FirebaseAnalyticsManager& events = FirebaseAnalyticsManager::Instance();
    events.LogEvent(AnalyticsEvents::kFirebaseGameStart, AnalyticsEvents::kFirebaseGameStartParam,
                    std::string(AnalyticsEvents::kFirebaseGameStartValue));
    events.LogEvent(AnalyticsEvents::kFirebaseSessionStart, AnalyticsEvents::kFirebaseSessionParam,
                    std::string(AnalyticsEvents::kFirebaseSessionValue));
}
