// The level lifecycle on the real gameplay scene: building levels, their end, progress and moves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/GameManager.h"
#include "core/UserPrefs.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/References.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/Template.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameComposer.h"
#include "platform/render/ScreenNotice.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/ui/Text.h"
#include "support/AssetsCopy.h"
#include "support/Harness.h"
#include "support/SourceTree.h"
#include "ui/UIManager.h"

namespace {

using engine::GameObject;

// Fixture for the tests that need one scene. GoogleTest builds a new fixture object per test, so
// prefs, recorded events and the loaded scene start over with `h`. The table-driven tests use
// plain TEST and make a Harness inside the loop for the same reason: a row must not see the
// progress or events of the row before it.
class LevelFlow : public ::testing::Test {
protected:
    // Boots the gameplay scene directly with `levelIndex` stored, and starts level `num`.
    void Start(int num, int levelIndex = 0) {
        // Stored progress and the level played are separate inputs: Start(3, 3) plays the frontier
        // level, Start(1) plays level 1 while progress is still 0. The pref is written before the
        // scene loads so that the scene comes up with it.
        h.engine().prefs().SetInt("levelIndex", levelIndex);
        ASSERT_TRUE(h.LoadScene(1));
        LevelManager::Instance()->StartLevel(num);
        h.Frames(1);
    }
    std::string Stage() { return UIManager::Instance().stageCount->text; }
    // The asset the level was really built from, which differs from its number once numbers wrap:
    // level 12 of twelve is built from "Levels/0".
    std::string BuiltFrom() { return LevelManager::Instance()->_levelTemplate->path(); }
    bool Sent(const std::string& id) {
        auto ids = h.DesignEvents();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    support::Harness h;
};

TEST(LevelFlowCases, NumbersPastTheLastDescriptionWrapWhileTheShownNumberKeepsGrowing) {
    // The asset follows num modulo the level count, while the stage text and event use num + 1.
    // With three levels, 7 gives 7 % 3 = 1, so "Levels/1", yet it is shown and reported as 8.
    struct Case {
        int num;
        const char* asset;
        const char* stage;
        const char* started;
    } cases[] = {
        {0, "Levels/0", "Stage 1", "Gameplay:Level:1:Started"},
        {2, "Levels/2", "Stage 3", "Gameplay:Level:3:Started"},
        {3, "Levels/0", "Stage 4", "Gameplay:Level:4:Started"},  // counted as three levels below
        {7, "Levels/1", "Stage 8", "Gameplay:Level:8:Started"},
    };
    for (const Case& c : cases) {
        support::Harness fresh;
        fresh.LoadScene(1);
        // Lowered after the scene is loaded, because the game data is reached through its
        // GameManager, and before StartLevel, which needs the count to wrap. With the shipped
        // count of twelve, 3 and 7 would not wrap at all.
        GameManager::Instance().gameData->totalLevels = 3;
        LevelManager::Instance()->StartLevel(c.num);
        fresh.Frames(1);
        SCOPED_TRACE(c.num);
        EXPECT_EQ(LevelManager::Instance()->_levelTemplate->path(), c.asset);
        EXPECT_EQ(UIManager::Instance().stageCount->text, c.stage);
        auto ids = fresh.DesignEvents();
        EXPECT_NE(std::find(ids.begin(), ids.end(), c.started), ids.end());
        EXPECT_TRUE(fresh.Errors().empty()) << fresh.Errors().front();
    }
}

// Without its level the stage is empty: the screen says why instead of staying blank.
TEST(LevelFlowCases, ALevelThatCannotBeBuiltIsSaidOnTheScreenUntilOneIsBuilt) {
    const std::filesystem::path assets = support::AssetsCopy("level-not-built");
    // The array and the object are never closed, so the file exists but does not parse. The
    // temporary stream is closed at the end of this statement, so the text is on disk before the
    // harness reads it.
    std::ofstream(assets / "Levels" / "1.json") << R"({"objects": [)";
    support::Harness::Options options;
    options.assetsDir = assets;
    options.beforeServices = [](engine::Engine& e) { engine::InstallScreenNotice(e); };
    support::Harness h(options);
    ASSERT_TRUE(h.LoadScene(1));
    // Composes a frame and keeps only its text commands, so the test judges what would be drawn
    // and not just the notice's own state.
    const auto texts = [&h] {
        std::vector<std::string> out;
        for (const engine::DrawCommand& command : engine::ComposeFrame(h.engine()).commands)
            if (const auto* text = std::get_if<engine::DrawText>(&command)) out.push_back(text->text);
        return out;
    };
    // Matches a fragment, as the message may stand inside a longer text. A new frame is composed
    // per call, so the same helper serves before and after the second StartLevel.
    const auto shows = [&](const std::string& fragment) {
        for (const std::string& text : texts())
            if (text.find(fragment) != std::string::npos) return true;
        return false;
    };

    LevelManager::Instance()->StartLevel(1);
    h.Frames(1);
    // Must be an ASSERT: the next check calls back() on this list, which is undefined when it is
    // empty.
    ASSERT_FALSE(h.Errors().empty());
    EXPECT_NE(h.Errors().back().find("level 1 cannot be built: assets/Levels/1.json"), std::string::npos)
        << h.Errors().back();
    EXPECT_TRUE(shows("This level could not be loaded."));
    EXPECT_TRUE(shows("level 1 cannot be built: assets/Levels/1.json"));

    // Only Levels/1 was damaged in the copy, so level 0 still builds, and building it has to take
    // the notice down in the same scene.
    LevelManager::Instance()->StartLevel(0);
    h.Frames(1);
    EXPECT_FALSE(h.engine().GetSystem<engine::ScreenNotice>()->shown());
    EXPECT_FALSE(shows("This level could not be loaded."));
}

TEST(LevelFlowCases, CompletingRaisesProgressOnlyOnTheFrontierLevel) {
    // Progress rises by one only when the level played equals the stored index: 3 on 3 gives 4,
    // while 3 on 9 is a replay behind the frontier and stays 9.
    struct Case {
        int level, stored, after;
    } cases[] = {{3, 3, 4}, {3, 9, 9}, {0, 0, 1}};
    for (const Case& c : cases) {
        support::Harness fresh;
        fresh.engine().prefs().SetInt("levelIndex", c.stored);
        fresh.LoadScene(1);
        LevelManager::Instance()->StartLevel(c.level);
        fresh.Frames(1);
        // Ends the level through the level's own signal, where the other tests call LevelManager
        // directly, so the path from Level to the manager is covered too.
        LevelManager::Instance()->currentLevel->OnLevelCompleteSignal();
        SCOPED_TRACE(c.level);
        EXPECT_EQ(UserPrefs::Instance().LevelIndex(), c.after);
        EXPECT_TRUE(UIManager::Instance().SuccessPanel->activeSelf());
        // Progress is in the engine's store at once, so the next autosave keeps it.
        EXPECT_EQ(fresh.engine().prefs().GetInt("levelIndex", -1), c.after);
    }
}

TEST_F(LevelFlow, ReplayingASolvedLevelAndCompletingItAgainLeavesProgress) {
    Start(3, 3);
    LevelManager::Instance()->LevelComplete();
    ASSERT_EQ(UserPrefs::Instance().LevelIndex(), 4);
    ASSERT_TRUE(h.Click("successReplay").ok());
    // The reload happens at the end of a frame, so the second frame runs in the new scene.
    // Instance() is asked for again afterwards instead of keeping a pointer across the reload.
    h.Frames(2);
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 3);
    LevelManager::Instance()->LevelComplete();
    // The first completion moved the frontier from 3 to 4, so level 3 now lies behind it and
    // completing it again must not count.
    EXPECT_EQ(UserPrefs::Instance().LevelIndex(), 4);
}

// Pins the order across both kinds of event. At the start the design event comes before the
// progression event; at an end the progression event comes first. Level 1 is reported as 2 in
// both.
TEST_F(LevelFlow, CompleteAndFailReportProgressionAroundTheirDesignEvents) {
    Start(1);
    LevelManager::Instance()->LevelComplete();
    LevelManager::Instance()->LevelFail();
    auto* recorder = h.engine().GetSystem<engine::AnalyticsRecorder>();
    std::vector<std::string> seen;
    for (const auto& line : recorder->lines()) {
        // Only the gameplay design events are kept, so events from other parts of the game, such
        // as ad placements, cannot disturb the exact comparison below.
        if (line.value("kind", "") == "design" && line["id"].get<std::string>().starts_with("Gameplay:"))
            seen.push_back(line["id"]);
        if (line.value("kind", "") == "progression")
            seen.push_back(line["status"].get<std::string>() + " " + line["parts"][0].get<std::string>() + " " +
                           line["parts"][1].get<std::string>());
    }
    std::vector<std::string> expected = {"Gameplay:Level:2:Started",   "Start Level 2", "Complete Level 2",
                                         "Gameplay:Level:2:Completed", "Fail Level 2",  "Gameplay:Level:2:Failed"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(UIManager::Instance().FailPanel->activeSelf());
    // Level 1 was played with 0 stored, so the completion before the failure must not have raised
    // progress either.
    EXPECT_EQ(UserPrefs::Instance().LevelIndex(), 0) << "failing changes nothing";
}

TEST(LevelFlowCases, MovesReloadTheSceneWithTheRightLevel) {
    // The replay row tells the two numbers apart: solving level 2 raises progress to 3, but the
    // reload must build 2 again. A reload that simply followed the stored index would pass the
    // "next" rows and fail this one.
    struct Case {
        const char* name;
        int level;
        int stored;
        const char* button;  // clicked after the level ended
        bool solved;
        int loaded;             // level built after the reload
        int progress;           // LevelIndex afterwards
        const char* placement;  // the interstitial placement asked for, or null when none
    } cases[] = {
        {"next after the first level", 0, 0, "successNext", true, 1, 1, nullptr},
        {"next after a later level", 1, 1, "successNext", true, 2, 2, "AdMob:iAd:Placement:NextLevel"},
        {"replay", 2, 2, "successReplay", true, 2, 3, "AdMob:iAd:Placement:Replay"},
        {"retry", 2, 2, "failRetry", false, 2, 2, "AdMob:iAd:Placement:Retry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support::Harness fresh;
        fresh.engine().prefs().SetInt("levelIndex", c.stored);
        // Past the tutorials, whose cards would cover the panel of a level ended this early.
        fresh.engine().prefs().SetInt("Tutorial1Completed", 1);
        fresh.engine().prefs().SetInt("Tutorial2Completed", 1);
        fresh.LoadScene(1);
        LevelManager::Instance()->StartLevel(c.level);
        fresh.Frames(1);
        if (c.solved)
            LevelManager::Instance()->LevelComplete();
        else
            LevelManager::Instance()->LevelFail();
        const engine::Status clicked = fresh.Click(c.button);
        ASSERT_TRUE(clicked.ok()) << clicked.error();
        // With no ad network the gate calls back at once; the reload happens at the frame's end.
        fresh.Frames(2);
        EXPECT_EQ(LevelManager::CurrentLevelNum.get(), c.loaded);
        EXPECT_EQ(UserPrefs::Instance().LevelIndex(), c.progress);
        EXPECT_FALSE(UIManager::Instance().SuccessPanel->activeSelf()) << "a fresh scene";
        auto ids = fresh.DesignEvents();
        // Looks for the placement prefix, not one exact id, so the row with a null placement fails
        // if an interstitial is asked for under whatever name.
        bool asked = std::any_of(ids.begin(), ids.end(),
                                 [](const std::string& id) { return id.starts_with("AdMob:iAd:Placement:"); });
        if (c.placement)
            EXPECT_NE(std::find(ids.begin(), ids.end(), c.placement), ids.end());
        else
            EXPECT_FALSE(asked) << "no advertisement after the first level";
    }
}

TEST(LevelFlowCases, PastTheLastStageTheEndingCardOffersTheFirstAgainAndProgressStays) {
    support::Harness h;
    h.engine().prefs().SetInt("levelIndex", 11);
    ASSERT_TRUE(h.LoadScene(1));
    const int last = GameManager::Instance().gameData->totalLevels - 1;
    // Fixes the numbers used below: twelve stages run from 0 to 11, so the next move leads to 12,
    // reported as level 13. Adding a stage to the game data means updating this test.
    ASSERT_EQ(last, 11);
    LevelManager::Instance()->StartLevel(last);
    h.Frames(1);
    EXPECT_FALSE(UIManager::Instance().endingCard->gameObject().activeSelf()) << "the last stage is a stage";
    LevelManager::Instance()->LevelComplete();
    ASSERT_TRUE(h.Click("successNext").ok());
    h.Frames(2);

    // The move past the last stage is today's: the same number, progress and events.
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 12);
    EXPECT_EQ(UserPrefs::Instance().LevelIndex(), 12);
    auto ids = h.DesignEvents();
    EXPECT_NE(std::find(ids.begin(), ids.end(), "AdMob:iAd:Placement:NextLevel"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "Gameplay:Level:13:Started"), ids.end());
    // But it is not passed off as a new stage.
    EXPECT_TRUE(UIManager::Instance().endingCard->gameObject().activeInHierarchy());

    ASSERT_TRUE(h.Click("endingPlayAgainBtn").ok());
    h.Frames(2);
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 0);
    EXPECT_EQ(UIManager::Instance().stageCount->text, "Stage 1");
    // Playing again starts level 0 without writing the stored index back, so current level and
    // progress differ here on purpose.
    EXPECT_EQ(UserPrefs::Instance().LevelIndex(), 12) << "every stage stays solved";
    EXPECT_FALSE(UIManager::Instance().endingCard->gameObject().activeSelf());
    EXPECT_TRUE(h.Errors().empty()) << h.Errors().front();
}

TEST_F(LevelFlow, AStartPastTheLastStageShowsTheEndingCardOverIt) {
    Start(12, 12);  // the next launch after the last stage was solved
    EXPECT_TRUE(UIManager::Instance().endingCard->gameObject().activeInHierarchy());
    // The stage behind the card is still built, by the usual wrap: 12 % 12 = 0.
    EXPECT_EQ(BuiltFrom(), "Levels/0");
}

TEST(LevelFlowCases, SkippingWaitsForTheRewardAndThenAdvances) {
    // A skipped level counts like a solved one: skipping 3 with 3 stored gives 4, and with 9
    // stored progress stays 9 although the game moves on to level 4.
    struct Case {
        int stored, after;
    } cases[] = {{3, 4}, {9, 9}};
    for (const Case& c : cases) {
        support::Harness fresh;
        fresh.engine().prefs().SetInt("levelIndex", c.stored);
        fresh.LoadScene(1);
        LevelManager::Instance()->StartLevel(3);
        fresh.Frames(1);
        LevelManager::Instance()->LevelFail();
        ASSERT_TRUE(fresh.Click("failSkip").ok());
        fresh.Frames(2);
        EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 3) << "nothing moves until the reward is granted";
        EXPECT_TRUE(UIManager::Instance().FailPanel->activeSelf());
        // The test grants the reward itself by calling the claim handler, since the click alone
        // leaves the game on the fail panel. The handler moves to the next level and sends the
        // claim event with the shown number, 3 + 1 = 4.
        LevelManager::Instance()->OnrAdClaimSkipLevel();
        fresh.Frames(2);
        EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 4);
        EXPECT_EQ(UserPrefs::Instance().LevelIndex(), c.after);
        auto ids = fresh.DesignEvents();
        EXPECT_NE(std::find(ids.begin(), ids.end(), "Gameplay:Level:4:Skip:Claim"), ids.end());
    }
}

