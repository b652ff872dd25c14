// The level list on the real scene: one button per level description, its looks against the
// stored progress, its taps and the slide-in timing that carries over between builds.
#include <gtest/gtest.h>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "level/LevelButton.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"
#include "ui/HudFixture.h"

namespace {

using engine::GameObject;
using hudtest::GameplayScene;

// Boots the scene with `totalLevels` level descriptions counted and opens the level list.
struct LevelList {
    LevelList(int levelIndex, int totalLevels) : s({.levelIndex = levelIndex}) {
        GameManager::Instance().gameData->totalLevels = totalLevels;
        EXPECT_TRUE(s.h.Click("levelsBtn").ok());
    }
    LevelButton* Button(int num) {
        GameObject* go = s.Find("levelBtn" + std::to_string(num));
        return go ? go->GetComponent<LevelButton>() : nullptr;
    }
    // The level built after tapping button `num`, or -1 when the tap did not reload the scene.
    int LevelAfterTap(int num) {
        // The buttons slide in one after another, the twentieth after almost four seconds; a
        // finger taps one once it is there.
        s.h.Wait(5);
        engine::Ref<UIManager> before(&s.ui());
        const engine::Status clicked = s.h.Click("levelBtn" + std::to_string(num));
        EXPECT_TRUE(clicked.ok()) << clicked.error();
        s.h.Frames(2);
        return before ? -1 : LevelManager::CurrentLevelNum.get();
    }
    GameplayScene s;
};

// Turns the active marker into one letter. The sum catches a button with two markers or none,
// which the letter alone would hide, since it takes the first match and falls back to 'L'.
char Look(const LevelButton& b) {
    bool completed = b.Completed->activeSelf(), current = b.Current->activeSelf(), locked = b.Locked->activeSelf();
    EXPECT_EQ(completed + current + locked, 1);
    return completed ? 'C' : current ? '*' : 'L';
}

TEST(LevelList, LooksFollowTheStoredProgress) {
    struct Case {
        // The character at position levelIndex, counted from 0, is the current level: with 5 of 20
        // that is five C, one star and fourteen L. An index at or past the total leaves no star at
        // all.
        int levelIndex, totalLevels;
        std::string looks;
    } cases[] = {
        {5, 20, "CCCCC*LLLLLLLLLLLLLL"},
        {0, 3, "*LL"},
        {3, 3, "CCC"},  // past the last description
        {5, 3, "CCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looks);
        LevelList list(c.levelIndex, c.totalLevels);
        std::string looks;
        for (int num = 1; num <= c.totalLevels; ++num) {
            LevelButton* b = list.Button(num);
            ASSERT_NE(b, nullptr) << num;
            EXPECT_EQ(b->levelCount->text, std::to_string(num));
            EXPECT_EQ(b->levelNum, num - 1);
            looks += Look(*b);
        }
        EXPECT_EQ(looks, c.looks);
        // The lookup by name rules out one button too many, and the child count below also catches
        // extra children under other names.
        EXPECT_EQ(list.Button(c.totalLevels + 1), nullptr);
        EXPECT_EQ(list.s.ui().LevelsPanel->transform().Find("levelsWindow/levelParent")->childCount(), c.totalLevels);
    }
}

TEST(LevelList, TapsReloadReachedLevelsAndIgnoreLockedOnes) {
    struct Case {
        int levelIndex, totalLevels, tap, loaded;
    } cases[] = {
        // Twenty buttons overflow the window, whose mask keeps the last ones out of reach: the
        // locked ones tapped are inside it.
        {5, 20, 1, 0}, {5, 20, 6, 5}, {5, 20, 7, -1}, {5, 20, 12, -1}, {5, 3, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tap " + std::to_string(c.tap) + " of " + std::to_string(c.totalLevels));
        LevelList list(c.levelIndex, c.totalLevels);
        std::size_t mark = list.s.h.DesignEvents().size();
        int loaded = list.LevelAfterTap(c.tap);
        EXPECT_EQ(loaded, c.loaded);
        if (loaded < 0) {
            EXPECT_EQ(UIManager::uiOpenCount.get(), 1) << "nothing happened";
            EXPECT_TRUE(list.s.EventsSince(mark).empty());
        }
    }
}

// The levels the game ships with: every button lies inside the list's window, clear of its back
// button, and the last one starts the last level.
TEST(LevelList, TheShippedLevelsAllFitTheWindowAndTheLastOneStarts) {
    GameplayScene s({.levelIndex = 99});  // every level reached
    const int total = GameManager::Instance().gameData->totalLevels;
    ASSERT_TRUE(s.h.Click("levelsBtn").ok());
    s.h.Wait(1);
    auto rectOf = [&](std::string_view name) {
        GameObject* go = s.Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->GetComponent<engine::RectTransform>()->canvasRect() : engine::Rect{};
    };
    const engine::Rect window = rectOf("levelsWindow");
    const engine::Rect back = rectOf("levelsBackBtn");
    for (int num = 1; num <= total; ++num) {
        SCOPED_TRACE(num);
        const engine::Rect r = rectOf("levelBtn" + std::to_string(num));
        EXPECT_TRUE(window.Contains(r.min()) && window.Contains(r.max())) << "outside the window";
        EXPECT_TRUE(r.y >= back.y + back.height || r.y + r.height <= back.y || r.x >= back.x + back.width ||
                    r.x + r.width <= back.x)
            << "over the back button";
    }
    engine::Ref<UIManager> before(&s.ui());
    ASSERT_TRUE(s.h.Click("levelBtn" + std::to_string(total)).ok());
    s.h.Frames(2);
    EXPECT_FALSE(before) << "the scene was reloaded";
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), total - 1);
}

TEST(LevelList, ButtonsSlideInTogetherAfterHalfASecondOneAfterAnother) {
    LevelList list(1, 3);
    auto x = [&](int num) { return list.Button(num)->firstChild->transform().localPosition().x; };
    // Despite the field's name these act as slide durations, each 0.15 s longer than the one
    // before. All buttons first wait the same 0.5 s, so they arrive at 1.25, 1.40 and 1.55 s.
    const float delays[] = {0.75f, 0.90f, 1.05f};
    for (int num = 1; num <= 3; ++num) {
        EXPECT_FLOAT_EQ(list.Button(num)->myDelay, delays[num - 1]);
        EXPECT_FLOAT_EQ(x(num), LevelButton::kSlideStartX);
    }
    list.s.h.Wait(0.45);
    EXPECT_FLOAT_EQ(x(1), LevelButton::kSlideStartX) << "still waiting";
    // Brings the total to 1.30 s: past the first arrival at 1.25 and short of the second at 1.40.
    // The next wait ends at 1.70, after the third at 1.55.
    list.s.h.Wait(0.5 + 0.75 - 0.45 + 0.05);
    EXPECT_FLOAT_EQ(x(1), 0);
    EXPECT_GT(x(2), 0) << "the next one arrives later";
    list.s.h.Wait(0.4);
    EXPECT_FLOAT_EQ(x(3), 0);

    // Closed and opened again: they slide in again with their own durations and still work.
    ASSERT_TRUE(list.s.h.Click("levelsBackBtn").ok());
    list.s.h.Wait(0.6);
    ASSERT_TRUE(list.s.h.Click("levelsBtn").ok());
    list.s.h.Frames(1);
    EXPECT_FLOAT_EQ(x(1), LevelButton::kSlideStartX);
    // Reopening in the same scene must keep the duration; had it moved on by three steps, this
    // would be 1.20.
    EXPECT_FLOAT_EQ(list.Button(1)->myDelay, 0.75f);
    list.s.h.Wait(2);
    EXPECT_FLOAT_EQ(x(3), 0);
    EXPECT_EQ(list.LevelAfterTap(2), 1);
}

TEST(LevelList, ASecondBuildInTheSameRunContinuesTheSlideDurations) {
    LevelList list(5, 20);
    // The twentieth button is 19 steps past the first: 0.75 + 2.85 = 3.60.
    EXPECT_FLOAT_EQ(list.Button(20)->myDelay, 0.75f + 19 * 0.15f);
    ASSERT_EQ(list.LevelAfterTap(2), 1);
    ASSERT_TRUE(list.s.h.Click("levelsBtn").ok());
    // The next build goes on one step after 3.60 instead of starting over at 0.75.
    EXPECT_NEAR(list.Button(1)->myDelay, 3.75f, 1e-4f);
    // The static holds the value for the next button to come. Two builds of 20 make 40 steps,
    // 6.75, so the replaced total is expected to outlast the reload too. The tolerance allows for
    // float rounding.
    EXPECT_NEAR(LevelButton::tweenDelay.get(), 0.75f + 40 * 0.15f, 1e-4f);
}

}  // namespace
