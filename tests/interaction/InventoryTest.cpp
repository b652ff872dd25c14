// The inventory bar: filling and emptying slots, the held items, selection by pointer, the
// new-item popup, and dragging a picture onto the stage.
#include <climits>

#include "interaction/Collectable.h"
#include "interaction/StageFixture.h"

namespace interaction_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class Bar : public Stage {
protected:
    void SetUp() override { StartLevel(); }
    // Puts items into the bar as collecting them would, with the popup dismissed after each.
    void Collect(std::initializer_list<InventoryItemType> kinds) {
        for (InventoryItemType k : kinds) {
            // The picture name is built from the kind's number, so different kinds get different
            // pictures.
            inventory().AddInteractableItem("items/" + std::to_string(static_cast<int>(k)), k);
            Find("newItemPanel")->SetActive(false);
            InputManager::Instance().IsInteractionAllowed = true;
        }
    }
    // Gives one entry per slot, with None for an empty one, so that a comparison also checks where
    // the gaps are.
    std::vector<InventoryItemType> Kinds() {
        std::vector<InventoryItemType> out;
        for (auto& s : inventory().Slots) out.push_back(s->inventoryItemType);
        return out;
    }
    bool Highlighted(int i) { return slot(i).selectedSprite->activeSelf(); }
    // For bare world points. The depth is dropped, as the pointer needs just x and y.
    Vector2 ScreenOf(engine::Vector3 world) {
        Vector3 p = camera().WorldToScreenPoint(world);
        return {p.x, p.y};
    }
};

using K = InventoryItemType;

// The index is held between 0 and 100, a range wider than the three slots: 42 is kept as written,
// 101 becomes 100 and -5 becomes 0. The lower bound matters when a slot is emptied, since that
// lowers the index.
TEST_F(Bar, TheFillIndexIsClampedToItsRange) {
    struct Case {
        int written, read;
    } cases[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {101, 100}, {INT_MAX, 100}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        inventory().SetCurrentIndex(c.written);
        EXPECT_EQ(inventory().CurrentIndex(), c.read) << c.written;
    }
    inventory().SetCurrentIndex(0);
    slot(1).EmptyThisSlot();
    EXPECT_EQ(inventory().CurrentIndex(), 0) << "emptying at 0 stays at 0";
}

// A refused collectable must leave no trace: no popup, no closed gate, and the bag still on the
// stage. Once the middle slot is freed, the same bag goes there and its neighbours stay put.
TEST_F(Bar, AFullBarTakesNothingAndTheCollectableStaysOnTheStage) {
    Collect({K::Item2, K::Item3, K::Item4});
    ASSERT_EQ(inventory().CurrentIndex(), 3);
    Tap(Find("Bag"));
    EXPECT_TRUE(Find("Bag")) << "kept for when a slot is free";
    EXPECT_EQ(Kinds(), (std::vector{K::Item2, K::Item3, K::Item4}));
    EXPECT_FALSE(Find("newItemPanel"));
    EXPECT_TRUE(allowed());

    slot(1).EmptyThisSlot();
    Tap(Find("Bag"));
    EXPECT_FALSE(Find("Bag"));
    EXPECT_EQ(Kinds(), (std::vector{K::Item2, K::Item1, K::Item4})) << "into the free slot";
}

// The index counts filled slots and is not the position of the next free one. Two items make it 2,
// and using the first makes it 1, but slot 1 still holds Item3. Writing there would lose that
// item, so the new one must go into slot 0, which brings the count back to 2.
TEST_F(Bar, AnItemCollectedAfterAnEarlierOneWasUsedDoesNotTakeTheLaterOnesSlot) {
    Collect({K::Item2, K::Item3});
    slot(0).EmptyThisSlot();
    Collect({K::Item4});
    EXPECT_EQ(Kinds(), (std::vector{K::Item4, K::Item3, K::None}));
    EXPECT_EQ(inventory().CurrentIndex(), 2);
}

