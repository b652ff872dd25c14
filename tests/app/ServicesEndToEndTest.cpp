// The outside services as a real run of the program leaves them: the stored notification, the
// analytics record and the remote flags, with the clock, remote values and profile given on the
// command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/Json.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using apptest::ProcessResult;
using engine::Json;

// Adds reading of the files that a finished run leaves in its data folder.
class ServicesRun : public apptest::ProgramRun {
protected:
    // A file that can't be opened gives an empty text, not an error, so a missing file shows up in
    // the check that follows.
    std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The last argument turns exceptions off: text that isn't valid JSON, an empty one included,
    // gives a discarded value instead of a throw.
    Json ReadJson(const fs::path& file) { return Json::parse(Read(file), nullptr, false); }
};

// The three runs share one data folder, so each starts from the preferences and notifications that
// the one before it stored. Their order and clock times therefore belong together. Only the first
// run clicks the consent button and is given remote values.
TEST_F(ServicesRun, AFirstSessionSchedulesTheNotificationSendsGameLaunchAndTakesTheRemoteFlags) {
    const fs::path data = root / "data";
    const fs::path script = Write("consent.script", "frames 2\nclick consentAcceptBtn\nwait 4\n");
    const fs::path remote = Write("remote.json", R"({"values": {"shwAppOpnAd": "2"}, "ready": "start"})");
    ProcessResult run = Run({"--headless", "--clock", "2026-12-24T08:00:00+01:00", "--script", script.string(),
                             "--data-dir", data.string(), "--remote-config", remote.string()});
    ASSERT_EQ(run.status, 0) << run.err;

    const Json notifications = ReadJson(data / "notifications.json");
    ASSERT_EQ(notifications["scheduled"].size(), 1u) << notifications.dump();
    const std::string fireTime = notifications["scheduled"][0]["fireTime"];
    // Scheduled 1.5 s after the accept button, on a clock that moves with the frames.
    EXPECT_TRUE(fireTime.starts_with("2026-12-24T20:00:01.")) << fireTime;
    EXPECT_TRUE(fireTime.ends_with("+01:00")) << fireTime;
    // 43200 s are 12 hours, the same distance as from the start at 08:00 to the fire time at
    // 20:00.
    EXPECT_EQ(notifications["scheduled"][0]["repeatSeconds"], 43200);

    const std::string analytics = Read(data / "analytics.jsonl");
    EXPECT_NE(analytics.find(R"("id":"GameLaunch")"), std::string::npos);
    EXPECT_NE(analytics.find(R"("service":"facebook")"), std::string::npos);
    const std::string log = Read(data / "log.txt");
    EXPECT_NE(log.find("NQ >> RemoteConfigsValue: canShowAppOpenAd: False"), std::string::npos);
    EXPECT_NE(log.find("permission requested: android.permission.READ_EXTERNAL_STORAGE"), std::string::npos);
    const Json prefs = ReadJson(data / "prefs.json");
    // The remote text "2" turns the flag off: it is logged as False and stored as 0.
    EXPECT_EQ(prefs["int"]["canShowAppOpenAd"], 0);
    // This holds the moment of scheduling, not of firing: 08:00:01, which is 12 hours before the
    // fire time above.
    EXPECT_TRUE(std::string(prefs["string"]["NotificationTime"]).starts_with("2026-12-24T08:00:01."));

    // Three hours later nothing is pending; thirteen hours after the first, a fresh one is. Consent
    // is stored now, so the splash starts the services by itself.
    const fs::path waiting = Write("wait.script", "wait 4\n");
    // 11:00 is still inside the 12 hours that began at 08:00:01, so this run takes the early
    // return that the log line below records, and the list ends up empty.
    ProcessResult later = Run({"--headless", "--clock", "2026-12-24T11:00:00+01:00", "--script", waiting.string(),
                               "--data-dir", data.string()});
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_TRUE(ReadJson(data / "notifications.json")["scheduled"].empty());
    EXPECT_NE(Read(data / "log.txt").find("NQ >> sending notification return"), std::string::npos);
    // 21:00 is past those 12 hours, so a new notification is set, again 12 hours ahead: 21:00 on
    // the 24th gives 09:00 on the 25th. The compared prefix leaves the last digit of the seconds
    // open.
    ProcessResult next = Run({"--headless", "--clock", "2026-12-24T21:00:00+01:00", "--script", waiting.string(),
                              "--data-dir", data.string()});
    ASSERT_EQ(next.status, 0) << next.err;
    const Json fresh = ReadJson(data / "notifications.json");
    ASSERT_EQ(fresh["scheduled"].size(), 1u);
    EXPECT_TRUE(std::string(fresh["scheduled"][0]["fireTime"]).starts_with("2026-12-25T09:00:0"));
}

