// Panning between a level's screens on the real gameplay scene: arrows, colliders, the interaction
// switch and the first tutorial's hooks.
#include <gtest/gtest.h>

#include <algorithm>

#include "interaction/InputManager.h"
#include "interaction/InventoryManager.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/References.h"
#include "level/ScreenManager.h"
#include "platform/engine/PrefStore.h"
#include "support/Harness.h"
#include "ui/TutorialManager.h"

namespace {

using engine::GameObject;

// Fixture that runs the real gameplay scene through the harness. Start must come first in a test,
// because the accessors below dereference the level manager's singleton and its current level,
// which exist only once a scene is loaded and a level started.
class Screens : public ::testing::Test {
protected:
    // The preferences are written before the scene loads, so anything that reads them during
    // startup already sees them. With tutorialsDone false the two flags are simply left unset. The
    // ASSERT leaves only this helper when it fails, not the calling test.
    void Start(int level, bool tutorialsDone = true, int levelIndex = 0) {
        if (tutorialsDone) {
            h.engine().prefs().SetInt("Tutorial1Completed", 1);
            h.engine().prefs().SetInt("Tutorial2Completed", 1);
        }
        h.engine().prefs().SetInt("levelIndex", levelIndex);
        ASSERT_TRUE(h.LoadScene(1));
        LevelManager::Instance()->StartLevel(level);
        h.Frames(2);  // the level and the screen manager start
    }
    ScreenManager& screens() { return ScreenManager::Instance(); }
    Level& level() { return *LevelManager::Instance()->currentLevel; }
    bool Left() { return screens().leftBtn->gameObject().activeSelf(); }
    bool Right() { return screens().rightBtn->gameObject().activeSelf(); }
    // Not the opposite of ColliderOff: a screen with a mix of enabled and disabled colliders makes
    // both return false, and a screen with no interactable items makes both return true.
    bool ColliderOn(int screen) {
        bool on = true;
        for (auto& c : level().items[static_cast<std::size_t>(screen)].screenInteractableItems) on = on && c->enabled();
        return on;
    }
    bool ColliderOff(int screen) {
        bool off = true;
        for (auto& c : level().items[static_cast<std::size_t>(screen)].screenInteractableItems)
            off = off && !c->enabled();
        return off;
    }
    // Waits slightly longer than one pan, so the checks that follow see the settled view and not
    // its last moving frame.
    void EndPan() { h.Wait(screens().panDuration + 0.05); }