// Sets up every kind of state the reset has to clear: a full bar, a held item and a selected slot
// with its highlight.
TEST_F(Bar, ResetInventoryEmptiesEverything) {
    Collect({K::Item1, K::Item2, K::Item3});
    inventory().AddNonInteractableItem(K::Item4);
    slot(2).SelectItem();
    inventory().ResetInventory();
    EXPECT_EQ(Kinds(), (std::vector{K::None, K::None, K::None}));
    EXPECT_EQ(inventory().CurrentIndex(), 0);
    EXPECT_FALSE(inventory().selectedItem);
    EXPECT_TRUE(inventory().userNonInteractableInventory.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Highlighted(i));
        EXPECT_FALSE(slot(i).btnComponent->interactable);
        EXPECT_TRUE(slot(i).ItemImage->sprite.empty());
    }
}

// Removal takes the first matching entry and keeps the order of the rest: Item2, Item3, Item2
// becomes Item3, Item2. A second removal leaves Item3 alone, and asking for a kind that is not
// held changes nothing.
TEST_F(Bar, HeldItemsAreSpentOneEntryAtATime) {
    inventory().AddNonInteractableItem(K::Item2);
    inventory().AddNonInteractableItem(K::Item3);
    inventory().AddNonInteractableItem(K::Item2);
    inventory().RemoveNonInteractableItem(K::Item2);
    EXPECT_EQ(inventory().userNonInteractableInventory, (std::vector{K::Item3, K::Item2}));
    EXPECT_TRUE(inventory().CheckIfItemTypeExists(K::Item2));
    inventory().RemoveNonInteractableItem(K::Item2);
    inventory().RemoveNonInteractableItem(K::Item1);  // not held: nothing
    EXPECT_EQ(inventory().userNonInteractableInventory, std::vector{K::Item3});
}

TEST_F(Bar, ThePointerOnAFilledPictureSelectsItsSlotUnlessAPanelIsOpen) {
    Collect({K::Item1, K::Item2});
    // The pointer is fed as not pressed, so moving onto the picture is enough to select its slot.
    auto hover = [&](int i) {
        h.engine().input().Feed(slot(i).ItemImage->GetComponent<engine::RectTransform>()->screenCenter(), false);
        h.Frames(1);
    };
    // The counter alone blocks selection here. The gate switch, tested further down, has no say in
    // it.
    UIManager::uiOpenCount = 1;
    hover(0);
    EXPECT_FALSE(inventory().selectedItem) << "a panel is open";
    UIManager::uiOpenCount = 0;
    hover(2);
    EXPECT_FALSE(inventory().selectedItem) << "an empty slot";

    InputManager::Instance().IsInteractionAllowed = false;  // does not matter for selection
    hover(0);
    hover(1);
    EXPECT_EQ(inventory().selectedItem.Get(), &slot(1));
    EXPECT_TRUE(Highlighted(0)) << "selecting B leaves A's highlight on";
    EXPECT_TRUE(Highlighted(1));
}

// Unlike SelectItem, this call leaves no item selected: it switches its own highlight over, clears
// the other slots' highlights and drops the current selection. A second call turns its highlight
// off again.
TEST_F(Bar, SlotSelectionStatusFlipsItsHighlightAndDeselectsTheOthers) {
    Collect({K::Item1, K::Item2});
    slot(0).SelectItem();
    slot(1).SlotSelectionStatus();
    EXPECT_TRUE(Highlighted(1));
    EXPECT_FALSE(Highlighted(0));
    EXPECT_FALSE(inventory().selectedItem);
    slot(1).SlotSelectionStatus();
    EXPECT_FALSE(Highlighted(1));
}

// Closing with the button shrinks the window, whereas Collect just hides the panel. The second
// item is therefore closed with the button, and the third must find the scale put back to one or
// its popup would open too small to see or click.
TEST_F(Bar, APopupOpenedAgainShowsAtFullSize) {
    Collect({K::Item1});
    inventory().AddInteractableItem("items/b", K::Item2);
    ASSERT_TRUE(h.Click("newItemCloseBtn").ok());
    h.Wait(0.6);
    ASSERT_FALSE(Find("newItemPanel"));
    inventory().AddInteractableItem("items/c", K::Item3);
    EXPECT_EQ(Find("newItemWindow")->transform().localScale(), Vector3::One());
    EXPECT_TRUE(h.Click("newItemCloseBtn").ok());
}

