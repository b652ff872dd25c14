#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/EngineFixtures.h"
#include "platform/services/LocalAnalytics.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::TempAssets;

// Reads one JSON value from each line, so a record that was split over two lines would fail to
// parse. A file that cannot be opened gives an empty list, which the callers notice by comparing
// the size.
std::vector<Json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
}

TEST(AnalyticsRecorder, EachCallIsOneLineOfItsShapeInMemoryAndInTheFile) {
    // Declared before the engine and the recorder, so the folder outlives both while they may
    // still write to it.
    TempAssets data;
    CapturedLog log;
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, data.path());
    // Moves the clock off zero first. Otherwise a recorder that left out the real frame and time
    // and wrote 0 would pass as well.
    engine.RunFrames(3);

    local.gameAnalytics.Initialize();
    local.gameAnalytics.NewDesignEvent("HUD:Settings:Click");
    local.gameAnalytics.NewProgressionEvent(GAProgressionStatus::Start, {"Level", "1"});
    local.gameAnalytics.NewAdEvent(
        {GAAdAction::FailedShow, GAAdType::Interstitial, "admob", "iAdLoadFailed", GAAdError::NoFill});
    local.gameAnalytics.NewAdEvent(
        {GAAdAction::Request, GAAdType::RewardedVideo, "admob", "rAd_LoadCall", std::nullopt});
    // One more frame between the calls shows that the stamp is taken per call: the lines before it
    // carry frame 3, those after it frame 4.
    engine.RunFrame();
    local.firebase.LogEvent("paid_ad_impression",
                            {{"valuemicros", std::int64_t{1500}}, {"value", 0.0015}, {"currency", std::string("USD")}});
    local.facebook.ActivateApp();

    // The engine steps 1/60 s per frame, so frame 3 is at 0.05 s and frame 4 at about 0.0667 s.
    const double t3 = 3.0 / 60.0, t4 = 4.0 / 60.0;
    // The order is that of the calls above, across the three services. The Request ad was given no
    // error, and its line has no "error" key at all rather than a null one.
    const std::vector<Json> expected = {
        {{"service", "gameanalytics"}, {"kind", "init"}, {"frame", 3}, {"time", t3}},
        {{"service", "gameanalytics"}, {"kind", "design"}, {"id", "HUD:Settings:Click"}, {"frame", 3}, {"time", t3}},
        {{"service", "gameanalytics"},
         {"kind", "progression"},
         {"status", "Start"},
         {"parts", {"Level", "1"}},
         {"frame", 3},
         {"time", t3}},
        {{"service", "gameanalytics"},
         {"kind", "ad"},
         {"action", "FailedShow"},
         {"adType", "Interstitial"},
         {"network", "admob"},
         {"placement", "iAdLoadFailed"},
         {"error", "NoFill"},
         {"frame", 3},
         {"time", t3}},
        {{"service", "gameanalytics"},
         {"kind", "ad"},
         {"action", "Request"},
         {"adType", "RewardedVideo"},
         {"network", "admob"},
         {"placement", "rAd_LoadCall"},
         {"frame", 3},
         {"time", t3}},
        {{"service", "firebase"},
         {"kind", "event"},
         {"name", "paid_ad_impression"},
         {"params", {{"valuemicros", 1500}, {"value", 0.0015}, {"currency", "USD"}}},
         {"frame", 4},
         {"time", t4}},
        {{"service", "facebook"}, {"kind", "activate"}, {"frame", 4}, {"time", t4}},
    };

    std::vector<Json> fromFile = ReadJsonLines(data.path() / "analytics.jsonl");
    ASSERT_EQ(fromFile.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Json want = expected[i];
        // Read before the inner loop, because the first pass removes "time" from want.
        double wantTime = want["time"].get<double>();
        for (const std::vector<Json>* lines :
             std::initializer_list<const std::vector<Json>*>{&fromFile, &local.recorder.lines()}) {
            Json got = (*lines)[i];
            EXPECT_NEAR(got["time"].get<double>(), wantTime, 1e-9) << i;
            // Time has been compared with a tolerance, so it is taken out before the exact
            // comparison of the rest. On the second pass want has no such key any more, and
            // erasing it again does nothing.
            got.erase("time");
            want.erase("time");
            EXPECT_EQ(got, want) << "line " << i;
        }
    }
    // The filter takes a service and a kind, and of the five gameanalytics lines two are ads.
    EXPECT_EQ(local.recorder.Lines("gameanalytics", "ad").size(), 2u);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST(AnalyticsRecorder, AnUnwritableFileIsReportedOnceAndRecordingGoesOnInMemory) {
    TempAssets data;
    // Opening a folder for writing fails, which gives a write error without depending on file
    // permissions.
    std::filesystem::create_directories(data.path() / "analytics.jsonl");  // a folder where the file should be
    CapturedLog log;
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, data.path());

    for (int i = 0; i < 3; ++i) local.gameAnalytics.NewDesignEvent("GameLaunch");

    EXPECT_EQ(local.recorder.lines().size(), 3u);
    // Three records were made but one warning came out, so the failure is reported once and not
    // per line, while memory still holds all three.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("analytics.jsonl"), std::string::npos);
}

