// An answer to every touch, on the real gameplay scene and a shipped level (stage 8, the yard with
// the nest tree): a tap on scenery says a line and the next tap another, a tap on an item that
// takes no tap now wobbles it, an inventory item dropped on a tree's crown goes to the tree (its
// picture, not only its collider, takes drops), and a refused drop says so while the item flies
// back.
#include <gtest/gtest.h>

#include <string>

#include "interaction/InputManager.h"
#include "interaction/InteractableItem.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "interaction/StageGestures.h"
#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PrefStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "presentation/TimelineTextTypeWriter.h"
#include "support/Harness.h"

namespace {

using namespace engine;

class TouchAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine().prefs().SetInt("Tutorial1Completed", 1);
        h.engine().prefs().SetInt("Tutorial2Completed", 1);
        ASSERT_TRUE(h.LoadScene(1));
        LevelManager::Instance()->StartLevel(7);
        h.Wait(5);  // past the opening line
        writer = FindObjectOfType<TimelineTextTypeWriter>();
        ASSERT_NE(writer, nullptr);
    }

    PointerStep Steps() {
        return [this](Vector2 at, bool down) {
            h.engine().input().Feed(at, down);
            h.Frames(1);
            return true;
        };
    }
    Vector2 ScreenOf(Vector3 world) {
        const Vector3 p = StageCameraForGestures()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    std::string Said() { return writer->LineShown() ? writer->text->text : ""; }
    bool Allowed() { return InputManager::Instance().IsInteractionAllowed; }

    support::Harness h;
    TimelineTextTypeWriter* writer = nullptr;
};

TEST_F(TouchAnswer, TapsOnSceneryAnswerWithALineAndTheNextTapWithAnother) {
    const Vector2 sky{540, 1900};
    TapGesture(Steps(), sky);
    h.Frames(2);
    const std::string first = Said();
    EXPECT_FALSE(first.empty()) << "a tap on the sky gets a line";
    EXPECT_TRUE(Allowed()) << "an answer holds nothing up";
    TapGesture(Steps(), sky);
    h.Frames(2);
    EXPECT_FALSE(Said().empty());
    EXPECT_NE(Said(), first);
}

TEST_F(TouchAnswer, AnItemThatTakesNoTapNowWobblesAndComesToRest) {
    // The flower pot gives up its key once; after that it takes no taps.
    const app::ScriptResult walked =
        h.RunScript("tap FlowerPot\nwait 2.6\ntap ShedKey\nwait 0.6\nclick newItemCloseBtn\nwait 0.8\n");
    ASSERT_EQ(walked.ending, app::ScriptResult::Ending::Completed) << walked.error;
    GameObject* pot = FindObjectByName("FlowerPot");
    ASSERT_NE(pot, nullptr);
    ASSERT_FALSE(pot->GetComponent<InteractableItem>()->canInteract);
    const Quaternion rest = pot->transform().localRotation();
    TapGesture(Steps(), ColliderScreenPoint(*pot).value());
    h.Frames(4);
    EXPECT_FALSE(pot->transform().localRotation() == rest) << "it wobbles";
    h.Wait(0.5);
    EXPECT_TRUE(pot->transform().localRotation() == rest) << "and comes back to rest";
    EXPECT_TRUE(Allowed());
}

TEST_F(TouchAnswer, TheTreeTakesTheLadderOnItsCrownAndARefusedDropSaysSoWhileTheItemFliesBack) {
    const app::ScriptResult walked = h.RunScript(
        "tap FlowerPot\nwait 2.6\ntap ShedKey\nwait 0.6\nclick newItemCloseBtn\nwait 0.8\nclick rightBtn\nwait 0.8\n"
        "tap Chick\nwait 0.6\nclick newItemCloseBtn\nwait 0.8\nclick rightBtn\nwait 0.8\ndrag 0 ShedDoor\nwait 2.8\n"
        "tap Ladder\nwait 0.6\nclick newItemCloseBtn\nwait 0.8\n");
    ASSERT_EQ(walked.ending, app::ScriptResult::Ending::Completed) << walked.error;
    InventoryManager& inventory = InventoryManager::Instance();
    ASSERT_EQ(inventory.Slots[0]->inventoryItemType, InventoryItemType::Item2);  // the ladder
    ASSERT_EQ(inventory.Slots[1]->inventoryItemType, InventoryItemType::Item3);  // the chick
    GameObject* tree = FindObjectByName("NestTreeTrunk");
    ASSERT_NE(tree, nullptr);
    // High in the crown, well above the trunk's collider and clear of the nest.
    const Vector3 crown = tree->transform().position() + Vector3{-1.0f, 1.0f, 0};

    // The chick is not for the tree: a line, and the chick flies back to its slot.
    DragGesture(Steps(), SlotPictureScreenPoint(1).value(), ScreenOf(crown));
    h.Frames(2);
    EXPECT_FALSE(Said().empty()) << "a refused drop gets a line";
    EXPECT_NE(inventory.Slots[1]->ItemImage->transform().localPosition(), Vector3{}) << "flying back";
    h.Wait(0.5);
    EXPECT_EQ(inventory.Slots[1]->ItemImage->transform().localPosition(), Vector3{});
    EXPECT_EQ(inventory.Slots[1]->inventoryItemType, InventoryItemType::Item3);

    DragGesture(Steps(), SlotPictureScreenPoint(0).value(), ScreenOf(crown));
    h.Wait(1);
    EXPECT_EQ(inventory.Slots[0]->inventoryItemType, InventoryItemType::None) << "the ladder was taken";
    GameObject* leaning = FindObjectByName("LadderUp");
    EXPECT_TRUE(leaning && leaning->activeInHierarchy()) << "and leans on the tree";
    EXPECT_TRUE(h.Errors().empty()) << h.Errors().front();
}

}  // namespace
