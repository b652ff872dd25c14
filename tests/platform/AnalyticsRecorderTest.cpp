#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/EngineFixtures.h"
#include "platform/engine/detail/Json.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/LocalAnalytics.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::TempAssets;

// A file that cannot be opened gives an empty list, not an error, so callers check the number of
// lines. The newline after the last line does not add an empty entry.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Parses line by line, so a line that was cut short or run together with another throws and fails
// the test.
std::vector<Json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<Json> out;
    for (const std::string& line : ReadLines(file)) out.push_back(Json::parse(line));
    return out;
}

TEST(AnalyticsRecorder, EachCallIsOneLineOfItsShapeInMemoryAndInTheFile) {
    TempAssets data;
    CapturedLog log;
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, data.path());
    // Three frames at 60 per second put the clock at frame 3 and 0.05 s, so the stamps checked
    // below differ from their zero defaults.
    engine.RunFrames(3);

    local.gameAnalytics.Initialize();
    local.gameAnalytics.NewDesignEvent("HUD:Settings:Click");
    local.gameAnalytics.NewProgressionEvent(GAProgressionStatus::Start, {"Level", "1"});
    local.gameAnalytics.NewAdEvent(
        {GAAdAction::FailedShow, GAAdType::Interstitial, "admob", "iAdLoadFailed", GAAdError::NoFill});
    // With no error given, the recorded line must lack the "error" key altogether rather than hold
    // a null; the expected list below leaves it out.
    local.gameAnalytics.NewAdEvent(
        {GAAdAction::Request, GAAdType::RewardedVideo, "admob", "rAd_LoadCall", std::nullopt});
    // Moves the clock to frame 4, which shows that lines are stamped when the call is made and not
    // when the services were installed.
    engine.RunFrame();
    local.firebase.LogEvent("paid_ad_impression",
                            {{"valuemicros", std::int64_t{1500}}, {"value", 0.0015}, {"currency", std::string("USD")}});
    local.facebook.ActivateApp();

    const double t3 = 3.0 / 60.0, t4 = 4.0 / 60.0;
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
        // Taken out before the inner loop, because the first pass erases "time" from want and the
        // second pass, over the memory lines, still needs the value.
        double wantTime = want["time"].get<double>();
        for (const std::vector<Json>* lines :
             std::initializer_list<const std::vector<Json>*>{&fromFile, &local.recorder.lines()}) {
            Json got = (*lines)[i];
            // The time is a computed double, so it is compared with a tolerance and then removed
            // from both sides; everything left must match exactly.
            EXPECT_NEAR(got["time"].get<double>(), wantTime, 1e-9) << i;
            got.erase("time");
            want.erase("time");
            EXPECT_EQ(got, want) << "line " << i;
        }
    }
    EXPECT_EQ(local.recorder.Lines("gameanalytics", "ad").size(), 2u);
    EXPECT_TRUE(log.Warnings().empty());
}

TEST(AnalyticsRecorder, AnUnwritableFileIsReportedOnceAndRecordingGoesOnInMemory) {
    TempAssets data;
    // Opening a folder for writing fails whatever rights the test runs with, even as root, which
    // file permissions would not ensure.
    std::filesystem::create_directories(data.path() / "analytics.jsonl");  // a folder where the file should be
    CapturedLog log;
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, data.path());

    for (int i = 0; i < 3; ++i) local.gameAnalytics.NewDesignEvent("GameLaunch");

    EXPECT_EQ(local.recorder.lines().size(), 3u);
    // Three events but a single warning: the failure is reported once, not for each lost line.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("analytics.jsonl"), std::string::npos);
}

TEST(AnalyticsRecorder, MemoryKeepsOnlyRecentLinesUnlessEveryLineIsAskedForWhileTheFileKeepsAll) {
    TempAssets data;
    Engine engine({});
    AnalyticsRecorder bounded(data.path());
    // Without a folder this recorder has only its memory, and KeepEveryLine lifts the bound there.
    // The other one is bounded in memory but writes to a file.
    AnalyticsRecorder everything(std::nullopt);
    everything.KeepEveryLine();
    // Three times the bound, so memory has to be trimmed more than once during the run.
    const std::size_t total = 3 * AnalyticsRecorder::kKeptInMemory;
    for (std::size_t i = 0; i < total; ++i) {
        bounded.Record({{"n", i}});
        everything.Record({{"n", i}});
    }
    EXPECT_LE(bounded.lines().size(), AnalyticsRecorder::kKeptInMemory);
    // The lower limit is only half the bound, which leaves the recorder free to drop old lines in
    // batches instead of one at each call. The newest line must survive any trimming.
    EXPECT_GE(bounded.lines().size(), AnalyticsRecorder::kKeptInMemory / 2);
    EXPECT_EQ(bounded.lines().back()["n"], total - 1);
    EXPECT_EQ(everything.lines().size(), total);
    EXPECT_EQ(ReadJsonLines(data.path() / "analytics.jsonl").size(), total);
}