    support::Harness h;
};

TEST_F(Screens, ALevelWithOneScreenKeepsBothArrowsHidden) {
    Start(1);
    EXPECT_FALSE(Left());
    EXPECT_FALSE(Right());
    // maxView is the index of the last screen, not the number of screens: 0 here, and 2 for the
    // three screens of the next test.
    EXPECT_EQ(screens().maxView, 0);
}

TEST_F(Screens, ThreeScreensShowTheArrowsAsThePansAllow) {
    Start(2);
    EXPECT_FALSE(Left());
    EXPECT_TRUE(Right());
    EXPECT_EQ(screens().maxView, 2);

    // The two arrows change at different moments. An arrow that becomes useful appears when the
    // pan ends, while one that leads nowhere from the target screen is hidden as soon as the pan
    // starts, so the test checks both before and after EndPan.
    ASSERT_TRUE(h.Click("rightBtn").ok());
    EXPECT_FALSE(Left()) << "the left arrow waits for the pan to end";
    EXPECT_TRUE(Right());
    EndPan();
    EXPECT_TRUE(Left());
    EXPECT_TRUE(Right());
    EXPECT_EQ(screens().currentView, 1);

    ASSERT_TRUE(h.Click("rightBtn").ok());
    EXPECT_FALSE(Right()) << "hidden as the pan to the last screen starts";
    EXPECT_TRUE(Left());
    EndPan();
    EXPECT_EQ(screens().currentView, 2);
    EXPECT_FALSE(Right());

    ASSERT_TRUE(h.Click("leftBtn").ok());
    EXPECT_FALSE(Right()) << "the right arrow waits for the pan to end";
    EndPan();
    EXPECT_TRUE(Right());
    ASSERT_TRUE(h.Click("leftBtn").ok());
    EXPECT_FALSE(Left()) << "hidden as the pan back to the first screen starts";
    EndPan();
    EXPECT_TRUE(Right());
    EXPECT_EQ(screens().currentView, 0);
}

TEST_F(Screens, APanMovesTheLevelsObjectsAndTheCameraTogetherAndSwitchesColliders) {
    Start(2);
    GameObject* vcam = &level().vCam->gameObject();
    // Both start positions are read before the click, since the checks after the pan are relative
    // to them.
    float before = vcam->transform().position().x;
    float backdrop = level().toMoveObjects.front()->position().x;
    ASSERT_TRUE(ColliderOn(0));
    ASSERT_TRUE(ColliderOff(1));

    ASSERT_TRUE(h.Click("rightBtn").ok());
    EXPECT_FALSE(InputManager::Instance().IsInteractionAllowed) << "no input while panning";
    // A few frames into the pan the old screen's colliders must still be on, which rules out a
    // switch at the click itself.
    h.Frames(3);
    EXPECT_TRUE(ColliderOn(0)) << "colliders switch when the pan ends";
    EndPan();
    // One screen to the right is a shift of 7.5 units towards negative x, for the virtual camera
    // and the level's objects alike.
    EXPECT_NEAR(vcam->transform().position().x, before - 7.5f, 1e-4);
    EXPECT_NEAR(level().toMoveObjects.front()->position().x, backdrop - 7.5f, 1e-4);
    EXPECT_TRUE(ColliderOff(0));
    EXPECT_TRUE(ColliderOn(1));
    EXPECT_TRUE(InputManager::Instance().IsInteractionAllowed);
    // The stage camera follows its virtual camera.
    EXPECT_NEAR(References::Instance().cameraBrain->transform().position().x, before - 7.5f, 1e-4);
}

TEST_F(Screens, ASecondTapDuringAPanOnlyClicks) {
    Start(2);
    ASSERT_TRUE(h.Click("rightBtn").ok());
    h.Frames(2);
    // The button is still active in mid-pan, so the click itself succeeds; the pan logic has to
    // ignore it. If it counted, the view would end at 2 and the camera at -15 instead of 1 and
    // -7.5.
    ASSERT_TRUE(h.Click("rightBtn").ok());
    EndPan();
    EXPECT_EQ(screens().currentView, 1);
    EXPECT_NEAR(level().vCam->transform().position().x, -7.5f, 1e-4);
}

TEST_F(Screens, OnTheFirstLevelThePanAdvancesThePendingTutorialOnceItSettlesAndHidesTheLeftArrowAgain) {
    Start(0, /*tutorialsDone=*/false, /*levelIndex=*/0);
    TutorialManager& tutorials = *TutorialManager::Instance();
    ASSERT_TRUE(tutorials.isTutorialRunning);
    ASSERT_TRUE(h.Click("tutorialNextBtn").ok());  // the scene's step 0 -> step 1
    // Fetches the overlay of a step of the first tutorial by its zero-based index, afresh at each
    // call.
    auto step = [&](int i) {
        return tutorials.tutorialData[0].tutorial[static_cast<std::size_t>(i)].stepOverlay.Get();
    };
    ASSERT_TRUE(step(1)->activeSelf());

    ASSERT_TRUE(h.Click("rightBtn").ok());
    // The old overlay goes at the click, but the next one appears only after the pan, so for a
    // while neither is shown.
    EXPECT_FALSE(step(1)->activeSelf());
    h.Frames(3);
    EXPECT_FALSE(step(2)->activeSelf()) << "the cut-out waits while the stage slides";
    EndPan();
    EXPECT_TRUE(step(2)->activeSelf()) << "and comes once the view has settled";
    EXPECT_EQ(screens().currentView, 1);
    EXPECT_FALSE(Left()) << "tutorial 1 pending and no progress stored";
    auto ids = h.DesignEvents();
    // Event ids count steps from one, while the overlays count from zero: leaving overlay 1 logs
    // step 2 as complete, and showing overlay 2 logs the start of step 3.
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Tutorial:1:Step:2:Complete"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Tutorial:1:Step:3:Start"), ids.end());
}

TEST_F(Screens, AHeldItemSignalGivesTheItemAndAllowsInteraction) {
    Start(2);
    // Interaction is turned off first, so the last check proves that the signal turned it back on.
    InputManager::Instance().DisableInteraction();
    level().AddNonInteractableItemSignal(2);
    EXPECT_EQ(InventoryManager::Instance().userNonInteractableInventory,
              std::vector<InventoryItemType>{InventoryItemType::Item2});
    EXPECT_TRUE(InputManager::Instance().IsInteractionAllowed);
}

}  // namespace
