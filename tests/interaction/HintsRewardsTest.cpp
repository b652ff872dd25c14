// Hints behind a rewarded advertisement, and the routing of earned rewards, on the real scene.
// With no ad network the gate grants nothing, so the tests grant rewards the way a watched ad
// does: the ads manager hands them out in its next per-frame pass.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "interaction/RewardsManager.h"
#include "level/Level.h"
#include "ui/HudFixture.h"

namespace {

using hudtest::GameplayScene;

// The kind is written to the gate before the callback runs, because the callback itself carries
// just a success flag. The single frame afterwards lets the manager's pass run, so listeners have
// already heard the reward when this returns.
void Grant(GameplayScene& s, RewardsType reward) {
    AdsManager::Gate().rewardType = reward;
    AdsManager::RewardedCallback(true);
    s.h.Frames(1);
}

// The rows shown, as their texts.
std::vector<std::string> ShownHints(UIManager& ui) {
    // A row is judged by the active flag of the text's parent, so a text under a hidden row is
    // left out whatever it holds. The flag is the row's own, which means closing the panel around
    // it does not change the result. The order is that of hintsText.
    std::vector<std::string> out;
    for (const auto& text : ui.HintsUI().hintsText)
        if (text->gameObject().parent()->activeSelf()) out.push_back(text->text);
    return out;
}

// Follows one reveal from the click to the claim. Level index 0 appears in the event names as
// Level:1, since they count from one.
TEST(Hints, RevealAsksForTheAdAndTheRewardShowsTheLevelsHints) {
    GameplayScene s({.level = 0});
    UIManager& ui = s.ui();
    ASSERT_TRUE(s.h.Click("hintsBtn").ok());
    s.h.Wait(0.4);
    // Marked after the panel is open, so that the events compared below start with the click on
    // the reveal button.
    std::size_t mark = s.h.DesignEvents().size();
    EXPECT_EQ(s.ClickAndCountSounds("revealHintsBtn"), 1);
    auto asked = s.EventsSince(mark);
    // Further events may follow the three that matter, hence the lower bound. It has to be an
    // ASSERT, as begin() + 3 below needs at least three entries.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(asked.begin(), asked.begin() + 3),
        (std::vector<std::string>{"HUD:RevealHint:Click", "Gameplay:Level:1:Hint:Click", "AdMob:rAd:Placement:Hint"}));
    // Several per-frame passes go by here, so a reward wrongly queued by the click would have been
    // handed out before the checks.
    s.h.Frames(5);
    EXPECT_TRUE(ShownHints(ui).empty()) << "no network, no reward, nothing revealed";
    EXPECT_TRUE(s.Shown(ui.HintsUI().revealHintsBtn));

    // A fresh mark lets the claim be compared as a whole list: a missing, extra or reordered event
    // fails the test.
    mark = s.h.DesignEvents().size();
    Grant(s, RewardsType::RevealHint);
    EXPECT_EQ(s.EventsSince(mark), (std::vector<std::string>{"Reward:rAD:RevealHint", "HUD:RevealHint:Claim",
                                                             "Gameplay:Level:1:Hint:Claim"}));
    EXPECT_FALSE(s.Shown(ui.HintsUI().revealHintsBtn));
    EXPECT_EQ(ShownHints(ui), LevelManager::Instance()->currentLevel->hints);
    // This level has two hints for three rows, so both outcomes are covered: two rows filled and
    // one left hidden.
    ASSERT_EQ(ui.HintsUI().hintsText.size(), 3u);
    EXPECT_EQ(ShownHints(ui).size(), 2u) << "the third row stays hidden";

    // Closed and opened again, the hints stay revealed.
    ASSERT_TRUE(s.h.Click("hintsCrossBtn").ok());
    s.h.Wait(0.6);
    ASSERT_TRUE(s.h.Click("hintsBtn").ok());
    EXPECT_EQ(ShownHints(ui).size(), 2u);
    EXPECT_FALSE(s.Shown(ui.HintsUI().revealHintsBtn));
}