// Releases of a dragged picture, through the real event system.
TEST_F(Bar, ADragReleasedWhereNoItemTakesItFliesBackAndDeselects) {
    GameObject* wall = Box("Wall", {-3, 3, 0});  // on the layer, but no InteractableItem
    // Its scenario does match Item1, so canInteract being off is the only reason for it to refuse
    // the drag. A tap with a selected slot does not ask that flag, but a drag does.
    auto* sleeping = Item("Sleeping", {3, 3, 0}, false, nullptr, {{K::Item1, Cutscene("Never", 1)}});
    struct Case {
        const char* what;
        Vector2 to;
    } cases[] = {
        {"empty space", {540, 2200}},
        {"an item that takes no taps", ScreenOf({3, 3, 0})},
        {"an object without an item", ScreenOf({-3, 3, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory().ResetInventory();
        Collect({K::Item1});
        // Haptics pile up over the cases, so each case compares with its own starting count.
        std::size_t haptics = Haptics().size();
        Drag(0, c.to);
        // Read directly after the release: a picture that jumped home would already be at the
        // origin. The flight is over within 0.35 s.
        EXPECT_NE(PicturePosition(0), Vector3{}) << "it flies back from where it was let go";
        h.Wait(0.35);
        EXPECT_EQ(PicturePosition(0), Vector3{});
        EXPECT_EQ(slot(0).ItemImage->transform().localScale(), Vector3::One());
        EXPECT_FALSE(inventory().selectedItem);
        EXPECT_FALSE(Highlighted(0));
        EXPECT_EQ(slot(0).inventoryItemType, K::Item1);
        EXPECT_EQ(Haptics().size(), haptics) << "no haptic";
    }
    EXPECT_FALSE(sleeping->canInteract);
    (void)wall;
}

// Goes through the real steps from the bag to the door. The wait after closing the popup is needed
// because a drag does nothing until the gate is open again.
TEST_F(Bar, ADragOntoTheDoorUsesTheItem) {
    Tap(Find("Bag"));
    ASSERT_TRUE(h.Click("newItemCloseBtn").ok());
    h.Wait(0.6);
    Drag(0, ScreenPointOf(Find("Door")));
    EXPECT_EQ(Find("DoorOpenCutscene")->GetComponent<engine::PlayableDirector>()->state(), engine::PlayState::Playing);
    EXPECT_EQ(slot(0).inventoryItemType, K::None);
    EXPECT_EQ(PicturePosition(0), Vector3{});
}

TEST_F(Bar, WhileTheStageIsLockedADragNeitherMovesThePictureNorUsesTheItem) {
    Collect({K::Item1});
    InputManager::Instance().IsInteractionAllowed = false;
    Vector2 door = ScreenPointOf(Find("Door"));
    Vector2 from = slot(0).ItemImage->GetComponent<engine::RectTransform>()->screenCenter();
    auto& input = h.engine().input();
    // Pointer over the picture, press, move and release each get a frame of their own, so that the
    // picture can be checked in the middle of the drag.
    input.Feed(from, false);
    h.Frames(1);
    input.Feed(from, true);
    h.Frames(1);
    input.Feed(door, true);
    h.Frames(1);
    // Checked with the pointer still down over the door. After the release a picture at the origin
    // could also be one that had moved and come back.
    EXPECT_EQ(PicturePosition(0), Vector3{});
    input.Feed(door, false);
    h.Frames(1);
    EXPECT_EQ(slot(0).inventoryItemType, K::Item1);
    EXPECT_FALSE(inventory().selectedItem);
    EXPECT_NE(Find("DoorOpenCutscene")->GetComponent<engine::PlayableDirector>()->state(), engine::PlayState::Playing);
}

}  // namespace
}  // namespace interaction_test