// With the ad network's callbacks on its own thread, one script gives the same record twice, frame
// numbers included: the hand-off to the main thread does not depend on how fast the thread was.
// The run meets every full-screen format: the launch's app-open ad, a rewarded hint and the
// interstitial before the next level.
TEST_F(ServicesRun, WorkerCallbacksGiveTheSameRecordOnEveryRun) {
    const fs::path profile = Write("worker.json", R"({"callbacks": "worker"})");
    const std::string prefs = R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1,
        "Tutorial2Completed": 1, "levelIndex": 2}, "float": {}, "string": {}})";
    const fs::path script =
        Write("play.script",
              "wait 3\nad-close\nwait 3\nclick hintsBtn\nwait 1\nclick revealHintsBtn\nwait 8\n"
              "click hintsCrossBtn\nwait 1\n" +
                  Read(support::SourcePath("assets/Levels/walkthroughs/2-solve.txt")) + "click successNext\nwait 10\n");
    std::vector<std::string> records;
    for (int run = 0; run < 2; ++run) {
        const fs::path data = root / ("data" + std::to_string(run));
        fs::create_directories(data);
        std::ofstream(data / "prefs.json") << prefs;
        ProcessResult result = Run({"--headless", "--clock", "2026-12-24T08:00:00+01:00", "--ad-profile",
                                    profile.string(), "--script", script.string(), "--data-dir", data.string()});
        ASSERT_EQ(result.status, 0) << result.err;
        records.push_back(Read(data / "analytics.jsonl"));
    }
    for (const char* id : {"AdMob:AppOpenAd:Shown", "Reward:rAD:RevealHint", "AdMob:iAd:Shown"})
        EXPECT_NE(records[0].find(std::string("\"id\":\"") + id + "\""), std::string::npos) << id;
    EXPECT_TRUE(records[0] == records[1]) << "the two runs' analytics.jsonl differ";
}

// Each case has one bad option: a remote value given as the number 2 where the test above gives
// the text "2", a profile key that isn't known, and a clock without seconds or zone. The message
// must name the option and, for a file, its path and the key at fault, and the exit status is 2 in
// all three.
TEST_F(ServicesRun, UnreadableServiceFilesStopTheRunBeforeItStarts) {
    const fs::path data = root / "data";
    const fs::path remote = Write("remote.json", R"({"values": {"shwAppOpnAd": 2}})");
    const fs::path profile = Write("profile.json", R"({"facebook": {"initSecs": 1}})");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--remote-config", remote.string()},
         "pella: --remote-config: " + remote.string() +
             ": values: \"shwAppOpnAd\": expected a text, found an integer\n"},
        {{"--services-profile", profile.string()},
         "pella: --services-profile: " + profile.string() + ": facebook.initSecs: unknown key\n"},
        {{"--clock", "2026-12-24 08:00"},
         "pella: --clock: \"2026-12-24 08:00\" is not a date-time like 2026-12-23T10:00:00Z or "
         "2026-12-23T10:00:00+01:00\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--max-seconds", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessResult run = Run(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
    }
    // Checked once after the loop, because all cases are given the same data folder: had one of
    // them got as far as creating it, it would still be there.
    EXPECT_FALSE(fs::exists(data)) << "nothing ran";
}

}  // namespace