TEST_F(LevelFlow, EnvironmentPiecesReplaceWhatWasUnderTheParentAndRegisterTheirObjects) {
    Start(2);  // corridor and bathroom
    GameObject* parent = References::Instance().environmentParent.Get();
    ASSERT_EQ(parent->transform().childCount(), 2);
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name(), "Corridor");
    EXPECT_EQ(parent->transform().GetChild(1)->gameObject().name(), "Bathroom");
    // Objects are registered under the piece's name, an underscore and their own name; the object
    // itself keeps the plain name. The lookup is case-sensitive, as the lower-case key below finds
    // nothing.
    GameObject* door = References::Instance().GetReference("Corridor_MidDoor");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->name(), "MidDoor");
    EXPECT_EQ(References::Instance().GetReference("corridor_middoor"), nullptr);

    // The next level built in the same scene takes the old pieces away.
    LevelManager::Instance()->currentLevel->environments.clear();
    // Kept only to compare addresses. The old level may be gone after StartLevel, so this pointer
    // must not be dereferenced.
    Level* before = LevelManager::Instance()->currentLevel.Get();
    LevelManager::Instance()->StartLevel(0);
    h.Frames(1);
    EXPECT_NE(LevelManager::Instance()->currentLevel.Get(), before);
    ASSERT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name(), "School");
}

