/*
 * Starts the Facebook service, or activates the app directly when the service is already up. After
 * a fresh start, activation waits for the completion call, which looks the service up again and
 * logs whether it came up.
 */
#include "services/FacebookManager.h"

#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/services/LocalAnalytics.h"

using namespace engine;

PELLA_REFLECT(FacebookManager) { t.Operation("InitilizeFacebook", &FacebookManager::InitilizeFacebook); }

FacebookManager* FacebookManager::Instance() { return instance.get().Get(); }

void FacebookManager::Awake() {
    if (!instance.get()) instance = Ref<FacebookManager>(this);
}

void FacebookManager::InitilizeFacebook() {
    if (FacebookService* facebook = FindFacebook()) {
        if (facebook->IsInitialized())
            facebook->ActivateApp();
        else
            facebook->Init([] { InitCallback(); }, [](bool) {});
    }
    // Stands outside the service check, so the launch is counted even when there is no Facebook
    // service.
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kGameLaunch);
}

void FacebookManager::InitCallback() {
    FacebookService* facebook = FindFacebook();
    if (facebook && facebook->IsInitialized()) {
        facebook->ActivateApp();
        Log("Facebook Sdk initialized");
    } else {
        Log("Failed to Initialize the Facebook SDK");
    }
}
