/*
 * Checks how a remote config JSON file is read and how its values reach UserPrefs and the stored
 * preferences. The first test drives the reader alone, one text at a time. The other two put a
 * PluginsManager on a running engine, call InitiliazePluginsAfterConsent and watch the flags
 * change. One of them hands the values to the local analytics service with a delay counted in
 * frames of 1/60 s; the other sends a file through the remote-config script verb, which skips the
 * delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UserPrefs.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Time.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/RemoteConfigFile.h"
#include "services/PluginsManager.h"
#include "support/Harness.h"
#include "support/SourceTree.h"

namespace {

using engine::testing::CapturedLog;
using engine::testing::TempAssets;

TEST(RemoteConfigFile, ReadsValuesAndWhenTheyAreReadyAndRefusesEveryOtherShape) {
    struct Case {
        const char* text;
        const char* error;  // the part after "FILE: "; null when the file is accepted
        // Empty both for "start" and for a file with no ready member, while 0 stays a real number,
        // so "at start" and "after 0 seconds" remain distinct results.
        std::optional<double> ready;
    };
    const Case cases[] = {
        {R"({"values": {"shwAppOpnAd": "2"}, "ready": "start"})", nullptr, std::nullopt},
        {R"({"values": {}})", nullptr, std::nullopt},
        {R"({"values": {"a": "1"}, "ready": 2.5})", nullptr, 2.5},
        {R"({"values": {"a": "1"}, "ready": 0})", nullptr, 0.0},
        {R"({"ready": "start"})", "values: missing", std::nullopt},
        {R"({"values": {"shwAppOpnAd": 2}})", "values: \"shwAppOpnAd\": expected a text, found an integer",
         std::nullopt},
        {R"({"values": ["a"]})", "values: expected an object, found a list", std::nullopt},
        {R"({"values": {}, "ready": "later"})", "ready: expected \"start\" or a number of seconds 0 or more",
         std::nullopt},
        {R"({"values": {}, "ready": -1})", "ready: expected \"start\" or a number of seconds 0 or more", std::nullopt},
        {R"({"values": {}, "delay": 1})", "delay: unknown member", std::nullopt},
        {R"([1])", "expected an object, found a list", std::nullopt},
        {R"({"values": )", "", std::nullopt},
    };
    TempAssets dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("remote.json", c.text);
        const std::string file = (dir.path() / "remote.json").string();
        auto read = engine::ReadRemoteConfigFile(dir.path() / "remote.json");
        if (!c.error) {
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read.value().readySeconds, c.ready);
            continue;
        }
        ASSERT_FALSE(read.ok());
        // Only the beginning has to match. The truncated last case expects an empty text, so it
        // pins the path and the ": " after it and leaves the JSON parser's own wording free.
        EXPECT_TRUE(read.error().starts_with(file + ": " + c.error)) << read.error();
    }
    auto missing = engine::ReadRemoteConfigFile(dir.path() / "absent.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().starts_with((dir.path() / "absent.json").string() + ": cannot be read"))
        << missing.error();
}

// The bootstrap with values that arrive some time after the analytics service starts.
struct LateRemoteValues : ::testing::Test {
    // Members are built from top to bottom and destroyed in reverse, so the capture outlives the
    // engine, and the analytics are installed before the plugins component exists.
    CapturedLog log;
    // The member hides the namespace of the same name in ordinary lookup, but a name before ::
    // skips variables, so engine::InstallLocalAnalytics(engine, ...) still resolves.
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
    engine::LocalAnalytics local = engine::InstallLocalAnalytics(engine, std::nullopt);
    PluginsManager* plugins = engine::GameObject::Create("Plugins")->AddComponent<PluginsManager>();

    int RemoteLines() const {
        int n = 0;
        for (const std::string& l : log.Lines(engine::LogLevel::Info)) n += l.starts_with("NQ >> RemoteConfigsValue: ");
        return n;
    }
};

TEST_F(LateRemoteValues, ArriveAsAnUpdateAfterTheirSecondsOfUnscaledTime) {
    engine::ApplyRemoteConfigFile(local.gameAnalytics, {{{"shwAppOpnAd", "0"}, {"shwLoadingAd", "0"}}, 2.0});
    // The 2 s run from the service's start, not from the call above. Were these 30 frames counted,
    // the values would arrive at frame 90 of the wait below and its zero check would fail.
    engine.RunFrames(30);  // the service starts half a second after the values were given
    plugins->InitiliazePluginsAfterConsent();
    EXPECT_EQ(RemoteLines(), 0) << "nothing is ready at start";
    EXPECT_TRUE(UserPrefs::Instance().canShowAppOpenAd);

    engine::Time::SetTimeScale(0);  // a full-screen ad holds game time; the service's clock goes on
    // 119 frames are 1.983 s, just short of the delay; the single frame after them completes 2.0
    // s.
    engine.RunFrames(119);
    EXPECT_EQ(RemoteLines(), 0);
    engine.RunFrame();
    // Two values were given, yet one delivery logs eight lines.
    EXPECT_EQ(RemoteLines(), 8);
    EXPECT_FALSE(UserPrefs::Instance().canShowAppOpenAd);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine.prefs().GetInt("canShowLoadingiAd", -1), 0);
    // 3.33 s is longer than the 2 s delay, so a delivery that repeated would add lines here.
    engine.RunFrames(200);
    EXPECT_EQ(RemoteLines(), 8) << "delivered once";
}

TEST(RemoteConfigVerb, DeliversTheFileAtOnceAndAFileThatCannotBeReadFailsTheScript) {
    support::Harness harness;
    TempAssets dir;
    dir.Write("later.json", R"({"values": {"shwAppOpnAd": "2", "showFlyReward": "0"}, "ready": 100})");
    dir.Write("bad.json", R"({"values": {"shwAppOpnAd": 2}})");
    auto* plugins = engine::GameObject::Create("Plugins")->AddComponent<PluginsManager>();
    plugins->InitiliazePluginsAfterConsent();
    // Establishes the starting value, so that the false seen after the script can be put down to
    // the file.
    ASSERT_TRUE(UserPrefs::Instance().canShowAppOpenAd);

    const std::string later = (dir.path() / "later.json").string();
    app::ScriptResult ran = harness.RunScript("remote-config \"" + later + "\"\nframes 1\n");
    ASSERT_NE(ran.ending, app::ScriptResult::Ending::Failed) << ran.error;
    EXPECT_FALSE(UserPrefs::Instance().canShowAppOpenAd) << "the file's ready time is not waited for";
    EXPECT_FALSE(UserPrefs::Instance().canShowFlyReward);
    EXPECT_EQ(harness.engine().prefs().GetInt("canShowAppOpenAd", -1), 0);

    const std::string bad = (dir.path() / "bad.json").string();
    ran = harness.RunScript("remote-config \"" + bad + "\"\n");
    ASSERT_EQ(ran.ending, app::ScriptResult::Ending::Failed);
    // The message is built in layers: script name and line, the verb, then the reader's own error
    // with its path.
    EXPECT_EQ(ran.error,
              "test.script:1: remote-config: " + bad + ": values: \"shwAppOpnAd\": expected a text, found an integer");
    EXPECT_FALSE(UserPrefs::Instance().canShowAppOpenAd) << "a refused file changes nothing";
}

}  // namespace
