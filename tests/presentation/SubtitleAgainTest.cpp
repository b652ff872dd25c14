// The "again" control on the real gameplay scene: it comes once a level's line has been up and
// gone, puts that line up again, and keeps away while a line is up.
#include <gtest/gtest.h>

#include "level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PrefStore.h"
#include "platform/ui/Text.h"
#include "presentation/TimelineTextTypeWriter.h"
#include "support/Harness.h"

namespace {

using namespace engine;

TEST(SubtitleAgain, OffersTheLastLineOnceItIsGoneAndPutsItUpAgain) {
    support::Harness h;
    h.engine().prefs().SetInt("Tutorial1Completed", 1);
    h.engine().prefs().SetInt("Tutorial2Completed", 1);
    ASSERT_TRUE(h.LoadScene(1));
    LevelManager::Instance()->StartLevel(4);  // opens with a line of three
    h.Frames(1);
    auto* writer = FindObjectOfType<TimelineTextTypeWriter>();
    ASSERT_NE(writer, nullptr);
    auto offered = [] {
        GameObject* again = FindObjectByName("subtitleAgainBtn");
        return again && again->activeInHierarchy();
    };

    h.Wait(1);
    ASSERT_TRUE(writer->LineShown());
    const std::string line = writer->text->text;
    EXPECT_FALSE(offered()) << "not over the bubble while its line is up";
    h.Wait(6);
    ASSERT_FALSE(writer->LineShown());
    ASSERT_TRUE(offered());

    ASSERT_TRUE(h.Click("subtitleAgainBtn").ok());
    h.Frames(2);
    EXPECT_TRUE(writer->LineShown());
    EXPECT_EQ(writer->text->text, line);
    EXPECT_NEAR(writer->text->color.a, 1, 1e-4f);
    EXPECT_FALSE(offered());
    h.Wait(writer->SecondsNeeded(line) + 0.5);
    EXPECT_FALSE(writer->LineShown());
    EXPECT_TRUE(offered());
    EXPECT_TRUE(h.Errors().empty()) << h.Errors().front();
}

}  // namespace
