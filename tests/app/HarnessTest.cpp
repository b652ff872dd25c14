/*
 * Checks that the support harness boots scene 0 with no errors and a filled dump, that its clock
 * starts at a fixed instant in UTC, and that a data folder made on request goes away with the
 * harness.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/PrefStore.h"

namespace {

TEST(Harness, BootsTheRealFirstSceneWithoutErrors) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(0)) << (h.Errors().empty() ? "" : h.Errors().front());
    h.Frames(2);
    EXPECT_EQ(h.Errors(), std::vector<std::string>{});
    EXPECT_FALSE(h.Dump().at("objects").empty());
}

TEST(Harness, StartsTheWallClockAtItsFixedInstant) {
    support::Harness h;
    EXPECT_EQ(h.engine().wallClock().Now(), support::kHarnessNow);
    EXPECT_EQ(h.engine().wallClock().UtcOffset(support::kHarnessNow), std::chrono::minutes(0));
}

TEST(Harness, KeepsPreferencesInAThrowawayFolderOnRequest) {
    // Declared outside the inner block so that the path outlives the harness, whose destruction
    // must remove the folder.
    std::filesystem::path folder;
    {
        support::Harness h({.dataDir = true});
        folder = h.dataDir();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        h.engine().prefs().SetInt("answer", 42);
        h.Quit();
        EXPECT_TRUE(std::filesystem::exists(folder / engine::PrefStore::kFileName));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