TEST(AnalyticsRecorder, MemoryKeepsOnlyRecentLinesUnlessEveryLineIsAskedForWhileTheFileKeepsAll) {
    TempAssets data;
    Engine engine({});
    AnalyticsRecorder bounded(data.path());
    AnalyticsRecorder everything(std::nullopt);
    everything.KeepEveryLine();
    // Three times the limit makes sure that old lines really have to be dropped from memory.
    const std::size_t total = 3 * AnalyticsRecorder::kKeptInMemory;
    for (std::size_t i = 0; i < total; ++i) {
        bounded.Record({{"n", i}});
        everything.Record({{"n", i}});
    }
    // The lower bound of half the limit leaves the recorder free to drop old lines in blocks
    // instead of one by one. What matters is that the newest line is still there, with n equal to
    // total - 1.
    EXPECT_LE(bounded.lines().size(), AnalyticsRecorder::kKeptInMemory);
    EXPECT_GE(bounded.lines().size(), AnalyticsRecorder::kKeptInMemory / 2);
    EXPECT_EQ(bounded.lines().back()["n"], total - 1);
    EXPECT_EQ(everything.lines().size(), total);
    EXPECT_EQ(ReadJsonLines(data.path() / "analytics.jsonl").size(), total);
}

TEST(AnalyticsRecorder, TextThatIsNotUtf8IsRecordedWithoutThrowing) {
    TempAssets data;
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, data.path());
    // The bytes 0xff and 0xfe cannot occur in UTF-8, and a strict JSON writer throws on them.
    local.gameAnalytics.NewDesignEvent(std::string("Bad:\xff\xfe:Id"));
    local.gameAnalytics.NewDesignEvent("After");
    // Parsing the file back shows that the odd line is still valid JSON. What became of its id is
    // left open; the line after it has to be intact.
    std::vector<Json> fromFile = ReadJsonLines(data.path() / "analytics.jsonl");
    ASSERT_EQ(fromFile.size(), 2u);
    EXPECT_EQ(fromFile[1]["id"], "After");
}

