// Whole levels played the way a player does: taps through the stage camera, the popup, drags from
// the inventory bar, cutscenes that end the level; the panels keep the stage out.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/StageAutomation.h"
#include "interaction/InputManager.h"
#include "interaction/InventoryManager.h"
#include "interaction/InventorySlot.h"
#include "level/LevelManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/Template.h"
#include "support/Harness.h"
#include "ui/UIManager.h"

namespace {

class PlayThrough : public ::testing::Test {
protected:
    // Boots from the splash with consent given, on the stored level.
    void Boot(int levelIndex, bool tutorial1Done, bool tutorial2Done) {
        auto& prefs = h.engine().prefs();
        prefs.SetInt("Is_gdpr_consent_Set", 1);
        prefs.SetInt("levelIndex", levelIndex);
        if (tutorial1Done) prefs.SetInt("Tutorial1Completed", 1);
        if (tutorial2Done) prefs.SetInt("Tutorial2Completed", 1);
        ASSERT_TRUE(h.LoadScene(0));
        h.Wait(5.5);
        ASSERT_EQ(h.ActiveScene(), 1);
        ASSERT_EQ(LevelManager::CurrentLevelNum.get(), levelIndex);
        h.Wait(0.5);
    }
    bool Active(const char* name) { return engine::FindObjectByName(name) != nullptr; }

    support::Harness h;
};

// The second tutorial runs by its hooks: each card points at what to do, and doing it (through
// the card's hole) is what moves the tutorial on; presses beside the hole stay off the stage.
TEST_F(PlayThrough, TheSecondTutorialRunsByItsHooksFromTheBagToTheDoor) {
    Boot(1, /*tutorial1Done=*/true, /*tutorial2Done=*/false);
    app::Automation& a = h.automation();
    auto sent = [&](const char* id) {
        auto ids = h.DesignEvents();
        return std::count(ids.begin(), ids.end(), id);
    };
    ASSERT_TRUE(Active("Tut2Step0")) << "the first card is up after a quarter second";

    // The door is under the card's dark part: the press is the card's.
    ASSERT_TRUE(app::TapObject(a, "Door").ok());
    h.Frames(2);
    EXPECT_TRUE(InputManager::Instance().IsInteractionAllowed) << "no cutscene started";
    EXPECT_TRUE(Active("Tut2Step0"));

    // The bag shows through the hole: tapping it is the step.
    ASSERT_TRUE(app::TapObject(a, "Bag").ok());
    h.Frames(1);
    EXPECT_FALSE(Active("Tut2Step0"));
    EXPECT_EQ(sent("Tutorial:2:Step:1:Complete"), 1);
    EXPECT_EQ(UIManager::uiOpenCount.get(), 1) << "the tutorial holds the stage";
    h.Wait(1.8);
    ASSERT_TRUE(Active("newItemPanel")) << "the bag gave up the key";
    EXPECT_EQ(InventoryManager::Instance().Slots[0]->inventoryItemType, InventoryItemType::Item1);
    EXPECT_FALSE(Active("Key")) << "the key left the stage";

    ASSERT_TRUE(h.Click("newItemCloseBtn").ok());
    h.Wait(0.8);
    ASSERT_TRUE(Active("Tut2Step1")) << "closing the popup brought the second card";
    ASSERT_TRUE(h.Click("tutorialNextBtn").ok());
    EXPECT_TRUE(Active("Tut2Step2"));
    EXPECT_EQ(UIManager::uiOpenCount.get(), 0) << "the tutorial gave back no more than it held";

    // The door shows through the last card's hole. Tapped instead of dragged onto, it plays its
    // locked cutscene and takes no new hold, so the drag still works afterwards.
    ASSERT_TRUE(app::TapObject(a, "Door").ok());
    EXPECT_FALSE(InputManager::Instance().IsInteractionAllowed) << "the locked cutscene plays";
    h.Wait(2.5);
    EXPECT_FALSE(UIManager::IsUIOpen());
    EXPECT_EQ(sent("Tutorial:2:Step:1:Complete"), 1);

    ASSERT_TRUE(app::DragSlotTo(a, 0, "Door").ok());
    EXPECT_EQ(sent("Tutorial:2:Step:3:Complete"), 1);
    EXPECT_EQ(sent("Tutorial:2:Complete"), 1);
    EXPECT_FALSE(InputManager::Instance().IsInteractionAllowed) << "the cutscene runs";
    h.Wait(3.5);
    EXPECT_TRUE(UIManager::Instance().SuccessPanel->activeSelf());
    EXPECT_EQ(engine::Engine::Current().prefs().GetInt("Tutorial2Completed", 0), 1);
    EXPECT_EQ(sent("Gameplay:Level:2:Completed"), 1);
}

TEST_F(PlayThrough, WithTheSettingsPanelOpenATapOnTheStageDoesNothing) {
    Boot(0, /*tutorial1Done=*/true, /*tutorial2Done=*/true);
    app::Automation& a = h.automation();
    ASSERT_TRUE(h.Click("settingBtn").ok());
    h.Wait(0.5);
    ASSERT_TRUE(UIManager::IsUIOpen());
    ASSERT_TRUE(app::TapObject(a, "Bench").ok());
    h.Wait(0.5);
    EXPECT_TRUE(InputManager::Instance().IsInteractionAllowed) << "no cutscene started";
    ASSERT_TRUE(h.Click("settingsCrossBtn").ok());
    h.Wait(0.7);
    ASSERT_FALSE(UIManager::IsUIOpen());
    ASSERT_TRUE(app::TapObject(a, "Bench").ok());
    EXPECT_FALSE(InputManager::Instance().IsInteractionAllowed) << "the bench's cutscene plays";
}

TEST_F(PlayThrough, TheLevelListReplaysTheFirstLevel) {
    Boot(1, true, true);
    ASSERT_TRUE(h.Click("levelsBtn").ok());
    h.Wait(1.5);
    ASSERT_TRUE(h.Click("levelBtn1").ok());
    h.Wait(0.5);
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 0);
    EXPECT_EQ(LevelManager::Instance()->_levelTemplate->path(), "Levels/0");
}

}  // namespace

