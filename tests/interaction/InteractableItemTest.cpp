// Stage items: taps that spend held items, drops of inventory items, the dependent-item chain,
// and the second tutorial's hooks in them.
#include <algorithm>

#include "interaction/StageFixture.h"
#include "ui/TutorialFix.h"

namespace interaction_test {
namespace {

using engine::GameObject;
using engine::HapticKind;
using engine::PlayableDirector;
using engine::PlayState;

bool Playing(PlayableDirector* d) { return d->state() == PlayState::Playing; }

class Items : public Stage {
protected:
    void SetUp() override { StartLevel(); }
    // Held items go into a list of their own, apart from the slots. Order and duplicates are kept,
    // and tests below rely on both.
    void Hold(std::vector<InventoryItemType> kinds) {
        for (InventoryItemType k : kinds) inventory().AddNonInteractableItem(k);
    }
    // Slot 0 holding `kind`, selected, with the popup dismissed.
    InventorySlot& Holding(InventoryItemType kind) {
        // A new item takes the first free slot, so the bar has to be empty beforehand. Otherwise
        // slot 0 would be an older item's, and that one would be selected and returned.
        inventory().AddInteractableItem("items/thing", kind);
        Find("newItemPanel")->SetActive(false);
        InputManager::Instance().IsInteractionAllowed = true;
        slot(0).SelectItem();
        return slot(0);
    }
};

// A tap on an item without any timeline must not leave the stage locked, since no cutscene would
// come to unlock it. The item itself is used up: canInteract goes off and the pulse ends.
TEST_F(Items, AnItemWithNothingToPlayGivesInputBackAndTakesNoFurtherTaps) {
    InteractableItem* item = Item("Lamp", {0, 2, 0}, true);
    h.Frames(20);  // it starts pulsing
    // Checked before the tap, as the scale being exactly one afterwards proves nothing unless the
    // pulse had moved it.
    ASSERT_GT(item->transform().localScale().x, 1.0f);

    Tap(&item->gameObject());
    EXPECT_FALSE(item->canInteract);
    EXPECT_EQ(item->transform().localScale(), engine::Vector3::One());
    EXPECT_FALSE(item->AnimTween().IsPlaying());
    EXPECT_TRUE(allowed());
    // The same number of frames that made the pulse visible before, so a tween still running would
    // show in the scale.
    h.Frames(20);
    EXPECT_EQ(item->transform().localScale(), engine::Vector3::One()) << "the pulse stays stopped";

    Tap(&item->gameObject());
    // An accepted tap gives a haptic, so a count that stays at one shows the refusal.
    EXPECT_EQ(Haptics().size(), 1u) << "the second tap is refused";
}

// The held list is deliberately in the opposite order to the scenarios. Item2 is held last but its
// scenario stands first, and that one plays, so the item's own order decides. Item3 stays held
// although it would have matched too.
TEST_F(Items, ATapPlaysTheFirstScenarioWhoseKindIsHeldAndSpendsOnlyThatKind) {
    PlayableDirector* first = Cutscene("First", 2);
    PlayableDirector* second = Cutscene("Second", 2);
    InteractableItem* item =
        Item("Desk", {0, 2, 0}, true, nullptr, {{InventoryItemType::Item2, first}, {InventoryItemType::Item3, second}});
    Hold({InventoryItemType::Item3, InventoryItemType::Item2});

    Tap(&item->gameObject());
    EXPECT_TRUE(Playing(first));
    EXPECT_FALSE(Playing(second));
    EXPECT_EQ(inventory().userNonInteractableInventory, std::vector{InventoryItemType::Item3});
    // Selection answers the tap itself, and Success follows because a held item was used.
    EXPECT_EQ(Haptics(), (std::vector{HapticKind::Selection, HapticKind::Success}));
    EXPECT_FALSE(allowed()) << "a cutscene plays";
}

// A kind held twice is two separate entries. The left item takes one and leaves one, which is
// enough for the right item.
TEST_F(Items, TwoHeldEntriesOfOneKindServeTwoTaps) {
    PlayableDirector* a = Cutscene("A", 1);
    PlayableDirector* b = Cutscene("B", 1);
    InteractableItem* left = Item("Left", {-2, 2, 0}, true, nullptr, {{InventoryItemType::Item2, a}});
    InteractableItem* right = Item("Right", {2, 2, 0}, true, nullptr, {{InventoryItemType::Item2, b}});
    Hold({InventoryItemType::Item2, InventoryItemType::Item2});

    Tap(&left->gameObject());
    EXPECT_EQ(inventory().userNonInteractableInventory.size(), 1u);
    InputManager::Instance().IsInteractionAllowed = true;  // as the cutscene's signal would
    Tap(&right->gameObject());
    EXPECT_TRUE(Playing(a));
    EXPECT_TRUE(Playing(b));
    EXPECT_TRUE(inventory().userNonInteractableInventory.empty());
}

// The matching entry is spent even though its scenario has no timeline of its own; only the choice
// of cutscene falls back.
TEST_F(Items, AScenarioWithoutATimelineFallsBackToTheDefaultCutscene) {
    PlayableDirector* fallback = Cutscene("Default", 1);
    InteractableItem* item = Item("Box", {0, 2, 0}, true, fallback, {{InventoryItemType::Item4, nullptr}});
    Hold({InventoryItemType::Item4});
    Tap(&item->gameObject());
    EXPECT_TRUE(Playing(fallback));
    EXPECT_TRUE(inventory().userNonInteractableInventory.empty());
}

// The wrong item comes first because the right one starts the cutscene and clears the door's
// canInteract, which would spoil a case run after it.
TEST_F(Items, ADropPlaysTheMatchingScenarioOrSendsTheItemBack) {
    struct Case {
        InventoryItemType dropped;
        bool plays;
    } cases[] = {{InventoryItemType::Item2, false}, {InventoryItemType::Item1, true}};  // the door wants Item1
    auto* door = Find("Door")->GetComponent<InteractableItem>();
    PlayableDirector* open = Find("DoorOpenCutscene")->GetComponent<PlayableDirector>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dropped));
        // Removes the item that the wrong drop sent back, so that Holding finds slot 0 free again.
        inventory().ResetInventory();
        InventorySlot& s = Holding(c.dropped);
        s.ItemImage->transform().SetLocalPosition({120, 300, 0});  // where the drag left it
        // Called directly, without the pointer, so the result depends on the door's own matching
        // and not on where a drag ends.
        door->ObjectDropped(s, c.dropped);

