#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/FirebaseAnalyticsManager.h"
#include "platform/EngineFixtures.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/ServicesProfile.h"
#include "services/FacebookManager.h"
#include "services/PluginsManager.h"
#include "support/SourceTree.h"

namespace {

using engine::FirebaseDependencyStatus;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

TEST(ServicesProfileFile, KeysLeftOutKeepTheirDefaultsAndUnknownOrWrongOnesAreRefused) {
    TempAssets dir;
    const std::string file = (dir.path() / "profile.json").string();

    // Covers both ways of leaving keys out: a section with one key set and a section that is
    // empty.
    dir.Write("profile.json", R"({"firebase": {"dependencyStatus": "UnavailableMissing"}, "facebook": {}})");
    auto read = engine::ReadServicesProfile(file);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().firebase.dependencyStatus, FirebaseDependencyStatus::UnavailableMissing);
    EXPECT_DOUBLE_EQ(read.value().firebase.checkSeconds, 0.2);
    EXPECT_FALSE(read.value().firebase.checkThrows);
    EXPECT_TRUE(read.value().facebook.initSucceeds);
    EXPECT_DOUBLE_EQ(read.value().facebook.initSeconds, 0.3);
    EXPECT_FALSE(read.value().facebook.alreadyInitialized);

    // Guards the real asset: a key renamed in the reader but not in this file would be refused as
    // unknown.
    auto shipped = engine::ReadServicesProfile(support::SourcePath("assets/config/services.json"));
    ASSERT_TRUE(shipped.ok()) << shipped.error();

    // Each text is paired with the beginning of its error. For the unknown status the list of
    // accepted names may run on past the two written here.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"firebase": {"checkSecs": 1}})", "firebase.checkSecs: unknown key"},
        {R"({"adnetwork": {}})", "adnetwork: unknown key (expected firebase, facebook)"},
        {R"({"firebase": {"dependencyStatus": "Broken"}})",
         "firebase.dependencyStatus: expected one of Available, UnavailableDisabled"},
        {R"({"firebase": {"checkSeconds": -0.1}})", "firebase.checkSeconds: expected a number of seconds 0 or more"},
        {R"({"facebook": {"initSucceeds": "yes"}})", "facebook.initSucceeds: expected true or false, found a text"},
        {R"({"facebook": true})", "facebook: expected an object, found a boolean"},
    };
    for (const auto& [text, error] : refused) {
        SCOPED_TRACE(text);
        dir.Write("profile.json", text);
        auto bad = engine::ReadServicesProfile(file);
        ASSERT_FALSE(bad.ok());
        EXPECT_TRUE(bad.error().starts_with(file + ": " + error)) << bad.error();
    }
}

// A fresh engine whose local services behave as the profile says.
struct ProfiledServices {
    CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
    engine::LocalAnalytics local = engine::InstallLocalAnalytics(engine, std::nullopt);
    // The body runs once all members are built, so the profile reaches an engine whose local
    // analytics are already installed.
    explicit ProfiledServices(const engine::ServicesProfile& profile) { engine::ApplyServicesProfile(engine, profile); }
};

// The bootstrap as the shipped profile shapes it.
struct ShippedProfile : ::testing::Test {
    CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
    engine::LocalAnalytics local = engine::InstallLocalAnalytics(engine, std::nullopt);
    PluginsManager* plugins = engine::GameObject::Create("Plugins")->AddComponent<PluginsManager>();

    // The game time at which each log line first appeared, running until `seconds`.
    std::map<std::string, double> RunLogging(double seconds) {
        std::map<std::string, double> seen;
        // Index of the first captured line not yet looked at. It lives outside the lambda, so each
        // call goes through the new lines alone.
        std::size_t read = 0;
        auto collect = [&] {
            const auto& lines = engine::LogSinks::Get().Captured();
            // emplace leaves an existing key alone, so a line logged again keeps its first time.
            // The stamp is the engine's time when collected, which is exact to one frame.
            for (; read < lines.size(); ++read) seen.emplace(lines[read].text, engine.time().time);
        };
        // Picks up what was logged before the loop; otherwise those lines would be stamped with
        // the time of the first frame.
        collect();
        while (engine.time().time < seconds) {
            engine.RunFrame();
            collect();
        }
        return seen;
    }
};