namespace {

// The same path through the script verbs a person or a bot uses.
TEST(PlayThroughScript, TapEnterAndDragVerbsPlayTheSecondLevel) {
    support::Harness h;
    h.engine().prefs().SetInt("Is_gdpr_consent_Set", 1);
    h.engine().prefs().SetInt("levelIndex", 1);
    h.engine().prefs().SetInt("Tutorial1Completed", 1);
    h.engine().prefs().SetInt("Tutorial2Completed", 1);
    ASSERT_TRUE(h.LoadScene(0));
    auto run = h.RunScript(
        "wait 6\n"
        "network off\n"
        "tap Bag\n"
        "wait 1.8\n"
        "click newItemCloseBtn\n"
        "wait 0.8\n"
        "enter 0\n"
        "drag 0 Door\n"
        "wait 3.5\n");
    ASSERT_EQ(run.ending, app::ScriptResult::Ending::Completed) << run.error;
    EXPECT_TRUE(UIManager::Instance().SuccessPanel->activeSelf());
    EXPECT_EQ(engine::Application::internetReachability(), engine::NetworkReachability::NotReachable);
}

TEST(PlayThroughScript, ATapOnAnObjectWithoutAColliderStopsTheScriptWithItsLine) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    auto run = h.RunScript("frames 1\ntap Environment\n", "play.txt");
    ASSERT_EQ(run.ending, app::ScriptResult::Ending::Failed);
    EXPECT_NE(run.error.find("play.txt:2"), std::string::npos) << run.error;
    EXPECT_NE(run.error.find("no collider"), std::string::npos) << run.error;
}

}  // namespace
