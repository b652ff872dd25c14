// Taps on the stage: the input gate, what a tap selects, and taps while a slot is selected.
#include <functional>

#include "interaction/Collectable.h"
#include "interaction/StageFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace interaction_test {

PELLA_REFLECT(Probe) {}

namespace {

using engine::GameObject;
using engine::HapticKind;

class StageInput : public Stage {
protected:
    void SetUp() override { StartLevel(); }
    // Puts a probe on a box that taps can reach. The probe counts its selections in `selected`, so
    // a test can tell no tap, one tap and a repeated tap apart.
    Probe* ProbeBox(const std::string& name, engine::Vector3 at, bool canInteract = true) {
        auto* p = Box(name, at)->AddComponent<Probe>();
        p->canInteract = canInteract;
        return p;
    }
};

// Runs the whole collecting path: the bag leaves the stage, its item fills slot 0, the fill index
// goes from 0 to 1, the popup opens and the gate closes. Closing the popup is what opens the gate
// again.
TEST_F(StageInput, ATapOnTheBagThroughTheStageCameraCollectsItAndLocksTheStageUntilThePopupCloses) {
    GameObject* bag = Find("Bag");
    Tap(bag);

    EXPECT_FALSE(bag->activeSelf());
    EXPECT_EQ(slot(0).inventoryItemType, InventoryItemType::Item1);
    EXPECT_EQ(slot(0).ItemImage->sprite, "items/key");
    EXPECT_TRUE(slot(0).btnComponent->interactable);
    EXPECT_EQ(inventory().CurrentIndex(), 1);
    EXPECT_TRUE(Find("newItemPanel"));
    EXPECT_EQ(Find("newItemPicture")->GetComponent<engine::Image>()->sprite, "items/key");
    EXPECT_EQ(Haptics(), std::vector{HapticKind::Selection});
    EXPECT_FALSE(allowed());

    // A tap that got through would clear the door's canInteract, so the flag still being true
    // shows that the door was not reached.
    Tap(Find("Door"));
    EXPECT_TRUE(Find("Door")->GetComponent<InteractableItem>()->canInteract) << "the stage is locked";

    ASSERT_TRUE(h.Click("newItemCloseBtn").ok());
    // The two waits bracket the closing animation. At 0.4 s the gate is still shut, at 0.6 s the
    // panel is gone and the gate is open.
    h.Wait(0.4);
    EXPECT_FALSE(allowed()) << "still shrinking";
    h.Wait(0.2);
    EXPECT_FALSE(Find("newItemPanel"));
    EXPECT_TRUE(allowed());
}

// A press made while the gate is shut is lost for good, even if the pointer is still down when the
// gate opens.
TEST_F(StageInput, PressesCountOnlyWhileTheSwitchIsOnAndNoPanelIsOpenAndAreNotRemembered) {
    struct Case {
        const char* what;
        bool allowed;
        int openPanels;
    } cases[] = {{"switch off", false, 0}, {"a panel open", true, 1}, {"both", false, 2}};
    Probe* probe = ProbeBox("Probe", {0, 2, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputManager::Instance().IsInteractionAllowed = c.allowed;
        UIManager::uiOpenCount = c.openPanels;
        engine::Vector2 p = ScreenPointOf(&probe->gameObject());
        // The pointer is fed by hand instead of through Tap, because the gate has to change
        // between the press and the release.
        h.engine().input().Feed(p, true);
        h.Frames(1);
        InputManager::Instance().IsInteractionAllowed = true;
        UIManager::uiOpenCount = 0;
        h.Frames(3);  // held on with the gate open again
        h.engine().input().Feed(p, false);
        h.Frames(1);
        EXPECT_EQ(probe->selected, 0);
    }
    // The control for the loop: the same probe at the same place does count a tap, so the zeros
    // above come from the gate and not from a missed aim.
    Tap(&probe->gameObject());
    EXPECT_EQ(probe->selected, 1) << "with the gate open, a new press counts";
}

// The same tap is made twice at the same point, with only the card's raycastTarget changed between
// the two, so that flag alone decides whether the stage is reached.
TEST_F(StageInput, APressOnTheInterfaceDoesNotReachTheStageItemBehindIt) {
    Probe* probe = ProbeBox("Probe", {0, 2, 0});
    // A card over the probe, on the HUD's canvas.
    engine::GameObject* hud = Find("HUD");
    ASSERT_NE(hud, nullptr);
    engine::GameObject* card = GameObject::Create("Card", &hud->transform());
    auto* rect = card->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the card over its whole parent, so
    // it covers the probe wherever that lands on the screen.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = card->AddComponent<engine::Image>();
    struct Case {
        const char* what;
        bool raycastTarget;
        int selected;
    } cases[] = {{"a card that takes presses", true, 0}, {"a card that lets them through", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image->raycastTarget = c.raycastTarget;
        probe->selected = 0;
        Tap(&probe->gameObject());
        EXPECT_EQ(probe->selected, c.selected);
        // Opened again so that the next case starts from the same state, whatever the tap did to
        // the gate.
        InputManager::Instance().IsInteractionAllowed = true;
    }
}

// The pointer is not released here, so the single selection must come from the press. The frames
// that follow with it held down add none.
TEST_F(StageInput, HoldingThePointerActsOnceOnTheFrameItWentDown) {
    Probe* probe = ProbeBox("Probe", {0, 2, 0});
    h.engine().input().Feed(ScreenPointOf(&probe->gameObject()), true);
    h.Frames(10);
    EXPECT_EQ(probe->selected, 1);
}

// Three probes sit on one object. The refusing one is skipped although it was added first, the
// next one takes the tap, and the search ends there, with one haptic for the tap.
TEST_F(StageInput, OnlyTheFirstComponentThatTakesTapsIsSelected) {
    GameObject* o = Box("Stack", {0, 2, 0});
    auto* refusing = o->AddComponent<Probe>();
    refusing->canInteract = false;
    auto* first = o->AddComponent<Probe>();
    auto* second = o->AddComponent<Probe>();
    Tap(o);
    EXPECT_EQ(refusing->selected, 0);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(second->selected, 0);
    EXPECT_EQ(Haptics(), std::vector{HapticKind::Selection});

    // With all three refusing, the totals from the first tap must stand: one selection and one
    // haptic.
    first->canInteract = second->canInteract = false;
    Tap(o);
    EXPECT_EQ(first->selected + second->selected, 1) << "none takes taps: nothing happens";
    EXPECT_EQ(Haptics().size(), 1u);
}

// The three boxes share x and y and differ in depth, so one ray meets them all. The glass neither
// takes the tap nor blocks it, as its layer is left out of the search; of the other two, the
// nearer one wins.
TEST_F(StageInput, OnlyTheNearestColliderOnTheInteractableLayerIsReached) {
    Probe* back = ProbeBox("Back", {0, 2, 3});
    Probe* front = ProbeBox("Front", {0, 2, 0});
    GameObject* glass = Box("Glass", {0, 2, -3}, 0);  // nearer still, but on another layer
    glass->AddComponent<Probe>();
    Tap(&front->gameObject());
    EXPECT_EQ(front->selected, 1);
    EXPECT_EQ(back->selected, 0);
    EXPECT_EQ(glass->GetComponent<Probe>()->selected, 0);
}

TEST_F(StageInput, WithASlotSelectedATapIsAlwaysAnAttemptToUseIt) {
    inventory().AddInteractableItem("items/key", InventoryItemType::Item1);
    // Adding the item opened the popup and closed the gate. Both are undone by hand here, without
    // waiting for the closing animation.
    InputManager::Instance().IsInteractionAllowed = true;
    Find("newItemPanel")->SetActive(false);
    slot(0).SelectItem();

    // A use that misses gives the item back to its slot, highlight and all.
    struct Miss {
        // Names the case in the failure trace. Each tap is a function so that its target is looked
        // up or created when the case runs.
        const char* what;
        std::function<void()> tap;
    } misses[] = {
        {"a collectable, which is not collected", [&] { Tap(Find("Bag")); }},
        {"nothing (the sky)",
         [&] {
             TapAt({540, 2200});
         }},
        {"an object without an item",
         [&] {
             Tap(Box("Wall", {0, 2, 0}));
         }},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.what);
        // Selected anew for every case, because a miss deselects the slot and the next tap would
        // then be an ordinary one.
        slot(0).SelectItem();
        m.tap();
        EXPECT_FALSE(inventory().selectedItem);
        EXPECT_FALSE(slot(0).selectedSprite->activeSelf());
        EXPECT_EQ(slot(0).inventoryItemType, InventoryItemType::Item1);
    }
    // The first miss was aimed at the bag, and an ordinary tap would have collected it.
    EXPECT_TRUE(Find("Bag"));

    slot(0).SelectItem();

    auto* door = Find("Door")->GetComponent<InteractableItem>();
    // Even an item that refuses ordinary taps accepts the selected item. The door's scenario for
    // Item1 plays, the slot is emptied and the fill index drops from 1 to 0.
    door->canInteract = false;
    Tap(&door->gameObject());
    EXPECT_EQ(Find("DoorOpenCutscene")->GetComponent<engine::PlayableDirector>()->state(), engine::PlayState::Playing)
        << "the tap route does not ask canInteract";
    EXPECT_EQ(slot(0).inventoryItemType, InventoryItemType::None);
    EXPECT_FALSE(inventory().selectedItem);
    EXPECT_EQ(inventory().CurrentIndex(), 0);
}

}  // namespace
}  // namespace interaction_test