        EXPECT_EQ(Playing(open), c.plays);
        EXPECT_EQ(Haptics().back(), c.plays ? HapticKind::Success : HapticKind::Failure);
        EXPECT_FALSE(inventory().selectedItem);
        EXPECT_FALSE(s.selectedSprite->activeSelf());
        if (!c.plays) {
            // Just after the drop the picture must still be away from its slot. By 0.35 s it has
            // arrived at the local origin, its resting place; after a successful drop it is there
            // at once.
            EXPECT_NE(s.ItemImage->transform().localPosition(), engine::Vector3{}) << "it flies back, not jumps";
            h.Wait(0.35);
        }
        EXPECT_EQ(s.ItemImage->transform().localPosition(), engine::Vector3{});
        EXPECT_EQ(s.inventoryItemType, c.plays ? InventoryItemType::None : c.dropped);
        // A spent item lowers the fill index from 1 to 0, while one sent back keeps it at 1.
        EXPECT_EQ(inventory().CurrentIndex(), c.plays ? 0 : 1);
        EXPECT_EQ(allowed(), !c.plays);
        EXPECT_EQ(door->canInteract, !c.plays);
    }
}

// Uses the level's own cutscenes from start to end, because what is tested are the signals they
// send: the first grants an item and opens the gate, the second brings up the success panel.
TEST_F(Items, TheDoorCutscenesSignalTheLevel) {
    Tap(Find("Door"));  // the default cutscene grants Item2 and gives input back
    h.Wait(1.1);
    EXPECT_EQ(inventory().userNonInteractableInventory, std::vector{InventoryItemType::Item2});
    EXPECT_TRUE(allowed());

    InventorySlot& s = Holding(InventoryItemType::Item1);
    Find("Door")->GetComponent<InteractableItem>()->ObjectDropped(s, InventoryItemType::Item1);
    h.Wait(2.1);
    EXPECT_TRUE(UIManager::Instance().SuccessPanel->activeSelf()) << "the open door solves the level";
}

// The chain is timed by the length of the default cutscene, not by its playback. With a length of
// 1.5 s the window is still asleep at 0.5 + 0.85 = 1.35 s and awake at 1.55 s, although the
// cutscene was stopped at 0.5 s.
TEST_F(Items, TheDependentItemWakesOneDefaultLengthAfterTheDefaultCutsceneStarts) {
    PlayableDirector* knock = Cutscene("Knock", 1.5);
    InteractableItem* window = Item("Window", {2, 2, 0}, false);
    InteractableItem* door = Item("Shed", {-2, 2, 0}, true, knock);
    door->dependentObject = window;

    Tap(&door->gameObject());
    ASSERT_TRUE(Playing(knock));
    h.Wait(0.5);
    knock->Stop();
    h.Wait(0.85);
    EXPECT_FALSE(window->canInteract);
    h.Wait(0.2);
    EXPECT_TRUE(window->canInteract) << "stopped early, the chain still runs";
    // The pulse starts from scale one, so a few frames are needed before it can be seen.
    h.Frames(10);
    EXPECT_GT(window->transform().localScale().x, 1.0f) << "and it pulses";
}

