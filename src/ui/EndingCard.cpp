/*
 * Answers the play-again button while the card is enabled, passing the press on to the level
 * manager.
 */
#include "ui/EndingCard.h"

#include "audio/SoundManager.h"
#include "level/LevelManager.h"

using namespace engine;

PELLA_REFLECT(EndingCard) {
    t.Field(PELLA_FIELD(EndingCard, playAgainBtn));
    t.Operation("Show", &EndingCard::Show);
    t.Operation("OnClickPlayAgainBtn", &EndingCard::OnClickPlayAgainBtn);
}

void EndingCard::Show() { gameObject().SetActive(true); }

void EndingCard::OnClickPlayAgainBtn() {
    // Sound and level managers are looked up separately, so a missing sound manager does not stop
    // the replay.
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(SoundNames::ButtonClick);
    if (LevelManager* levels = LevelManager::Instance()) levels->PlayAgainFromFirst();
}

void EndingCard::OnEnable() {
    if (Button* button = playAgainBtn.Get()) click_ = button->onClick().Connect(this, &EndingCard::OnClickPlayAgainBtn);
}

// Pairs with OnEnable, which connects anew each time, so a hidden card holds no connection to the
// button.
void EndingCard::OnDisable() { click_.Disconnect(); }
