// The whole game in one run, as a returning player meets it: the launch with its app-open ad,
// then levels 1 to 12 back to back, each played by its stored walkthrough and left by the Next
// button on the success panel (past the rate-us popup), with the interstitials the default ad
// profile brings between levels and the app-open ad again after a trip to the background. Every
// press goes through the pointer, and every ad is watched out by the profile's viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WalkthroughPlay.h"
#include "interaction/StageGestures.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/References.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/render/AdScreen.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "support/Harness.h"

namespace {

using engine::GameObject;
using engine::ads::AdFormat;

constexpr int kLevels = 12;

class WholeGame {
public:
    WholeGame() : h({.dataDir = true}) {
        auto& prefs = h.engine().prefs();
        prefs.SetInt("Is_gdpr_consent_Set", 1);
        prefs.SetInt("isFirstLaunch", 0);
        prefs.SetInt("Tutorial1Completed", 1);
        prefs.SetInt("Tutorial2Completed", 1);
        prefs.SetInt("levelIndex", 0);
    }

    engine::ads::SimulatedAdNetwork& network() { return *engine::FindSimulatedAdNetwork(h.engine()); }
    bool AdOnScreen() { return network().showing().has_value(); }

    // Runs frames until `done` holds or `seconds` of unscaled time pass, noting each full-screen
    // ad that comes on screen meanwhile; whether `done` held.
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        const double end = h.engine().time().unscaledTime + seconds;
        while (!done()) {
            if (h.engine().time().unscaledTime >= end) return false;
            h.Frames(1);
            NoteAd();
        }
        return true;
    }
    void Wait(double seconds) {
        RunUntil([] { return false; }, seconds);
    }

    // Level `n` is built and on screen, nothing covers it.
    bool LevelReady(int n) {
        LevelManager* manager = LevelManager::Instance();
        return h.ActiveScene() == 1 && manager && manager->currentLevel.Get() &&
               LevelManager::CurrentLevelNum.get() == n && !AdOnScreen();
    }

    // Whether a finger can click the named button now.
    static bool Pressable(const char* name) {
        GameObject* go = engine::FindObjectByName(name);
        auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
        return button && ButtonPressPoint(*button).ok();
    }

    // Live objects that belong to neither the level nor its environment pieces: what the game
    // keeps around a level, which must not grow from level to level.
    int ObjectsAroundTheLevel() {
        const GameObject* level = &LevelManager::Instance()->currentLevel->gameObject();
        const GameObject* pieces = References::Instance().environmentParent.Get();
        int count = 0;
        h.engine().ForEachObject([&](GameObject& go) {
            for (const GameObject* o = &go; o; o = o->parent())
                if (o == level || o == pieces) return;
            ++count;
        });
        return count;
    }

    support::Harness h;
    std::vector<std::string> ads;  // "AppOpen", "Interstitial NextLevel", ... in the order shown

private:
    void NoteAd() {
        const auto showing = network().showing();
        if (showing && !adWasOn_) {
            const char* formats[] = {"Banner", "Interstitial", "Rewarded", "AppOpen"};
            ads.push_back(std::string(formats[static_cast<int>(showing->format)]) +
                          (showing->format == AdFormat::AppOpen ? "" : " " + showing->placement));
        }
        adWasOn_ = showing.has_value();
    }
    bool adWasOn_ = false;
};

TEST(WholeGame, TwelveLevelsBackToBackThroughTheRealButtonsWithTheDefaultAds) {
    WholeGame g;
    support::Harness& h = g.h;
    ASSERT_TRUE(h.LoadScene(0));

    // The launch: the splash, with the app-open ad over it.
    ASSERT_TRUE(g.RunUntil([&] { return g.AdOnScreen(); }, 15)) << "no app-open ad at launch";

    std::vector<int> around;
    for (int n = 0; n < kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        ASSERT_TRUE(g.RunUntil([&] { return g.LevelReady(n); }, 60)) << "level " << n << " never came on screen";
        if (n == 6) {
            // The player leaves the game and comes back: the app-open ad greets them again.
            h.Pause();
            h.Frames(1);
            h.Resume();
            ASSERT_TRUE(g.RunUntil([&] { return g.AdOnScreen(); }, 10)) << "no app-open ad on coming back";
            // While it is up, no press reaches the game under it.
            const engine::Status underTheAd = h.Click("settingBtn");
            ASSERT_FALSE(underTheAd.ok());
            EXPECT_EQ(underTheAd.error(), "\"settingBtn\" is covered by the full-screen ad");
            ASSERT_TRUE(g.RunUntil([&] { return g.LevelReady(n); }, 30));
        }
        g.Wait(0.5);
        around.push_back(g.ObjectsAroundTheLevel());

        const apptest::Walkthrough w{n, apptest::Ending::Solve};
        const std::string text = apptest::ReadText(w.File());
        const app::ScriptResult run = h.RunScript(text, w.Where());
        ASSERT_NE(run.ending, app::ScriptResult::Ending::Failed) << run.error;
        const std::string fault = apptest::EndingFault(h, w, w.Where() + ": ");
        ASSERT_EQ(fault, "");
        if (n + 1 == kLevels) break;

        // On to the next level as a player goes: "later" to the rate-us popup when it asks, then
        // Next.
        ASSERT_TRUE(g.RunUntil(
            [&] {
                if (WholeGame::Pressable("laterButton")) {
                    EXPECT_TRUE(h.Click("laterButton").ok());
                }
                return WholeGame::Pressable("successNext");
            },
            10))
            << "the success panel's Next button never came within reach";
        const engine::Status next = h.Click("successNext");
        ASSERT_TRUE(next.ok()) << next.error();
    }

    // Twelve completions, in order, and the progress stored on disk.
    std::vector<std::string> completed;
    for (const std::string& id : h.DesignEvents())
        if (id.starts_with("Gameplay:Level:") && id.ends_with(":Completed")) completed.push_back(id);
    std::vector<std::string> expected;
    for (int n = 1; n <= kLevels; ++n) expected.push_back("Gameplay:Level:" + std::to_string(n) + ":Completed");
    EXPECT_EQ(completed, expected);
    g.Wait(2.5);  // a solved level reaches the disk within two seconds of play
    auto stored = engine::ReadJsonFile(h.dataDir() / "prefs.json", "prefs.json");
    ASSERT_TRUE(stored.ok()) << stored.error();
    EXPECT_EQ(stored.value()["int"]["levelIndex"], kLevels);

    // The ads a player meets: the app-open ad at launch and on coming back, and an interstitial
    // before each next level but the second (none follows the first level).
    ASSERT_FALSE(g.ads.empty());
    EXPECT_EQ(g.ads.front(), "AppOpen");
    EXPECT_EQ(std::count(g.ads.begin(), g.ads.end(), "AppOpen"), 2);
    EXPECT_EQ(std::count(g.ads.begin(), g.ads.end(), "Interstitial NextLevel"), kLevels - 2);
    EXPECT_EQ(g.ads.size(), static_cast<std::size_t>(kLevels)) << "nothing else";

    // What the game keeps around a level stays flat from level to level.
    ASSERT_EQ(around.size(), static_cast<std::size_t>(kLevels));
    for (int n = 1; n < kLevels; ++n) EXPECT_EQ(around[n], around[0]) << "level " << n;
    EXPECT_TRUE(h.Errors().empty()) << h.Errors().front();
}

}  // namespace