// Holding Item3 makes the scenario play in place of the default. Both last 0.5 s, so after 1 s
// either would be over, and the window must still be asleep.
TEST_F(Items, OnlyTheDefaultCutsceneChainsToTheDependentItem) {
    PlayableDirector* knock = Cutscene("Knock", 0.5);
    PlayableDirector* open = Cutscene("Open", 0.5);
    InteractableItem* window = Item("Window", {2, 2, 0}, false);
    InteractableItem* door = Item("Shed", {-2, 2, 0}, true, knock, {{InventoryItemType::Item3, open}});
    door->dependentObject = window;
    Hold({InventoryItemType::Item3});
    Tap(&door->gameObject());
    ASSERT_TRUE(Playing(open));
    h.Wait(1);
    EXPECT_FALSE(window->canInteract);
}

// Starts level index 1 with the tutorials not yet done, so that the hooks in the items are live.
class SecondTutorial : public Stage {
protected:
    void SetUp() override { StartLevel(1, /*tutorialsDone=*/false); }
    // Searches all events since the start of the test, so it tells whether an event was sent but
    // not how often.
    bool Sent(const std::string& id) {
        auto ids = h.DesignEvents();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

// Steps count from zero in the code and from one in the event names, so completing step zero is
// reported as Step:1. The tap also raises the open-panel counter to 1, which blocks the stage even
// while the switch is on.
TEST_F(SecondTutorial, ATapCompletesStepZeroAndHoldsTheStageUntilTheTutorialReleasesIt) {
    EXPECT_FALSE(Find("Door")->GetComponent<InteractableItem>()->defaultTimeline) << "TutorialFix took it away";
    Tap(Find("Door"));
    EXPECT_TRUE(Sent("Tutorial:2:Step:1:Complete"));
    EXPECT_EQ(UIManager::uiOpenCount.get(), 1);
    EXPECT_TRUE(allowed()) << "nothing to play: the switch is back on, the counter holds the stage";

    // Only the first step is a tap: a later one takes no second hold that nothing would give back.
    Find("Door")->GetComponent<InteractableItem>()->EnableItemInteraction();
    Tap(Find("Door"));
    EXPECT_EQ(UIManager::uiOpenCount.get(), 1);
    auto ids = h.DesignEvents();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "Tutorial:2:Step:1:Complete"), 1);
}

// The tap comes before the first card is due. Half a second later neither the card nor its Start
// event may have appeared.
TEST_F(SecondTutorial, AnItemTappedBeforeTheFirstCardShowsKeepsTheCardAway) {
    Tap(Find("Door"));
    h.Wait(0.5);
    EXPECT_FALSE(Find("Tut2Step0")) << "its step is done; the card would stay over the rest";
    EXPECT_FALSE(Sent("Tutorial:2:Step:1:Start"));
}

// Closing the popup is another way to the current step's card, and the Start event is sent right
// at the click. The drop then counts for the tutorial even though the door wants Item1 and sends
// Item2 back.
TEST_F(SecondTutorial, ClosingThePopupShowsTheCurrentStepAndAWrongDropStillCompletesStepTwo) {
    inventory().AddInteractableItem("items/key", InventoryItemType::Item2);
    ASSERT_TRUE(h.Click("newItemCloseBtn").ok());
    EXPECT_TRUE(Sent("Tutorial:2:Step:1:Start"));
    // Lets the popup finish closing before the slot is used.
    h.Wait(0.6);

    slot(0).SelectItem();
    Find("Door")->GetComponent<InteractableItem>()->ObjectDropped(slot(0), InventoryItemType::Item2);
    EXPECT_TRUE(Sent("Tutorial:2:Step:3:Complete"));
    EXPECT_EQ(slot(0).inventoryItemType, InventoryItemType::Item2) << "the wrong item stays";
}

TEST_F(Items, TutorialFixMakesItemsTappableOnceTheSecondTutorialIsDone) {
    GameObject* o = Box("Cupboard", {0, 2, 0});
    // Kept inactive while it is put together, so that the item already has its timeline and both
    // components are in place when the object is switched on.
    o->SetActive(false);
    auto* item = o->AddComponent<InteractableItem>();
    item->defaultTimeline = Cutscene("CupboardCutscene", 1);
    o->AddComponent<TutorialFix>();
    o->SetActive(true);
    h.Frames(2);
    EXPECT_TRUE(item->canInteract);
    // Kept here, whereas with the tutorial still running the door loses its default timeline to
    // the same component.
    EXPECT_TRUE(item->defaultTimeline);
    EXPECT_EQ(item->transform().localScale(), engine::Vector3::One()) << "without a pulse";
}

}  // namespace
}  // namespace interaction_test
