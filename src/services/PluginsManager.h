// PluginsManager: starts the outside services once the player's consent question is answered,
// spaced out over a few seconds of game time, and copies the remote configuration into the
// preference flags. One bootstrap exists; its host survives scene loads.
#pragma once

#include <optional>
#include <string>

#include "ads/AdsManager.h"
#include "core/PluginsStarter.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Statics.h"
#include "platform/services/AnalyticsServices.h"
#include "services/FacebookManager.h"
#include "services/MobileNotificationManager.h"

class PluginsManager : public engine::Behaviour, public PluginsStarter {
    PELLA_COMPONENT(PluginsManager, engine::Behaviour)

public:
    // Scene references; an empty one is searched for in the scene when its step comes.
    engine::Ref<FacebookManager> facebookManager;
    engine::Ref<MobileNotificationManager> mobileNotificationManager;
    engine::Ref<AdsManager> adsManager;
    // The started default Firebase app.
    engine::FirebaseAppHandle app;

    // The registered bootstrap; null before one has awoken.
    static PluginsManager* Instance();

    // The entry point once consent is settled: starts the start-up routine (GameAnalytics at once,
    // ads after 0.5 s, notifications, Facebook) and Firebase alongside.
    void InitiliazePluginsAfterConsent() override;
    // Starts Firebase unless it has started, a start is under way, or no network is reachable.
    void InitFirebase() override;
    // Whether the remote value for `key` is exactly "true" ("true" when absent).
    bool GetConfigValue(const std::string& key);

    static inline engine::Static<engine::Ref<PluginsManager>> instance{"PluginsManager.Instance", {}};

    static constexpr float kAdsDelay = 0.5f;
    static constexpr float kStepGap = 1.0f;
    static constexpr float kSearchWait = 1.0f;

protected:
    // A second bootstrap destroys its own host; the first registers and survives scene loads.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartUpRoutine();
    void Init_GA();
    void OnRemoteConfigsUpdated();
    void ReadRemoteValues();
    void OnFirebaseDependencies(engine::FirebaseDependencyStatus status);

    std::optional<engine::GameAnalyticsService::ListenerId> remoteListener_;
    bool firebaseCheckPending_ = false;
};
