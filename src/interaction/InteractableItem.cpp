#include "interaction/InteractableItem.h"

#include "audio/VibrationManager.h"
#include "interaction/InputManager.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "interaction/TouchAnswer.h"
#include "level/LevelManager.h"
#include "platform/tween/Tween.h"
#include "ui/TutorialManager.h"
#include "ui/UIManager.h"

using namespace engine;

PELLA_REFLECT(InteractableItem) {
    t.Field(PELLA_FIELD(InteractableItem, canInteract));
    t.Field(PELLA_FIELD(InteractableItem, dependentObject));
    t.Field(PELLA_FIELD(InteractableItem, defaultTimeline));
    t.Field(PELLA_FIELD(InteractableItem, itemDropScenarios));
    t.Field(PELLA_FIELD(InteractableItem, dropAreaCenter));
    t.Field(PELLA_FIELD(InteractableItem, dropAreaSize));
    t.Operation("ObjectSelected", &InteractableItem::ObjectSelected);
    t.Operation("PlayItemAnim", &InteractableItem::PlayItemAnim);
    t.Operation("EnableItemInteraction", &InteractableItem::EnableItemInteraction);
    t.Operation("EnableDependentInteraction", &InteractableItem::EnableDependentInteraction);
    t.Operation("DisableItemAnim", &InteractableItem::DisableItemAnim);
}

namespace {
void Haptic(HapticKind kind) {
    if (VibrationManager* v = VibrationManager::Instance()) v->PlayHaptics(kind);
}
}  // namespace

void InteractableItem::Start() {
    if (canInteract) PlayItemAnim();
}

void InteractableItem::OnEnable() {
    if (PlayableDirector* director = defaultTimeline.Get())
        timelineStarted_ = director->played().Connect(this, &InteractableItem::OnDefaultTimelineStarted);
}

void InteractableItem::OnDisable() { timelineStarted_.Disconnect(); }

void InteractableItem::PlayItemAnim() {
    // One pulse per item: a second one would start from a grown scale, and rewinding only the
    // newer one would leave the item pulsing for good.
    if (_animTween.IsActive()) {
        _animTween.Rewind();
        _animTween.Play();
        return;
    }
    _animTween =
        Tween::Scale(&transform(), 0.025f, 1.0f).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void InteractableItem::EnableItemInteraction() {
    PlayItemAnim();
    canInteract = true;
}

void InteractableItem::DisableItemAnim() { _animTween.Rewind(); }

void InteractableItem::ObjectSelected() {
    InputManager::Instance().IsInteractionAllowed = false;

    if (TutorialManager* tutorials = TutorialManager::Instance()) {
        const int level = LevelManager::CurrentLevelNum;
        if (!tutorials->IsTutorial1Completed && level == 0) {
            tutorials->CompleteTutorial1Step(2);
        } else if (!tutorials->IsTutorial2Completed && level == 1 && tutorials->currentStep == 0) {
            // Only the tap the first step asks for: a later tap (on the door the last step points
            // at) would hold the stage again with nothing left to give it back.
            tutorials->CompleteTutorial2Step(0);
            // Held until the tutorial's own overlay lowers it again.
            UIManager::uiOpenCount = UIManager::uiOpenCount.get() + 1;
        }
    }

    InventoryManager& inventory = InventoryManager::Instance();
    for (const ItemDropScenarios& scenario : itemDropScenarios) {
        if (!inventory.CheckIfItemTypeExists(scenario.requiredItemType)) continue;
        inventory.RemoveNonInteractableItem(scenario.requiredItemType);
        Haptic(HapticKind::Success);
        PlayTimeline(scenario.timeline.Get());
        return;
    }
    PlayTimeline(nullptr);
}

void InteractableItem::ObjectDropped(InventorySlot& slot, InventoryItemType itemTypeDropped) {
    if (TutorialManager* tutorials = TutorialManager::Instance())
        if (!tutorials->IsTutorial2Completed && LevelManager::CurrentLevelNum == 1) tutorials->CompleteTutorial2Step(2);

    for (const ItemDropScenarios& scenario : itemDropScenarios) {
        if (scenario.requiredItemType != itemTypeDropped) continue;
        Haptic(HapticKind::Success);
        InputManager::Instance().IsInteractionAllowed = false;
        PlayTimeline(scenario.timeline.Get());
        slot.EmptyThisSlot();
        return;
    }
    Haptic(HapticKind::Failure);
    slot.FlyItemImageBack();
    slot.DeselectSlot();
    if (ITouchAnswer* answer = FindTouchAnswer()) answer->AnswerRefusedDrop(&gameObject());
}

void InteractableItem::PlayTimeline(PlayableDirector* timeline) {
    _animTween.Rewind();
    canInteract = false;
    if (timeline) {
        timeline->Play();
        return;
    }
    if (PlayableDirector* fallback = defaultTimeline.Get()) {
        fallback->Play();
        return;
    }
    InputManager::Instance().IsInteractionAllowed = true;
}

void InteractableItem::OnDefaultTimelineStarted(PlayableDirector& aDirector) {
    // Only the default cutscene chains to the dependent item; once the default has been taken
    // away, the same player started as a scenario cutscene does not.
    if (defaultTimeline.Get() != &aDirector) return;
    Invoke("EnableDependentInteraction", static_cast<float>(aDirector.duration()));
}

void InteractableItem::EnableDependentInteraction() {
    if (InteractableItem* dependent = dependentObject.Get()) {
        dependent->PlayItemAnim();
        dependent->canInteract = true;
    }
}