TEST(AnalyticsRecorder, TextThatIsNotUtf8IsRecordedWithoutThrowing) {
    TempAssets data;
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, data.path());
    // The bytes 0xff and 0xfe can never occur in valid UTF-8, and a strict JSON writer throws on
    // them. What the bad id turns into is left open; the test asks only that its line still parses
    // and that the next event is recorded normally.
    local.gameAnalytics.NewDesignEvent(std::string("Bad:\xff\xfe:Id"));
    local.gameAnalytics.NewDesignEvent("After");
    std::vector<Json> fromFile = ReadJsonLines(data.path() / "analytics.jsonl");
    ASSERT_EQ(fromFile.size(), 2u);
    EXPECT_EQ(fromFile[1]["id"], "After");
}

TEST(AnalyticsRecorder, AfterWritesFailTheFileResumesAndSaysHowManyLinesAreMissing) {
    TempAssets data;
    CapturedLog log;
    Engine engine({});
    AnalyticsRecorder recorder(data.path());
    const std::filesystem::path file = data.path() / "analytics.jsonl";
    // Gives the file one good line first, so it exists and has a size to use as the limit.
    recorder.Record({{"n", 0}});
    // A file-size limit makes the next writes fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards.
    rlimit tight = saved;
    // The limit equals the present size, so not one more byte fits. As SIGXFSZ is ignored, such a
    // write returns an error instead of ending the process.
    tight.rlim_cur = std::filesystem::file_size(file);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    recorder.Record({{"n", 1}});
    recorder.Record({{"n", 2}});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    // The first of these finds the file writable again, so the gap line has to go in before it.
    for (int n = 3; n < 6; ++n) recorder.Record({{"n", n}});

    const std::vector<Json> lines = ReadJsonLines(file);
    // The five lines are record 0, the gap line, and records 3, 4 and 5.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["n"], 0);
    EXPECT_EQ(lines[1]["service"], "analytics");
    EXPECT_EQ(lines[1]["kind"], "gap");
    EXPECT_EQ(lines[1]["lost"], 2);
    // Records 1 and 2 are gone and one gap line stands in their place, so record n sits at index n
    // - 1: record 3 at index 2, record 5 at index 4.
    for (int n = 3; n < 6; ++n) EXPECT_EQ(lines[static_cast<std::size_t>(n - 1)]["n"], n);
    // Memory holds records 0 to 5, including the two that the file lost, and no gap line.
    EXPECT_EQ(recorder.lines().size(), 6u);
    // One warning when writing starts to fail and one when it resumes; the second failed write
    // adds none.
    ASSERT_EQ(log.Warnings().size(), 2u);
    EXPECT_NE(log.Warnings()[0].find("cannot write"), std::string::npos) << log.Warnings()[0];
    EXPECT_NE(log.Warnings()[1].find("2 lines are missing"), std::string::npos) << log.Warnings()[1];
}

TEST(AnalyticsRecorder, PastItsSizeTheFileTurnsOverToOneOlderFile) {
    TempAssets data;
    Engine engine({});
    AnalyticsRecorder recorder(data.path());
    const std::string filler(400, 'x');
    // The filler text alone adds up to about three times the size limit, so the file must turn
    // over more than once and the oldest lines must be dropped.
    const std::size_t total = 3 * AnalyticsRecorder::kMaxFileBytes / filler.size();
    for (std::size_t i = 0; i < total; ++i) recorder.Record({{"n", i}, {"filler", filler}});

    const std::filesystem::path file = data.path() / "analytics.jsonl";
    const std::filesystem::path older = data.path() / "analytics.1.jsonl";
    EXPECT_LE(std::filesystem::file_size(file), AnalyticsRecorder::kMaxFileBytes);
    ASSERT_TRUE(std::filesystem::exists(older));
    EXPECT_LE(std::filesystem::file_size(older), AnalyticsRecorder::kMaxFileBytes);
    const std::vector<Json> newer = ReadJsonLines(file), previous = ReadJsonLines(older);
    ASSERT_FALSE(newer.empty());
    ASSERT_FALSE(previous.empty());
    // The two files hold the latest lines, one after the other.
    EXPECT_EQ(newer.back()["n"], total - 1);
    // The older file ends exactly one record before the newer one begins, so no line is lost or
    // written twice at the turnover.
    EXPECT_EQ(previous.back()["n"].get<std::size_t>() + 1, newer.front()["n"].get<std::size_t>());
    std::size_t files = 0;
    // Adds one for each name that starts with "analytics". A total of two shows that repeated
    // turnovers replace the older file and do not pile up numbered ones.
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        files += entry.path().filename().string().starts_with("analytics");
    EXPECT_EQ(files, 2u);
}

