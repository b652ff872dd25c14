#include "level/Level.h"

#include "audio/SoundManager.h"
#include "interaction/InputManager.h"
#include "interaction/InventoryManager.h"
#include "level/LevelManager.h"
#include "platform/engine/Log.h"

using namespace engine;

PELLA_REFLECT(Level) {
    t.Field("environments", &Level::environments);
    t.Field("toMoveObjects", &Level::toMoveObjects);
    t.Field("screenData", &Level::screenData);
    t.Field("hints", &Level::hints);
    t.Operation("OnLevelCompleteSignal", &Level::OnLevelCompleteSignal);
    t.Operation("OnLevelFailSignal", &Level::OnLevelFailSignal);
    t.Operation("AddNonInteractableItemSignal", &Level::AddNonInteractableItemSignal);
    t.Operation("StopBGMusic1Signal", &Level::StopBGMusic1Signal);
    t.Operation("StopBGMusic2Signal", &Level::StopBGMusic2Signal);
}

void Level::OnLevelCompleteSignal() {
    if (LevelManager* manager = LevelManager::Instance()) manager->LevelComplete();
}

void Level::OnLevelFailSignal() {
    if (LevelManager* manager = LevelManager::Instance()) manager->LevelFail();
}

void Level::AddNonInteractableItemSignal(int itemNum) {
    if (itemNum < static_cast<int>(InventoryItemType::Item1) || itemNum > static_cast<int>(InventoryItemType::Item4)) {
        LogError("AddNonInteractableItemSignal: " + std::to_string(itemNum) + " is not an item kind (1 to 4)");
        return;
    }
    InventoryManager::Instance()->AddNonInteractableItem(static_cast<InventoryItemType>(itemNum));
    InputManager::Instance()->IsInteractionAllowed = true;
}

void Level::StopBGMusic1Signal() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGMusic();
}

void Level::StopBGMusic2Signal() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGMusic2();
}
