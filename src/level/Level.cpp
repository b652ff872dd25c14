/*
 * Hands a level's data to the scene's shared services when it starts, and forwards cutscene
 * signals to the managers that act on them. Start puts the camera brain into References and the
 * screen count into ScreenManager. The two collider operations share SetScreenColliders, while the
 * music, completion and failure signals look up their manager on each call and do nothing when it
 * is absent.
 */
#include "level/Level.h"

#include "audio/SoundManager.h"
#include "interaction/InputManager.h"
#include "interaction/InventoryManager.h"
#include "level/LevelManager.h"
#include "level/References.h"
#include "level/ScreenManager.h"
#include "platform/engine/Log.h"

using namespace engine;

PELLA_REFLECT(Level) {
    t.Field(PELLA_FIELD(Level, environments));
    t.Field(PELLA_FIELD(Level, cmBrain));
    t.Field(PELLA_FIELD(Level, vCam));
    t.Field(PELLA_FIELD(Level, toMoveObjects));
    t.Field(PELLA_FIELD(Level, screenData));
    t.Field(PELLA_FIELD(Level, items));
    t.Field(PELLA_FIELD(Level, hints));
    t.Field(PELLA_FIELD(Level, intendedSolutions));
    t.Field(PELLA_FIELD(Level, hintIds));
    t.Operation("ActivateScreenItemCollision", &Level::ActivateScreenItemCollision);
    t.Operation("DeActivateScreenItemCollision", &Level::DeActivateScreenItemCollision);
    t.Operation("PlayBGMusic1Signal", &Level::PlayBGMusic1Signal);
    t.Operation("PlayBGMusic2Signal", &Level::PlayBGMusic2Signal);
    t.Operation("OnLevelCompleteSignal", &Level::OnLevelCompleteSignal);
    t.Operation("OnLevelFailSignal", &Level::OnLevelFailSignal);
    t.Operation("AddNonInteractableItemSignal", &Level::AddNonInteractableItemSignal);
    t.Operation("StopBGMusic1Signal", &Level::StopBGMusic1Signal);
    t.Operation("StopBGMusic2Signal", &Level::StopBGMusic2Signal);
}

void Level::Start() {
    // Added at run time, so the camera moves with the listed objects without being listed in the
    // level's data.
    if (VirtualCamera* cam = vCam.Get()) toMoveObjects.emplace_back(&cam->transform());
    // Replaces whatever brain the registry held; StageCameraForGestures looks through this one
    // from now on.
    References::Instance().cameraBrain = cmBrain;
    SetScrollButtons();
}

void Level::SetScrollButtons() { ScreenManager::Instance().SetScrollData(screenData.totalScreens); }

void Level::SetScreenColliders(int screenNum, bool enabled) {
    // Screen numbers are zero-based indices into `items`: with two entries 0 and 1 pass, while -1
    // and 2 are logged and change nothing. The check uses the size of `items`, which the level's
    // data sets separately from totalScreens.
    if (screenNum < 0 || static_cast<std::size_t>(screenNum) >= items.size()) {
        LogError("level '" + gameObject().name() + "' has no screen " + std::to_string(screenNum) + " in its items");
        return;
    }
    for (const Ref<BoxCollider>& c : items[static_cast<std::size_t>(screenNum)].screenInteractableItems)
        if (BoxCollider* collider = c.Get()) collider->SetEnabled(enabled);
}

void Level::ActivateScreenItemCollision(int screenNum) { SetScreenColliders(screenNum, true); }
void Level::DeActivateScreenItemCollision(int screenNum) { SetScreenColliders(screenNum, false); }

void Level::PlayBGMusic1Signal(const std::shared_ptr<AudioClip>& clip) {
    // A signal without a clip leaves the music as it is.
    if (!clip) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGMusic(clip);
}

void Level::PlayBGMusic2Signal(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGMusic2(clip);
}

void Level::OnLevelCompleteSignal() {
    if (LevelManager* manager = LevelManager::Instance()) manager->LevelComplete();
}

void Level::OnLevelFailSignal() {
    if (LevelManager* manager = LevelManager::Instance()) manager->LevelFail();
}

void Level::AddNonInteractableItemSignal(int itemNum) {
    // The signal carries a plain int, so its range is checked before the cast to an item kind: 1
    // and 4 pass, 0 and 5 are refused.
    if (itemNum < static_cast<int>(InventoryItemType::Item1) || itemNum > static_cast<int>(InventoryItemType::Item4)) {
        LogError("AddNonInteractableItemSignal: " + std::to_string(itemNum) + " is not an item kind (1 to 4)");
        return;
    }
    InventoryManager::Instance().AddNonInteractableItem(static_cast<InventoryItemType>(itemNum));
    // Gives the stage back to the player once the kind is added; a refused number has returned
    // above and leaves the flag as it was.
    InputManager::Instance().IsInteractionAllowed = true;
}

void Level::StopBGMusic1Signal() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGMusic();
}

void Level::StopBGMusic2Signal() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGMusic2();
}