// The reward is granted without opening the panel first, so the rows must be filled by the reward
// itself and not by the opening. An empty hint list still hides the reveal button.
TEST(Hints, AsManyRowsAsHintsUpToTheRowsThereAre) {
    struct Case {
        std::vector<std::string> hints;
        std::size_t shown;
    } cases[] = {
        {{}, 0}, {{"a", "b", "c"}, 3}, {{"a", "b", "c", "d"}, 3},  // more hints than rows: the surplus is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hints.size());
        // Each case needs its own scene, because a grant hides the reveal button and the next case
        // would find it hidden already.
        GameplayScene s;
        LevelManager::Instance()->currentLevel->hints = c.hints;
        Grant(s, RewardsType::RevealHint);
        EXPECT_FALSE(s.Shown(s.ui().HintsUI().revealHintsBtn));
        auto shown = ShownHints(s.ui());
        EXPECT_EQ(shown.size(), c.shown);
        // The comparison runs over the rows shown. With four hints and three rows it matches a, b
        // and c and does not look at d.
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), c.hints.begin()));
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(s.h.Errors().empty()) << s.h.Errors().front();
    }
}

// SkipLevel moves the level from 2 to 3 and reloads the scene. The other kinds must leave the
// level, the scene and the hints as they were.
TEST(Rewards, SkipLevelGoesToTheLevelManagerAndOtherKindsChangeNothing) {
    struct Case {
        RewardsType reward;
        int levelAfter;
        const char* claim;  // the one design event expected, or null
    } cases[] = {
        {RewardsType::SkipLevel, 3, "Gameplay:Level:3:Skip:Claim"},
        {RewardsType::Nextlevel, 2, nullptr},
        {RewardsType::Replaylevel, 2, nullptr},
        {RewardsType::None, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.reward));
        GameplayScene s({.level = 2, .levelIndex = 2});
        ASSERT_TRUE(s.h.Click("hintsBtn").ok());
        // The reference reads false once its object is destroyed. It is taken before the grant
        // because s.ui() gives the manager of the moment, which after a reload is a different one.
        engine::Ref<UIManager> before(&s.ui());
        std::size_t mark = s.h.DesignEvents().size();
        Grant(s, c.reward);
        // Extra frames beyond the one in Grant leave time for a reload to finish before the level
        // and the manager are looked at.
        s.h.Frames(2);
        EXPECT_EQ(LevelManager::CurrentLevelNum.get(), c.levelAfter);
        auto sent = s.EventsSince(mark);
        EXPECT_FALSE(s.Sent("HUD:RevealHint:Claim"));
        if (c.claim) {
            EXPECT_FALSE(before) << "the scene was reloaded";
            // A search, not an exact comparison, since the reloaded scene may send events of its
            // own.
            EXPECT_NE(std::find(sent.begin(), sent.end(), c.claim), sent.end());
        } else {
            EXPECT_TRUE(before) << "no reload";
            // Only the ads manager's own record of the grant; a None reward is not handed out.
            std::vector<std::string> granted;
            if (c.reward != RewardsType::None)
                granted.push_back(std::string("Reward:rAD:") + engine::EnumName(c.reward));
            EXPECT_EQ(sent, granted);
            EXPECT_TRUE(ShownHints(s.ui()).empty());
        }
    }
}

// The manager listens only while its object is active. An empty listener list after switching it
// off shows that it has left the list and that nobody else was on it. The first grant therefore
// changes nothing, and once the object is active again the second one reveals the hints.
TEST(Rewards, AnInactiveRewardsManagerHearsNothing) {
    GameplayScene s;
    RewardsManager::Instance().gameObject().SetActive(false);
    EXPECT_TRUE(AdsManager::rewardUser().Empty());
    Grant(s, RewardsType::RevealHint);
    EXPECT_TRUE(s.Shown(s.ui().HintsUI().revealHintsBtn));
    RewardsManager::Instance().gameObject().SetActive(true);
    Grant(s, RewardsType::RevealHint);
    EXPECT_FALSE(s.Shown(s.ui().HintsUI().revealHintsBtn));
}

}  // namespace