TEST(LocalGameAnalytics, RemoteValuesArriveAtStartAndUpdatesNotifyListeners) {
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, std::nullopt);
    LocalGameAnalytics& ga = local.gameAnalytics;
    int heard = 0, removedHeard = 0;
    ga.AddRemoteConfigsUpdatedListener([&] { ++heard; });
    // Adding a listener returns a handle, and removing takes that handle. This one is removed
    // before the first update, so its count has to stay 0 to the end.
    auto removed = ga.AddRemoteConfigsUpdatedListener([&] { ++removedHeard; });
    ga.RemoveRemoteConfigsUpdatedListener(removed);

    // Values set before Initialize are accepted but stay hidden: readers get their fallback and
    // listeners hear nothing until the service has started.
    ASSERT_TRUE(ga.SetRemoteConfigs({{"lowMemAds", "0"}, {"shwAppOpnAd", 2}, {"flag", true}}).ok());
    EXPECT_FALSE(ga.IsRemoteConfigsReady());
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("lowMemAds", "1"), "1") << "not started: fallback";
    EXPECT_EQ(heard, 0);

    ga.Initialize();
    EXPECT_TRUE(ga.IsRemoteConfigsReady());
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("lowMemAds", "1"), "0");
    // Values are handed out as text whatever their JSON type was, so the number 2 reads as "2" and
    // the flag as "true".
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("shwAppOpnAd", "1"), "2");
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("flag", "x"), "true");
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("absent", "fallback"), "fallback");

    ASSERT_TRUE(ga.SetRemoteConfigs({{"lowMemAds", "1"}}).ok());
    // The count is 1 after two successful updates and a start: only the update made after
    // Initialize notified.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("shwAppOpnAd", "1"), "1") << "an update replaces every value";

    // Three shapes are refused: a top level that is not an object, a value that is an array, and a
    // value that is null.
    for (const Json& bad : {Json::array({1}), Json{{"k", Json::array()}}, Json{{"k", nullptr}}}) {
        EXPECT_FALSE(ga.SetRemoteConfigs(bad).ok()) << bad.dump();
    }
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("lowMemAds", "x"), "1") << "a refused update keeps the values";
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(removedHeard, 0);
}

TEST(LocalFirebaseAnalytics, TheDependencyCheckAnswersOnTheNextFrameNotInsideTheCall) {
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, std::nullopt);
    std::vector<FirebaseDependencyStatus> answers;
    ASSERT_TRUE(
        local.firebase.CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus s) { answers.push_back(s); }).ok());
    // The result is changed between the two calls and before a frame has run. The first answer
    // still comes out as Available, so each check keeps the result that held when it was called,
    // and answers arrive in call order.
    local.firebase.SetDependencyResult(FirebaseDependencyStatus::UnavailableOther);
    ASSERT_TRUE(
        local.firebase.CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus s) { answers.push_back(s); }).ok());
    EXPECT_TRUE(answers.empty());
    engine.RunFrame();
    EXPECT_EQ(answers, (std::vector{FirebaseDependencyStatus::Available, FirebaseDependencyStatus::UnavailableOther}));

    // A check that cannot start reports this through its return value, and its callback does not
    // run later either, so the count stays at 2.
    local.firebase.SetCheckStartError("no service");
    EXPECT_FALSE(
        local.firebase.CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus s) { answers.push_back(s); }).ok());
    engine.RunFrame();
    EXPECT_EQ(answers.size(), 2u);
}

TEST(LocalFirebaseAnalytics, EventsAreDroppedWhileCollectionIsOff) {
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, std::nullopt);
    local.firebase.SetAnalyticsCollectionEnabled(false);
    local.firebase.LogEvent("dropped", {});
    // Switching collection back on does not bring the earlier event back: it was dropped, not
    // queued.
    local.firebase.SetAnalyticsCollectionEnabled(true);
    local.firebase.LogEvent("kept", {});
    auto events = local.recorder.Lines("firebase", "event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "kept");
    // An event without parameters is recorded with an empty object, not with null or a missing
    // key.
    EXPECT_EQ(events[0]["params"], Json::object());
}

TEST(LocalFacebook, InitCompletesOnTheNextFrame) {
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, std::nullopt);
    bool completed = false;
    // The callback copies IsInitialized, so completed becomes true only if the flag was already
    // set when the callback ran.
    local.facebook.Init([&] { completed = local.facebook.IsInitialized(); }, nullptr);
    EXPECT_FALSE(local.facebook.IsInitialized());
    engine.RunFrame();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(local.recorder.Lines("facebook").empty()) << "starting is not the launch event";
}

}  // namespace
}  // namespace engine
