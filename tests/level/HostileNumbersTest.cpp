// Numbers from the outside (the stored progress, script arguments, the game data file) at the ends
// of their types: refused or brought into range where they would meet arithmetic, never wrapped.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/GameData.h"
#include "core/UserPrefs.h"
#include "level/LevelManager.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Engine.h"
#include "support/Harness.h"

namespace {

// Substring search over log lines, so a test can name just the telling part of a message. It stops
// at the first match and gives false for an empty list.
bool AnyContains(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const std::string& line : lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

// INT_MAX has to come down to UserPrefs::kHighestLevel and INT_MIN has to come up to 0, each with
// a warning that names the range.
TEST(HostileNumbers, AStoredLevelAtTheTopOfItsTypeStartsTheHighestLevelWithAWarning) {
    for (int stored : {INT_MAX, INT_MIN}) {
        SCOPED_TRACE(stored);
        // A new harness for each value, so the warning logged for INT_MAX cannot satisfy the check
        // for INT_MIN.
        support::Harness h;
        h.engine().prefs().SetInt("Is_gdpr_consent_Set", 1);
        h.engine().prefs().SetInt("levelIndex", stored);
        ASSERT_TRUE(h.LoadScene(0));
        // Outlasts the splash; the gameplay scene must be the active one before the level number
        // means anything.
        h.Wait(5.2);
        ASSERT_EQ(h.ActiveScene(), 1);
        const int expected = stored < 0 ? 0 : UserPrefs::kHighestLevel;
        EXPECT_EQ(LevelManager::CurrentLevelNum.get(), expected);
        EXPECT_TRUE(AnyContains(h.LogLines(engine::LogLevel::Warning), "is outside 0..999999"));
    }
}

// A refusal here is a logged error, not a failed script: each call must leave the script running
// and add its message to the error log.
TEST(HostileNumbers, ScriptedLevelAndStepNumbersAtTheEndsOfTheirTypeAreRefusedWithAnError) {
    support::Harness h;
    h.engine().prefs().SetInt("Is_gdpr_consent_Set", 1);
    h.engine().prefs().SetInt("Tutorial1Completed", 1);  // the level list stays shut during a tutorial
    ASSERT_TRUE(h.LoadScene(0));
    h.Wait(5.2);
    ASSERT_EQ(h.ActiveScene(), 1);
    ASSERT_TRUE(h.Click("levelsBtn").ok());
    // A null error marks a call that only has to get through without failing the script; its error
    // count is not checked.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"call @TutorialManager CompleteTutorial1Step 2147483647", "tutorial 1 has no step 2147483647"},
        {"call @TutorialManager CompleteTutorial2Step -2147483648", "tutorial 2 has no step -2147483648"},
        {"call levelBtn1 SetLevelBtn -2147483648", "a level button cannot show level -2147483648"},
        {"call levelBtn1 SetLevelBtn 2147483647", "a level button cannot show level 2147483647"},
        {"call @LevelManager StartLevel 2147483647", "level 2147483647 cannot be started"},
        {"call @ScreenManager SetScrollData -2147483648", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Errors pile up in the one harness the rows share, so each row compares against the count
        // taken just before its call.
        const std::size_t before = h.Errors().size();
        auto result = h.RunScript(c.line);
        EXPECT_NE(result.ending, app::ScriptResult::Ending::Failed) << result.error;
        if (c.error) {
            // Exactly one new error; stopping here also keeps back() from reading an empty list or
            // an earlier row's message.
            ASSERT_EQ(h.Errors().size(), before + 1);
            EXPECT_NE(h.Errors().back().find(c.error), std::string::npos) << h.Errors().back();
        }
    }
    // The refused StartLevel must not have touched the current level, which is still the 0 it
    // booted with.
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 0);
}

TEST(HostileNumbers, CountsInTheGameDataOutsideTheirBoundsAreRefusedNamingFileAndField) {
    // Declared before the engine, so the folder is destroyed after the engine that reads from it.
    engine::testing::TempAssets assets;
    engine::Engine engine(engine::testing::AssetsAt(assets.path()));
    const struct {
        const char* text;
        const char* message;  // empty: accepted
    } cases[] = {
        {R"({"totalLevels": 2147483647})", "totalLevels: must be 1 to 10000, found 2147483647"},
        {R"({"totalLevels": 0})", "totalLevels: must be 1 to 10000, found 0"},
        {R"({"layerNames": [{"layer": 40, "name": "x"}]})", "layer: must be 0 to 31, found 40"},
        {R"({"totalLevels": 10000})", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name each time: loaded assets are cached by path.
        const std::string path = "GameData" + std::to_string(n++);
        assets.Write(path + ".json", c.text);
        auto loaded = engine::Resources::Load<GameData>(path);
        // An empty message means the load must succeed: 10000 is the inclusive upper bound of
        // totalLevels, while 0 and 2147483647 fall outside it.
        if (*c.message == '\0') {
            EXPECT_TRUE(loaded.ok()) << loaded.error();
            continue;
        }
        // Must stop the test on a surprise success, because the checks below read error().
        ASSERT_FALSE(loaded.ok());
        // The message has to open with the asset's path, such as assets/GameData0.json for the
        // first row, and then name the field, its range and the value found.
        EXPECT_TRUE(loaded.error().starts_with("assets/" + path + ".json")) << loaded.error();
        EXPECT_NE(loaded.error().find(c.message), std::string::npos) << loaded.error();
    }
}

}  // namespace
