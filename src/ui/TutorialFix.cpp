#include "ui/TutorialFix.h"

#include "core/UserPrefs.h"
#include "interaction/InteractableItem.h"
#include "level/LevelManager.h"
#include "platform/engine/Reflection.h"
#include "ui/TutorialManager.h"

using namespace engine;

PELLA_REFLECT(TutorialFix) {}

void TutorialFix::Start() {
    InteractableItem* item = GetComponent<InteractableItem>();
    if (!item) return;
    // The tutorial manager reads the stored flag when it starts; without one, read it here.
    TutorialManager* tutorials = TutorialManager::Instance();
    const bool tutorial2Completed =
        tutorials ? tutorials->IsTutorial2Completed : UserPrefs::Instance().GetValue("Tutorial2Completed", 0) == 1;
    if (tutorial2Completed)
        item->canInteract = true;
    else if (LevelManager::CurrentLevelNum == 1)
        item->defaultTimeline.Reset();
}