TEST(ProfiledStart, FirebaseReportsOnTheMainThreadAfterItsCheckAsTheProfileSays) {
    struct Case {
        const char* name;
        FirebaseDependencyStatus status;
        bool throws;
        const char* line;  // the outcome's log line
        bool error;
        bool started;
    };
    const Case cases[] = {
        {"available", FirebaseDependencyStatus::Available, false, "NQ >> Firebase Initialized", false, true},
        {"another status", FirebaseDependencyStatus::UnavailableUpdating, false,
         "Could not resolve all Firebase dependencies: UnavailableUpdating", true, false},
        {"the check throws", FirebaseDependencyStatus::Available, true, "Error Initializing firebase", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ServicesProfile profile;
        profile.firebase.dependencyStatus = c.status;
        profile.firebase.checkThrows = c.throws;
        // Half a second is 30 frames, counted from InitFirebase; the frame run before that call is
        // not part of it.
        profile.firebase.checkSeconds = 0.5;
        ProfiledServices run(profile);
        engine::Engine& e = run.engine;
        engine::LocalAnalytics& l = run.local;
        const CapturedLog& caseLog = run.log;
        auto* boot = engine::GameObject::Create("Plugins")->AddComponent<PluginsManager>();
        e.RunFrame();
        boot->InitFirebase();
        if (c.throws) {
            // No frame has run since InitFirebase, so the error has to come from within the call.
            // The whole list is compared, which rules out a second error.
            EXPECT_EQ(caseLog.Errors(), std::vector<std::string>{c.line}) << "refused at once";
            continue;
        }
        // 29 frames are 0.483 s, one short of the outcome.
        e.RunFrames(29);
        EXPECT_TRUE(caseLog.Errors().empty() && l.recorder.Lines("firebase").empty()) << "the check is still out";
        e.RunFrame();
        // The flag belongs to the class, not to this engine. The second case expects false right
        // after the first expected true, so it also shows that the earlier result does not carry
        // over.
        EXPECT_EQ(FirebaseAnalyticsManager::isFirebaseInitialized.get(), c.started);
        EXPECT_EQ(l.recorder.Lines("firebase", "event").size(), c.started ? 2u : 0u);
        EXPECT_EQ(caseLog.Errors().size(), c.error ? 1u : 0u);
        // The level is part of the check: success must be logged as information, an unresolved
        // status as an error.
        EXPECT_TRUE(engine::testing::Contains(caseLog.Lines(c.error ? engine::LogLevel::Error : engine::LogLevel::Info),
                                              c.line));
    }
}

TEST(ProfiledStart, FacebookSendsGameLaunchAndActivatesAsItsStartUpAllows) {
    struct Case {
        const char* name;
        bool succeeds, already;
        const char* line;  // logged when the start-up completes; null: no start-up is needed
        std::size_t activations;
    };
    const Case cases[] = {
        {"starts", true, false, "Facebook Sdk initialized", 1},
        {"fails to start", false, false, "Failed to Initialize the Facebook SDK", 0},
        {"already started", true, true, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // initSeconds is left at its default of 0.3, on which the 17 and 18 frames below depend.
        engine::ServicesProfile profile;
        profile.facebook.initSucceeds = c.succeeds;
        profile.facebook.alreadyInitialized = c.already;
        ProfiledServices run(profile);
        engine::Engine& e = run.engine;
        engine::LocalAnalytics& l = run.local;
        const CapturedLog& caseLog = run.log;
        auto* facebook = engine::GameObject::Create("Facebook")->AddComponent<FacebookManager>();
        facebook->InitilizeFacebook();
        EXPECT_EQ(l.recorder.Lines("gameanalytics", "design").size(), 1u) << "GameLaunch goes at once";
        EXPECT_EQ(l.recorder.Lines("facebook", "activate").size(), c.already ? 1u : 0u);
        e.RunFrames(17);  // 0.2833 s: the 0.3 s start-up is still under way
        EXPECT_EQ(l.recorder.Lines("facebook", "activate").size(), c.already ? 1u : 0u);
        e.RunFrame();
        EXPECT_EQ(l.recorder.Lines("facebook", "activate").size(), c.activations);
        // Counts both outcome messages together, so a start-up that reports twice, or reports
        // success and failure, fails even though the expected line is present. An SDK that is
        // already started must report neither.
        int completions = 0;
        for (const std::string& line : caseLog.Lines(engine::LogLevel::Info))
            completions += line == "Facebook Sdk initialized" || line == "Failed to Initialize the Facebook SDK";
        EXPECT_EQ(completions, c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(engine::testing::Contains(caseLog.Lines(engine::LogLevel::Info), c.line));
        }
        // Stops the test before the index below if the list is empty, and shows that completing
        // the start-up sent no second event.
        ASSERT_EQ(l.recorder.Lines("gameanalytics", "design").size(), 1u);
        EXPECT_EQ(l.recorder.Lines("gameanalytics", "design")[0]["id"], "GameLaunch");
    }
}

TEST_F(ShippedProfile, TheShippedProfileSpacesTheWholeStartUpAsTheGameExpects) {
    auto shipped = engine::ReadServicesProfile(support::SourcePath("assets/config/services.json"));
    ASSERT_TRUE(shipped.ok());
    engine::ApplyServicesProfile(engine, shipped.value());
    // Set before the bootstrap runs, since its sequence goes on to start Facebook through this
    // field.
    plugins->facebookManager = engine::GameObject::Create("Facebook")->AddComponent<FacebookManager>();
    plugins->InitiliazePluginsAfterConsent();
    // 5 s leaves room after the last expected line at 4.8 s. A line that never appeared makes at()
    // throw, which fails the test.
    const auto seen = RunLogging(5);
    constexpr double kFrame = 1.0 / 60;
    EXPECT_NEAR(seen.at("NQ >> Firebase Initialized"), 0.2, kFrame);
    EXPECT_NEAR(seen.at("PluginsMan >> Facebook init sent"), 4.5, kFrame) << "ads and notifications searched: +2 s";
    // The 4.5 s at which the init is sent plus 0.3 s of start-up.
    EXPECT_NEAR(seen.at("Facebook Sdk initialized"), 4.8, kFrame);
}

}  // namespace
