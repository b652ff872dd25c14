/*
 * Handles the three buttons of the consent popup. Accepting records the consent first, then wakes
 * the services' object, loads the game, hides the popup and lets the services initialize; the two
 * link buttons change no state.
 */
#include "ui/ConsentPopupEventistener.h"

#include "core/BuildSettings.h"
#include "core/SplashManager.h"
#include "core/UserPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Resources.h"
#include "services/PluginsManager.h"
#include "ui/OpenLink.h"

using namespace engine;

PELLA_REFLECT(ConsentPopupEventistener) {
    t.Field(PELLA_FIELD(ConsentPopupEventistener, PluginsObj));
    t.Field(PELLA_FIELD(ConsentPopupEventistener, Splash));
    t.Operation("OnClickTermsOfServiceButton", &ConsentPopupEventistener::OnClickTermsOfServiceButton);
    t.Operation("OnClickPrivacyPolicyButton", &ConsentPopupEventistener::OnClickPrivacyPolicyButton);
    t.Operation("OnClickAcceptTermsButton", &ConsentPopupEventistener::OnClickAcceptTermsButton);
}

void ConsentPopupEventistener::OnClickTermsOfServiceButton() {
    // Without build settings the link is empty, which OpenLinkOrSay answers with its toast.
    auto settings = Resources::LoadOrNull<BuildSettings>(BuildSettings::kPath);
    OpenLinkOrSay(settings ? settings->termsOfServiceLink : "");
}

void ConsentPopupEventistener::OnClickPrivacyPolicyButton() {
    auto settings = Resources::LoadOrNull<BuildSettings>(BuildSettings::kPath);
    OpenLinkOrSay(settings ? settings->privacyPolicyLink : "");
}

void ConsentPopupEventistener::OnClickAcceptTermsButton() {
    // The status in memory and the stored key are set together;
    // Settings::OnClickWithdrawConsentBtn puts both back to 0. The flush comes before anything
    // that depends on the consent is started.
    UserPrefs::GDPRConsentStatus = 1;
    PrefStore& store = Engine::Current().prefs();
    store.SetInt("Is_gdpr_consent_Set", 1);
    store.Flush();
    PluginsManager* plugins = PluginsObj.Get();
    // The services' object is made active before it is initialized below. Either reference may be
    // unset: the game still loads without the services.
    if (plugins) plugins->gameObject().SetActive(true);
    if (SplashManager* splash = Splash.Get()) splash->LoadGame();
    gameObject().SetActive(false);
    if (plugins) plugins->InitiliazePluginsAfterConsent();
}
