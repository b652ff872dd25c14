// Start-up from the splash scene on the real scene files: consent, the loading bar, the scene
// loader and the single-instance services.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/GameManager.h"
#include "core/Intro.h"
#include "core/SplashManager.h"
#include "core/UserPrefs.h"
#include "core/UtilityClass.h"
#include "interaction/InputManager.h"
#include "level/LevelManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/render/AdScreen.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/Toast.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"
#include "support/Harness.h"
#include "ui/UIManager.h"

namespace {

using engine::GameObject;

GameObject* Find(const char* name) { return engine::FindObjectByName(name); }

// Dereferences the found SplashManager without a check, so call it only while the splash scene is
// loaded.
float Filled() { return engine::FindObjectOfType<SplashManager>()->filler->fillAmount; }

TEST(Boot, AFirstLaunchAsksForConsentAndWaits) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(0));
    h.Frames(1);
    EXPECT_TRUE(UserPrefs::Instance().isFirstLaunch);
    // Opaque black is the colour on a first launch; the stored-answer test below expects the image
    // to have some other colour by its first frame.
    EXPECT_EQ(Intro::instance.get()->splashImage->color, (engine::Color{0, 0, 0, 1}));
    ASSERT_NE(Find("consentAcceptBtn"), nullptr);
    // Ten seconds is about twice what the start takes once consent is known, so still being in
    // scene 0 shows that the start waits for the click and is not merely slow.
    h.Wait(10);
    EXPECT_EQ(h.ActiveScene(), 0);
    EXPECT_EQ(Filled(), 0.0f) << "the bar does not move before consent";
    EXPECT_EQ(Find("PluginsManager"), nullptr) << "no service starts before consent";
    EXPECT_TRUE(h.engine().GetSystem<engine::AnalyticsRecorder>()->lines().empty());
}

TEST(Boot, AcceptingConsentStoresItOnDiskAndStartsTheGame) {
    support::Harness h({.dataDir = true});
    ASSERT_TRUE(h.LoadScene(0));
    h.Frames(1);
    ASSERT_TRUE(h.Click("consentAcceptBtn").ok());
    // The file is read straight after the click, with no pause, quit or wait in the test between
    // them, so the answer must be written out by accepting itself.
    auto stored = engine::ReadJsonFile(h.dataDir() / "prefs.json", "prefs.json");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value()["int"]["Is_gdpr_consent_Set"], 1) << "flushed at once";
    EXPECT_EQ(UserPrefs::GDPRConsentStatus.get(), 1);
    EXPECT_EQ(Find("ConsentPopup"), nullptr);
    EXPECT_NE(Find("PluginsManager"), nullptr);
    // Covers the two seconds before the bar moves and the three-second fill, with 0.2 s left over
    // for the scene change.
    h.Wait(5.2);
    EXPECT_EQ(h.ActiveScene(), 1);
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 0);
}

TEST(Boot, AStoredAnswerSkipsThePopupAndFillsTheBarOverTwoPlusTheWaitTime) {
    // A refusal (0) counts as an answer just as acceptance (1) does: both skip the popup and start
    // the services, with the same timing.
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        support::Harness h;
        h.engine().prefs().SetInt("Is_gdpr_consent_Set", answer);
        h.engine().prefs().SetInt("isFirstLaunch", 0);
        // No app-open ad at launch: it would stop the splash's time while it shows.
        engine::ads::AdProfile noAppOpen;
        noAppOpen.format(engine::ads::AdFormat::AppOpen).fill = false;
        // The profile must be in place before the splash scene loads, because the services start
        // within its first frame.
        engine::FindSimulatedAdNetwork(h.engine())->SetProfile(noAppOpen);
        ASSERT_TRUE(h.LoadScene(0));
        // The times below are worked out for 2 + 3 = 5 s; if the scene file gets another wait
        // time, the test stops here and not at a puzzling bar value.
        ASSERT_EQ(engine::FindObjectOfType<SplashManager>()->splashWaitTime, 3.0f);
        h.Frames(1);  // the splash starts here and calls LoadGame
        EXPECT_EQ(Find("ConsentPopup"), nullptr);
        EXPECT_NE(Find("PluginsManager"), nullptr) << "the services start";
        EXPECT_NE(Intro::instance.get()->splashImage->color, (engine::Color{0, 0, 0, 1}));
        h.Wait(1.95);
        EXPECT_EQ(Filled(), 0.0f) << "two seconds before the bar moves";
        // Now 1.95 + 1.6 = 3.55 s have passed, 1.55 s into the 3 s fill. That is a little over
        // half the time, where a symmetric in-out curve is also near one half.
        h.Wait(1.6);
        EXPECT_GT(Filled(), 0.4f);
        EXPECT_LT(Filled(), 0.6f) << "half way at 3.5 s with an in-out curve";
        h.Wait(1.4);  // 4.95 s after LoadGame
        EXPECT_EQ(h.ActiveScene(), 0);
        // Brings the total to 5.05 s, just past the five seconds, so the scene must change between
        // this check and the last one.
        h.Wait(0.1);
        EXPECT_EQ(h.ActiveScene(), 1);
    }
}

