/*
 * Runs the rating popup: waking hides the later button and starts its timer, and each enabling
 * checks whether the player has already agreed. Both answers send an analytics event and hide the
 * popup, but only agreeing sets the flag.
 */
#include "ui/RateUsPopup.h"

#include "core/AnalyticsEvents.h"
#include "core/BuildSettings.h"
#include "core/GAManager.h"
#include "core/UserPrefs.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"
#include "ui/OpenLink.h"

using namespace engine;

PELLA_REFLECT(RateUsPopup) {
    t.Field(PELLA_FIELD(RateUsPopup, laterButton));
    t.Operation("OnClickRateNow", &RateUsPopup::OnClickRateNow);
    t.Operation("OnClickLater", &RateUsPopup::OnClickLater);
    t.Operation("ShowLaterButton", &RateUsPopup::ShowLaterButton);
}

void RateUsPopup::Awake() {
    if (GameObject* later = laterButton.Get()) later->SetActive(false);
    // Invoke looks the method up by name, so this string must match the operation registered
    // above.
    Invoke("ShowLaterButton", kLaterButtonDelay);
}

void RateUsPopup::OnEnable() {
    // Returning here keeps the show event from being counted for a popup that closes itself at
    // once.
    if (UserPrefs::Instance().isRateUsDone) {
        gameObject().SetActive(false);
        return;
    }
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kRateUsShow);
}

void RateUsPopup::ShowLaterButton() {
    if (GameObject* later = laterButton.Get()) later->SetActive(true);
}

void RateUsPopup::OnClickRateNow() {
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kRateUsRateNow);
    UserPrefs& prefs = UserPrefs::Instance();
    // The flag is set before the link is tried, so agreeing counts even when the page cannot be
    // opened.
    prefs.isRateUsDone = true;
    prefs.SetValue("RateUs", 1);
    gameObject().SetActive(false);
    auto settings = Resources::LoadOrNull<BuildSettings>(BuildSettings::kPath);
    OpenLinkOrSay(settings ? settings->rateUsLink : "");
}

// Leaves isRateUsDone alone, so the popup may be shown again.
void RateUsPopup::OnClickLater() {
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kRateUsLater);
    gameObject().SetActive(false);
}
