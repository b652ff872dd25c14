#include "ui/RateUsPrompt.h"

#include "level/LevelManager.h"
#include "platform/engine/Reflection.h"

using namespace engine;

PELLA_REFLECT(RateUsPrompt) {
    t.Field(PELLA_FIELD(RateUsPrompt, popup));
    t.Field(PELLA_FIELD(RateUsPrompt, fromLevel));
    t.Field(PELLA_FIELD(RateUsPrompt, delay));
    t.Field(PELLA_FIELD(RateUsPrompt, covered));
    t.Operation("ShowPopup", &RateUsPrompt::ShowPopup);
}

void RateUsPrompt::OnEnable() {
    if (LevelManager::CurrentLevelNum.get() + 1 >= fromLevel) Invoke("ShowPopup", delay);
}

// A panel closed before the delay is over (the player went on at once) asks nothing.
void RateUsPrompt::OnDisable() {
    CancelInvoke("ShowPopup");
    ShowCovered(true);
}

void RateUsPrompt::ShowPopup() {
    GameObject* p = popup.Get();
    if (!p) return;
    p->SetActive(true);
    // A popup that closes itself at once (already rated in this run) hides nothing.
    if (p->activeInHierarchy()) ShowCovered(false);
}

void RateUsPrompt::Update() {
    GameObject* p = popup.Get();
    if (covering_ && (!p || !p->activeInHierarchy())) ShowCovered(true);
}

void RateUsPrompt::ShowCovered(bool shown) {
    if (shown && !covering_) return;
    covering_ = !shown;
    for (const Ref<GameObject>& part : covered)
        if (GameObject* o = part.Get()) o->SetActive(shown);
}