TEST(AnalyticsRecorder, TheFileIsTheUsersOnlyAndAPlantedLinkIsNotFollowed) {
    TempAssets data;
    // With an empty mask the system removes no permission bits, so the mode checked below is the
    // one the recorder asked for. The mask belongs to the whole process and is therefore put back
    // after the block.
    const mode_t savedMask = ::umask(0);
    {
        Engine engine({});
        AnalyticsRecorder recorder(data.path());
        recorder.Record({{"n", 0}});
    }
    ::umask(savedMask);
    // Read and write for the owner and nothing for group or others, that is 0600.
    EXPECT_EQ(std::filesystem::status(data.path() / "analytics.jsonl").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    TempAssets planted;
    const std::filesystem::path victim = planted.path() / "victim.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // recorder meets the link.
    std::ofstream(victim) << "not yours\n";
    std::filesystem::create_symlink(victim, planted.path() / "analytics.jsonl");
    CapturedLog log;
    Engine engine({});
    AnalyticsRecorder recorder(planted.path());
    recorder.Record({{"n", 0}});
    EXPECT_EQ(ReadLines(victim), std::vector<std::string>{"not yours"});
    // The refusal is reported, and the text check shows that it was the link that was recognised,
    // not some other open error.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("symbolic link"), std::string::npos) << log.Warnings()[0];
}

TEST(LocalGameAnalytics, RemoteValuesArriveAtStartAndUpdatesNotifyListeners) {
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, std::nullopt);
    LocalGameAnalytics& ga = local.gameAnalytics;
    int heard = 0, removedHeard = 0;
    ga.AddRemoteConfigsUpdatedListener([&] { ++heard; });
    auto removed = ga.AddRemoteConfigsUpdatedListener([&] { ++removedHeard; });
    // This listener is removed before anything happens, so its count has to stay 0 to the end,
    // while the first one hears the update.
    ga.RemoveRemoteConfigsUpdatedListener(removed);

    // Values set before Initialize are accepted but stay hidden: the service is not ready, lookups
    // give the caller's fallback and no listener runs.
    ASSERT_TRUE(
        ga.SetRemoteConfigs(DocumentFromJson(Json{{"lowMemAds", "0"}, {"shwAppOpnAd", 2}, {"flag", true}}).root())
            .ok());
    EXPECT_FALSE(ga.IsRemoteConfigsReady());
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("lowMemAds", "1"), "1") << "not started: fallback";
    EXPECT_EQ(heard, 0);

    ga.Initialize();
    EXPECT_TRUE(ga.IsRemoteConfigsReady());
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("lowMemAds", "1"), "0");
    // Values come back as text whatever their JSON type: the number 2 as "2" and the boolean as
    // "true".
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("shwAppOpnAd", "1"), "2");
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("flag", "x"), "true");
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("absent", "fallback"), "fallback");

    ASSERT_TRUE(ga.SetRemoteConfigs(DocumentFromJson(Json{{"lowMemAds", "1"}}).root()).ok());
    // Exactly one notification, from the update after the start; neither the first set nor
    // Initialize counts.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ga.GetRemoteConfigsValueAsString("shwAppOpnAd", "1"), "1") << "an update replaces every value";

    // Three shapes that must be refused: a root that is not an object, a value that is an array,
    // and a value that is null.
    for (const Json& bad : {Json::array({1}), Json{{"k", Json::array()}}, Json{{"k", nullptr}}}) {
        EXPECT_FALSE(ga.SetRemoteConfigs(DocumentFromJson(bad).root()).ok()) << bad.dump();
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
    // Changed between two calls that both still wait for the frame. The first must still answer
    // Available, so the result is fixed when the check is requested, not when the callback runs.
    local.firebase.SetDependencyResult(FirebaseDependencyStatus::UnavailableOther);
    ASSERT_TRUE(
        local.firebase.CheckAndFixDependenciesAsync([&](FirebaseDependencyStatus s) { answers.push_back(s); }).ok());
    EXPECT_TRUE(answers.empty());
    engine.RunFrame();
    EXPECT_EQ(answers, (std::vector{FirebaseDependencyStatus::Available, FirebaseDependencyStatus::UnavailableOther}));

    // A check that cannot start reports this through its return value and never runs its callback,
    // so the count stays at 2 after the next frame.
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
    // Turning collection on again does not bring back what was logged while it was off.
    local.firebase.SetAnalyticsCollectionEnabled(true);
    local.firebase.LogEvent("kept", {});
    auto events = local.recorder.Lines("firebase", "event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "kept");
    // An event without parameters is recorded with an empty object, not with null.
    EXPECT_EQ(events[0]["params"], Json::object());
}

TEST(LocalFacebook, InitCompletesOnTheNextFrame) {
    Engine engine({});
    LocalAnalytics local = InstallLocalAnalytics(engine, std::nullopt);
    bool completed = false;
    // The callback reads the flag itself, so completed turns true only if the service counts as
    // initialised before the callback runs.
    local.facebook.Init([&] { completed = local.facebook.IsInitialized(); }, nullptr);
    EXPECT_FALSE(local.facebook.IsInitialized());
    engine.RunFrame();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(local.recorder.Lines("facebook").empty()) << "starting is not the launch event";
}

}  // namespace
}  // namespace engine