TEST(Boot, TheStoredLevelOpensTheGameplayScene) {
    support::Harness h;
    h.engine().prefs().SetInt("Is_gdpr_consent_Set", 1);
    // Levels are stored counting from 0 and shown counting from 1, so index 7 must read "Stage 8"
    // below.
    h.engine().prefs().SetInt("levelIndex", 7);
    ASSERT_TRUE(h.LoadScene(0));
    h.Wait(5.2);
    ASSERT_EQ(h.ActiveScene(), 1);
    EXPECT_EQ(LevelManager::CurrentLevelNum.get(), 7);
    EXPECT_EQ(UIManager::Instance().stageCount->text, "Stage 8");
    EXPECT_TRUE(InputManager::Instance().IsInteractionAllowed);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(h.Errors().empty()) << h.Errors().front();
}

TEST(Boot, ASceneThatCannotBeLoadedKeepsTheOldOneAndTellsThePlayer) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(0));
    UtilityClass::SceneLoader(9, 0);  // there is no scene 9
    // The load request is given a frame to be carried out before its outcome is checked.
    h.Frames(1);
    EXPECT_EQ(h.ActiveScene(), 0);
    ASSERT_EQ(h.Errors().size(), 1u);
    EXPECT_NE(h.Errors().front().find("cannot load scene 9"), std::string::npos) << h.Errors().front();
    // The cast gives null if the engine's toast service is not the recording kind; the assertion
    // after it stops the test before the pointer is used.
    auto* toast = dynamic_cast<engine::RecordingToast*>(h.engine().GetSystem<engine::ToastService>());
    ASSERT_NE(toast, nullptr);
    ASSERT_EQ(toast->shown().size(), 1u);
    EXPECT_NE(toast->shown().front().text.find("log.txt"), std::string::npos);
}

TEST(Singletons, AskingForAServiceNoSceneHoldsMakesOneNamedAfterIt) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(0));
    InputManager* made = &InputManager::Instance();
    EXPECT_EQ(made->gameObject().name(), "InputManager");
    // The same address on the second call shows that the object just made was registered and no
    // further one is created.
    EXPECT_EQ(&InputManager::Instance(), made);
}

TEST(Singletons, ASecondInstanceRemovesItsOwnObjectAndTheFirstStays) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    GameManager* first = &GameManager::Instance();
    GameObject* extra = GameObject::Create("AnotherGameManager");
    extra->AddComponent<GameManager>();
    // A Ref turns false once its object is destroyed, whereas the raw pointer could not be tested
    // after that.
    engine::Ref<GameObject> extraRef(extra);
    h.Frames(1);
    EXPECT_FALSE(extraRef) << "the duplicate's object is gone";
    EXPECT_EQ(&GameManager::Instance(), first);
}

TEST(Singletons, GameplayServicesStartFreshWithEveryLoadOfTheScene) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(1));
    engine::Ref<UIManager> before(&UIManager::Instance());
    // The counter is static and so is not destroyed with the scene's objects; a non-zero value
    // shows that loading the scene resets it.
    UIManager::uiOpenCount = 3;
    ASSERT_TRUE(h.LoadScene(1));
    h.Frames(1);
    EXPECT_FALSE(before);
    EXPECT_EQ(UIManager::uiOpenCount.get(), 0);
}

// A player's first session: accept, solve the first level, go on; then a second launch.
TEST(Sessions, TheFirstTwoLevelsAreReportedInOrderAndTheNextLaunchResumes) {
    // The data folder is needed because the analytics and preference files are read back after the
    // script has quit.
    support::Harness h({.dataDir = true});
    ASSERT_TRUE(h.LoadScene(0));
    auto run = h.RunScript(
        "frames 2\n"
        "click consentAcceptBtn\n"
        "wait 6\n"
        // The first tutorial: its card, the pan it points at, then the gate through its cut-out.
        "click tutorialNextBtn\n"
        "wait 0.5\n"
        "click rightBtn\n"
        "wait 2\n"
        "tap Gate\n"
        "wait 3.4\n"
        "click successNext\n"
        "wait 1\n"
        "quit\n");
    ASSERT_NE(run.ending, app::ScriptResult::Ending::Failed) << run.error;

    std::vector<std::string> levelEvents;
    std::ifstream in(h.dataDir() / "analytics.jsonl");
    // The file holds one JSON object per line. Only design events under "Gameplay:" and
    // progression events are kept, in file order, so unrelated events cannot disturb the
    // comparison.
    for (std::string line; std::getline(in, line);) {
        auto j = engine::Json::parse(line);
        if (j["kind"] == "design" && j["id"].get<std::string>().starts_with("Gameplay:"))
            levelEvents.push_back(j["id"]);
        // The second part carries the level, so a progression with status "Start" for level 1
        // becomes "Start:1".
        if (j["kind"] == "progression")
            levelEvents.push_back(j["status"].get<std::string>() + ":" + j["parts"][1].get<std::string>());
    }
    std::vector<std::string> expected = {"Gameplay:Level:1:Started",
                                         "Start:1",
                                         "Complete:1",
                                         "Gameplay:Level:1:Completed",
                                         "Gameplay:LevelCompletion:NextLevel:Click",
                                         "Gameplay:Level:2:Started",
                                         "Start:2"};
    EXPECT_EQ(levelEvents, expected);
    auto prefs = engine::ReadJsonFile(h.dataDir() / "prefs.json", "prefs.json");
    ASSERT_TRUE(prefs.ok());
    // Solving the first level and going on moves the index from 0 to 1, which is the second level
    // counted from 0.
    EXPECT_EQ(prefs.value()["int"]["levelIndex"], 1);
    EXPECT_EQ(prefs.value()["int"]["isFirstLaunch"], 0);
    EXPECT_EQ(prefs.value()["int"]["Is_gdpr_consent_Set"], 1);
}

}  // namespace
