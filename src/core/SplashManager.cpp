/*
 * Takes the player from the splash screen into the gameplay scene. Start either stops at the
 * consent popup or starts the services and calls LoadGame, which runs FillThenLoad as a coroutine.
 * That coroutine animates the bar over several frames and then hands the stored level to
 * UtilityClass::SceneLoader.
 */
#include "core/SplashManager.h"

#include <cmath>
#include <numbers>

#include "core/PluginsStarter.h"
#include "core/UserPrefs.h"
#include "core/UtilityClass.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Time.h"

using namespace engine;

PELLA_REFLECT(SplashManager) {
    t.Field(PELLA_FIELD(SplashManager, filler));
    t.Field(PELLA_FIELD(SplashManager, splashWaitTime));
    t.Field(PELLA_FIELD(SplashManager, ConsentPopup));
    t.Field(PELLA_FIELD(SplashManager, PluginsObj));
    t.Operation("LoadGame", &SplashManager::LoadGame);
}

void SplashManager::Start() {
    UserPrefs::Instance();
    int consent = Engine::Current().prefs().GetInt("Is_gdpr_consent_Set", -1);
    // An absent key reads as -1. Start then ends without loading, so LoadGame has to be invoked
    // from elsewhere, for which it is registered as an operation.
    if (consent == -1) {
        if (GameObject* popup = ConsentPopup.Get()) popup->SetActive(true);
        return;
    }
    if (GameObject* plugins = PluginsObj.Get()) {
        plugins->SetActive(true);
        if (auto* manager = plugins->GetComponent<PluginsStarter>()) manager->InitiliazePluginsAfterConsent();
    }
    LoadGame();
}

void SplashManager::LoadGame() { (void)StartCoroutine(FillThenLoad()); }

Routine SplashManager::FillThenLoad() {
    co_await WaitForSeconds{kFillDelay};
    float from = filler ? filler->fillAmount : 0.0f;
    float elapsed = 0;
    // In-out sine from the bar's current fill to full, in game time.
    while (elapsed < splashWaitTime) {
        float p = splashWaitTime > 0 ? elapsed / splashWaitTime : 1.0f;
        // At p = 0.5 the cosine is 0 and eased is 0.5, so a bar that began at 0.2 stands at 0.6.
        float eased = -(std::cos(std::numbers::pi_v<float> * p) - 1) / 2;
        if (Image* bar = filler.Get()) bar->SetFillAmount(from + (1 - from) * eased);
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    // The loop stops once elapsed reaches splashWaitTime without drawing that last step, so full
    // is set here. A wait time of zero skips the loop and jumps straight to full.
    if (Image* bar = filler.Get()) bar->SetFillAmount(1);
    UtilityClass::SceneLoader(1, UserPrefs::Instance().LevelIndex());
}
