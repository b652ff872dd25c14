#include "ui/RateUsPrompt.h"

#include "level/LevelManager.h"
#include "platform/engine/Reflection.h"

using namespace engine;

PELLA_REFLECT(RateUsPrompt) {
    t.Field("popup", &RateUsPrompt::popup);
    t.Field("fromLevel", &RateUsPrompt::fromLevel);
    t.Field("delay", &RateUsPrompt::delay);
    t.Operation("ShowPopup", &RateUsPrompt::ShowPopup);
}

void RateUsPrompt::OnEnable() {
    if (LevelManager::CurrentLevelNum.get() + 1 >= fromLevel) Invoke("ShowPopup", delay);
}

// A panel closed before the delay is over (the player went on at once) asks nothing.
void RateUsPrompt::OnDisable() { CancelInvoke("ShowPopup"); }

void RateUsPrompt::ShowPopup() {
    if (GameObject* p = popup.Get()) p->SetActive(true);
}
