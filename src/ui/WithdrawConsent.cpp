/*
 * Handles the two answers of the withdrawal prompt: each hides its widgets first and then sends
 * its own design event. References are checked one by one, so a missing widget stops neither the
 * other one nor the report.
 */
#include "ui/WithdrawConsent.h"

#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "platform/engine/Reflection.h"

using namespace engine;

PELLA_REFLECT(WithdrawConsent) {
    t.Field(PELLA_FIELD(WithdrawConsent, WithdrawPanel));
    t.Field(PELLA_FIELD(WithdrawConsent, WithdrawConsentButton));
    t.Operation("Yes", &WithdrawConsent::Yes);
    t.Operation("No", &WithdrawConsent::No);
}

void WithdrawConsent::Yes() {
    if (GameObject* button = WithdrawConsentButton.Get()) button->SetActive(false);
    if (GameObject* panel = WithdrawPanel.Get()) panel->SetActive(false);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kWithdrawYes);
}

void WithdrawConsent::No() {
    if (GameObject* panel = WithdrawPanel.Get()) panel->SetActive(false);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kWithdrawNo);
}