TEST(LevelFlowData, ALevelWithNoEnvironmentsBuildsNoPiecesAfterClearingTheParent) {
    // A copy of the assets whose Levels/1 lists no environment pieces.
    std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("pella-assets-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; the recursive copy below
    // does not overwrite and would throw on files already there.
    std::filesystem::remove_all(assets);
    std::filesystem::copy(support::SourcePath("assets"), assets, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(assets / "Levels/1.json");
        engine::Json level = engine::Json::parse(in);
        level["objects"][0]["components"][0]["fields"]["environments"] = engine::Json::array();
        std::ofstream(assets / "Levels/1.json") << level.dump();
    }
    {
        // The harness lives in its own scope so that it is destroyed before the folder it was
        // given is removed.
        support::Harness h({.assetsDir = assets});
        ASSERT_TRUE(h.LoadScene(1));
        // Level 2 goes first to put two pieces under the parent. Without them a count of zero
        // would also hold if nothing were ever cleared.
        LevelManager::Instance()->StartLevel(2);
        h.Frames(1);
        GameObject* parent = References::Instance().environmentParent.Get();
        ASSERT_EQ(parent->transform().childCount(), 2);
        LevelManager::Instance()->StartLevel(1);
        h.Frames(1);
        EXPECT_EQ(parent->transform().childCount(), 0);
        EXPECT_TRUE(h.Errors().empty());
    }
    std::filesystem::remove_all(assets);
}

}  // namespace
