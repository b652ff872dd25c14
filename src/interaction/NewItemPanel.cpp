/*
 * Shows the picture of an item and closes with a shrinking tween. The close click is wired only
 * while the panel is active. ClosingAnim ends at once when there is no child to shrink, otherwise
 * when the tween completes, and both ways hide the panel and allow stage interaction again.
 */
#include "interaction/NewItemPanel.h"

#include "interaction/InputManager.h"
#include "level/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "ui/TutorialManager.h"

using namespace engine;

PELLA_REFLECT(NewItemPanel) {
    t.Field(PELLA_FIELD(NewItemPanel, itemSprite));
    t.Field(PELLA_FIELD(NewItemPanel, closeBtn));
    t.Operation("ClosingAnim", &NewItemPanel::ClosingAnim);
}

void NewItemPanel::OnEnable() {
    // The last close left the window at scale 0; it opens at full size again.
    if (transform().childCount() > 0) transform().GetChild(0)->SetLocalScale(Vector3::One());
    if (Button* button = closeBtn.Get()) closeClicked_ = button->onClick().Connect(this, &NewItemPanel::ClosingAnim);
}

void NewItemPanel::OnDisable() { closeClicked_.Disconnect(); }

void NewItemPanel::SetItemSprite(const std::string& sprite) {
    if (Image* image = itemSprite.Get()) image->sprite = sprite;
}

void NewItemPanel::ClosingAnim() {
    // Level numbers are zero-based, so 1 is the level shown to the player as 2.
    if (TutorialManager* tutorials = TutorialManager::Instance())
        if (!tutorials->IsTutorial2Completed && LevelManager::CurrentLevelNum == 1) tutorials->StartTutorial2Step(-1);

    if (transform().childCount() == 0) {
        gameObject().SetActive(false);
        InputManager::Instance().IsInteractionAllowed = true;
        return;
    }
    // The panel may be gone when the tween ends, so the callback checks a Ref; interaction is
    // allowed again either way.
    Ref<GameObject> panel(&gameObject());
    Tween::Scale(transform().GetChild(0), 0.0f, kCloseSeconds).OnComplete([panel] {
        if (GameObject* p = panel.Get()) p->SetActive(false);
        InputManager::Instance().IsInteractionAllowed = true;
    });
}
