/*
 * Runs the GameAnalytics and Firebase facades against local services that record each event as a
 * JSON line, then reads those lines back by service and kind. Both facades are reached through
 * Instance(), which makes a host object when none exists; the tests check how long that host lives
 * and which copy is registered. GameAnalytics events are recorded even before start-up, whereas
 * Firebase events are dropped until a static flag is set. The last test needs no engine and
 * compares the event identifiers with their exact text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/AnalyticsEvents.h"
#include "core/FirebaseAnalyticsManager.h"
#include "core/GAManager.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Scene.h"
#include "platform/engine/detail/Json.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/LocalAnalytics.h"
#include "services/PluginsManager.h"

namespace {

using engine::Json;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

// The order of the members matters: the engine is built from the assets path, and the local
// services are installed into the engine. Log capture begins before the engine exists, so start-up
// messages are caught too.
struct AnalyticsFixture : ::testing::Test {
    TempAssets assets;
    CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(assets.path())};
    engine::LocalAnalytics local = engine::InstallLocalAnalytics(engine, std::nullopt);

    // An empty scene is enough for LoadScene0, whose purpose is to make the objects of the current
    // scene go away.
    AnalyticsFixture() { assets.Write("scenes/0.json", R"({"objects": []})"); }

    std::vector<Json> Lines(std::string_view service, std::string_view kind) const {
        return local.recorder.Lines(service, kind);
    }
    int Count(std::string_view text) const {
        int n = 0;
        // Counts lines whose whole text matches, at whatever log level.
        for (const engine::LogLine& l : engine::LogSinks::Get().Captured()) n += l.text == text;
        return n;
    }
    void LoadScene0() {
        engine.LoadSceneAsync(0);
        // The load is only requested above; this frame carries it out.
        engine.RunFrame();
    }
};

using GAManagerTest = AnalyticsFixture;
using FirebaseFacadeTest = AnalyticsFixture;

// The game's enum starts with Complete at 0, so the values are mapped one by one. Numbers outside
// the enum, even the smallest and largest int, must end as Undefined.
TEST_F(GAManagerTest, ProgressionStatusIsTranslatedByTableWithEverythingElseUndefined) {
    const std::pair<int, const char*> cases[] = {
        {0, "Complete"},  {1, "Fail"},       {2, "Start"},           {3, "Undefined"},       {4, "Undefined"},
        {7, "Undefined"}, {-1, "Undefined"}, {INT_MIN, "Undefined"}, {INT_MAX, "Undefined"},
    };
    for (const auto& [value, expected] : cases) {
        GAManager::Instance().NewProgressionEvent(static_cast<ProgressionStatus>(value), "Level", "1");
        // Lines pile up over the cases, so the last one belongs to the event just sent.
        EXPECT_EQ(Lines("gameanalytics", "progression").back()["status"], expected) << value;
    }
}

// A shorter overload sends fewer parts and does not pad the list with empty ones.
TEST_F(GAManagerTest, ProgressionOverloadsSendOneTwoOrThreeParts) {
    GAManager* ga = &GAManager::Instance();
    ga->NewProgressionEvent(ProgressionStatus::Start, "Level");
    ga->NewProgressionEvent(ProgressionStatus::Complete, "Level", "12");
    ga->NewProgressionEvent(ProgressionStatus::Fail, "World", "Level", "3");
    auto lines = Lines("gameanalytics", "progression");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["parts"], Json({"Level"}));
    EXPECT_EQ(lines[1]["parts"], Json({"Level", "12"}));
    EXPECT_EQ(lines[2]["parts"], Json({"World", "Level", "3"}));
}

// Identifiers go out as given: the {0} is plain text and is not filled in. Errors are sent as
// design events under a DebugError prefix, which is why the error list stays empty, and an empty
// message leaves just the prefix.
TEST_F(GAManagerTest, DesignAndErrorEventsCarryTheirIdentifier) {
    GAManager* ga = &GAManager::Instance();
    ga->NewDesignEvent("Gameplay:Level:{0}:Retry");
    ga->NewErrorEvent("cutscene missing");
    ga->NewErrorEvent("");
    auto lines = Lines("gameanalytics", "design");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["id"], "Gameplay:Level:{0}:Retry");
    EXPECT_EQ(lines[1]["id"], "DebugError:cutscene missing");
    EXPECT_EQ(lines[2]["id"], "DebugError:");
    EXPECT_TRUE(Lines("gameanalytics", "error").empty());
}

// The early event must be recorded exactly once: not lost because the service has not started, and
// not sent again when InitGA starts it.
TEST_F(GAManagerTest, EventsBeforeStartUpAreHandedOverAndInitGAStartsTheService) {
    GAManager* ga = &GAManager::Instance();
    ga->NewDesignEvent("Early");
    ga->InitGA();
    EXPECT_EQ(Lines("gameanalytics", "design").size(), 1u);
    EXPECT_EQ(Lines("gameanalytics", "init").size(), 1u);
    EXPECT_TRUE(local.gameAnalytics.IsInitialized());
}

TEST_F(GAManagerTest, AdEventsNameTheNetworkAndTheErrorOnlyWhenGiven) {
    GAManager* ga = &GAManager::Instance();
    ga->NewAdEvent(engine::GAAdAction::Loaded, engine::GAAdType::OfferWall, "AppOpenAd_Loaded");
    ga->NewAdEvent(engine::GAAdAction::FailedShow, engine::GAAdType::RewardedVideo, "rAdLoadFailed",
                   engine::GAAdError::NoFill);
    auto lines = Lines("gameanalytics", "ad");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["network"], "admob");
    // Without an error argument the key is left out altogether, not written as an empty value.
    EXPECT_FALSE(lines[0].contains("error"));
    EXPECT_EQ(lines[1]["error"], "NoFill");
}

// The GAManager host lives in the current scene, so loading another scene destroys it and the next
// Instance() call makes a new one.
TEST_F(GAManagerTest, InstanceIsStableUntilItsHostGoesThenANewHostIsMade) {
    GAManager* first = &GAManager::Instance();
    EXPECT_EQ(&GAManager::Instance(), first);
    EXPECT_EQ(first->gameObject().name(), "GAManager");
    EXPECT_NE(first->gameObject().scene(), &engine.dontDestroyOnLoadScene());

    LoadScene0();
    // `first` dangles from here on. It is not compared with the new pointer, because a new object
    // may reuse the old address; the count below is checked instead.
    GAManager* second = &GAManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().name(), "GAManager");
    EXPECT_EQ(engine::FindObjectsOfType<GAManager>().size(), 1u) << "the first host went with the scene";
}

TEST_F(GAManagerTest, TheFirstPlacedFacadeRegistersAndASecondNeitherReplacesItNorDies) {
    GAManager* placed = engine::GameObject::Create("Analytics")->AddComponent<GAManager>();
    GAManager* extra = engine::GameObject::Create("Analytics2")->AddComponent<GAManager>();
    // Gives both objects a frame to start up, in which a facade that removes duplicates would have
    // destroyed the second.
    engine.RunFrame();
    EXPECT_EQ(&GAManager::Instance(), placed);
    EXPECT_EQ(engine::FindObjectsOfType<GAManager>().size(), 2u);
    EXPECT_NE(extra, nullptr);
}

TEST_F(FirebaseFacadeTest, EveryOverloadIsDroppedWithOneLogLineUntilFirebaseHasStarted) {
    FirebaseAnalyticsManager* fb = &FirebaseAnalyticsManager::Instance();
    // Sends one event through each of the six overloads, so the same set can be tried before and
    // after the start.
    auto sendAll = [fb] {
        fb->LogEvent("e_list", {{"a", std::int64_t{1}}, {"b", 2.5}, {"c", std::string("x")}});
        fb->LogEvent("e_none");
        fb->LogEvent("e_int", "p", std::int32_t{7});
        // 2 to the power of 40 does not fit in 32 bits, so a value narrowed on the way would show.
        fb->LogEvent("e_long", "p", std::int64_t{1} << 40);
        fb->LogEvent("e_double", "p", 0.25);
        fb->LogEvent("e_text", "p", "v");
    };
    sendAll();
    EXPECT_TRUE(Lines("firebase", "event").empty());
    EXPECT_EQ(Count("Cannot log Firebase event, firebase not initialzed..."), 6);

    FirebaseAnalyticsManager::isFirebaseInitialized = true;
    sendAll();
    auto lines = Lines("firebase", "event");
    // Six and not twelve: the events refused earlier were dropped, not stored for later.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["params"], (Json{{"a", 1}, {"b", 2.5}, {"c", "x"}}));
    EXPECT_EQ(lines[1]["params"], Json::object());
    EXPECT_EQ(lines[2]["params"]["p"], 7);
    EXPECT_EQ(lines[3]["params"]["p"], std::int64_t{1} << 40);
    EXPECT_EQ(lines[4]["params"]["p"], 0.25);
    EXPECT_EQ(lines[5]["params"]["p"], "v");
    // Still the six messages of the first round, so the second round logged none.
    EXPECT_EQ(Count("Cannot log Firebase event, firebase not initialzed..."), 6);
}

// Unlike the GAManager host, this one is placed in the scene that is kept across loads, so the
// same instance is still there afterwards.
TEST_F(FirebaseFacadeTest, TheMadeHostSurvivesSceneLoads) {
    FirebaseAnalyticsManager* fb = &FirebaseAnalyticsManager::Instance();
    EXPECT_EQ(fb->gameObject().name(), "FirebaseAnalyticsManager");
    EXPECT_EQ(fb->gameObject().scene(), &engine.dontDestroyOnLoadScene());
    LoadScene0();
    EXPECT_EQ(&FirebaseAnalyticsManager::Instance(), fb);
}

// The identifiers are the keys under which events are reported, so each builder is held to its
// full text, including the order of the parts and the colons.
TEST(AnalyticsEventsTest, PatternedIdentifiersAreBuiltExactly) {
    using namespace AnalyticsEvents;
    // The left side is a std::string because the builders return temporaries, which a plain
    // pointer would outlive.
    const std::pair<std::string, const char*> cases[] = {
        {LevelStarted(1), "Gameplay:Level:1:Started"},
        {LevelStarted(std::string("12")), "Gameplay:Level:12:Started"},
        {LevelCompleted(40), "Gameplay:Level:40:Completed"},
        {LevelFailed(3), "Gameplay:Level:3:Failed"},
        {LevelReplay(2), "Gameplay:Level:2:Replay"},
        {LevelRetry(2), "Gameplay:Level:2:Retry"},
        {LevelSkipClick(5), "Gameplay:Level:5:Skip:Click"},
        {LevelSkipClaim(5), "Gameplay:Level:5:Skip:Claim"},
        {LevelHintClick(9), "Gameplay:Level:9:Hint:Click"},
        {LevelHintClaim(9), "Gameplay:Level:9:Hint:Claim"},
        {TutorialStart(1), "Tutorial:1:Start"},
        {TutorialComplete(2), "Tutorial:2:Complete"},
        {TutorialStepStart(1, 3), "Tutorial:1:Step:3:Start"},
        {TutorialStepComplete(2, 1), "Tutorial:2:Step:1:Complete"},
        {DebugError("x"), "DebugError:x"},
        {AdapterReady("ExampleAdapter"), "AdMob:Adapters:ExampleAdapter:Ready"},
        {AdapterNotReady("A"), "AdMob:Adapters:A:NotReady"},
        {LoadTime("Init", "0-1s"), "AdMob:LoadTime:Init:0-1s"},
        {RewardGranted("RevealHint"), "Reward:rAD:RevealHint"},
        {AdEvent(kRewardedPrefix, AdSuffix::kUserRewarded), "AdMob:rAd:UserRewarded"},
        {AdEvent(kLoadingInterstitialPrefix, AdSuffix::kClosed), "AdMob:LoadingiAd:Closed"},
        {InterstitialPlacement("NextLevel"), "AdMob:iAd:Placement:NextLevel"},
        {RewardedPlacement("Hint"), "AdMob:rAd:Placement:Hint"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

}  // namespace
