#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/FirebaseAnalyticsManager.h"
#include "core/GameKeys.h"
#include "core/UserPrefs.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/Json.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/LocalNotifications.h"
#include "services/FacebookManager.h"
#include "services/MobileNotificationManager.h"
#include "services/PluginsManager.h"
#include "support/SourceTree.h"

namespace {

using engine::Json;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

// The document made here is a temporary that lives until the end of this statement, so its root
// may be used during the call but not kept.
engine::Status SetRemote(engine::LocalGameAnalytics& analytics, const Json& values) {
    return analytics.SetRemoteConfigs(engine::DocumentFromJson(values).root());
}

// The order of the members matters, as they are built from top to bottom and destroyed in reverse:
// the services and the bootstrap need a running engine, and the folder and the log capture must
// outlast it.
struct BootstrapFixture : ::testing::Test {
    TempAssets data;  // the data folder, for analytics.jsonl
    CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
    engine::LocalAnalytics local = engine::InstallLocalAnalytics(engine, data.path());
    // Owned by the engine, not by the fixture. It exists before the test body starts, which makes
    // it the first bootstrap and therefore the instance.
    PluginsManager* plugins = engine::GameObject::Create("Plugins")->AddComponent<PluginsManager>();

    void SetNetwork(bool on) { engine::testing::SetNetwork(engine, on); }
    std::vector<std::string> Info() const { return log.Lines(engine::LogLevel::Info); }
    // Counts lines whose whole text is equal; a prefix or a part does not match.
    int Count(std::string_view text) const {
        int n = 0;
        for (const engine::LogLine& l : engine::LogSinks::Get().Captured()) n += l.text == text;
        return n;
    }
    // Keeps the order of the log, so a test can check the sequence of the flags as well as their
    // values.
    std::vector<std::string> RemoteLines() const {
        std::vector<std::string> out;
        for (const std::string& l : Info())
            if (l.starts_with("NQ >> RemoteConfigsValue: ")) out.push_back(l);
        return out;
    }
};

using StartUpTest = BootstrapFixture;
using RemoteConfigTest = BootstrapFixture;
using FirebaseStartTest = BootstrapFixture;

// Where the bootstrap finds a service's component: in its reference, by searching the scene, or nowhere.
enum Where { Linked, Found, Missing };

// Creates the component for both Linked and Found; the difference is made by the caller, which
// sets the bootstrap's reference only for Linked. Missing gives null and leaves no object for the
// search to find.
template <class T>
T* Place(Where where, const char* name) {
    return where == Missing ? nullptr : engine::GameObject::Create(name)->AddComponent<T>();
}

// With all references set, ads come at 0.5 s, notifications one second later and Facebook one more
// after that. A search for ads moves its call from 0.5 to 1.5 s and everything behind it by the
// same second. Missing notifications still cost their second, 1.5 + 1 + 1 = 3.5 s for Facebook,
// but their call never happens.
TEST(StartUpTiming, StepsRunInOrderWithTheirWaits) {
    // Each empty reference costs one second before its step's work, found or not; -1: never.
    struct Case {
        const char* name;
        Where ads, notifications, facebook;
        // The Step times are when a step announces itself, the Sent times when its service is
        // really called; they differ by the one-second search.
        double adsSent, notificationsStep, notificationsSent, facebookStep, facebookSent;
    };
    const Case cases[] = {
        {"references set", Linked, Linked, Linked, 0.5, 1.5, 1.5, 2.5, 2.5},
        {"ads found by search", Found, Linked, Linked, 1.5, 2.5, 2.5, 3.5, 3.5},
        {"ads missing", Missing, Linked, Linked, -1, 2.5, 2.5, 3.5, 3.5},
        {"notifications found by search", Linked, Found, Linked, 0.5, 1.5, 2.5, 3.5, 3.5},
        {"notifications missing", Linked, Missing, Linked, 0.5, 1.5, -1, 3.5, 3.5},
        {"facebook found by search", Linked, Linked, Found, 0.5, 1.5, 1.5, 2.5, 3.5},
        {"facebook missing", Linked, Linked, Missing, 0.5, 1.5, 1.5, 2.5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for this row alone. Reading starts at index 0 below, so lines left from an
        // earlier row would be taken for lines at time 0.
        CapturedLog caseLog;
        engine::Engine e(engine::testing::AssetsAt(support::SourcePath("assets")));
        engine::LocalAnalytics l = engine::InstallLocalAnalytics(e, std::nullopt);
        engine::InstallLocalNotifications(e, std::nullopt);
        auto* boot = engine::GameObject::Create("Plugins")->AddComponent<PluginsManager>();
        auto* ads = Place<AdsManager>(c.ads, "Ads");
        auto* notifications = Place<MobileNotificationManager>(c.notifications, "Notifications");
        if (notifications) notifications->messages = {"Come back!"};
        auto* facebook = Place<FacebookManager>(c.facebook, "Facebook");
        if (c.ads == Linked) boot->adsManager = ads;
        if (c.notifications == Linked) boot->mobileNotificationManager = notifications;
        if (c.facebook == Linked) boot->facebookManager = facebook;

        boot->InitiliazePluginsAfterConsent();
        // Maps a log text to the game time at which it first appeared; emplace ignores repeats.
        std::map<std::string, double> seen;
        std::size_t read = 0;
        // Picks up where it stopped the last time, so a line gets the time of the frame that wrote
        // it.
        auto collect = [&] {
            const auto& lines = engine::LogSinks::Get().Captured();
            for (; read < lines.size(); ++read) seen.emplace(lines[read].text, e.time().time);
        };
        // Before any frame has run, to give time 0 to what the call logs by itself, such as the
        // updated keys.
        collect();
        // Twice the latest time in the table, so that a line which should never come has had ample
        // time to appear.
        while (e.time().time < 7) {
            e.RunFrame();
            collect();
        }
        // Uses the table's own mark for never, so one EXPECT_NEAR covers both a time and an
        // absence.
        auto at = [&](const char* line) { return seen.count(line) ? seen[line] : -1.0; };
        // A wait ends on the first frame at or after its time, so a step can be late by up to one
        // frame.
        constexpr double kFrame = 1.0 / 60;
        EXPECT_NEAR(at("NQ >> GA Keys updated"), 0, 1e-9);
        EXPECT_NEAR(at("PluginsMan >> Initializing Ads"), 0.5, kFrame);
        EXPECT_NEAR(at("PluginsMan >> Ads init sent"), c.adsSent, kFrame);
        if (c.adsSent >= 0) {
            EXPECT_NEAR(at("NQ >> Init Ads Manager"), c.adsSent, kFrame) << "consent goes with the call";
        }
        EXPECT_NEAR(at("PluginsMan >> Initializing Notifications"), c.notificationsStep, kFrame);
        EXPECT_NEAR(at("PluginsMan >> Notifications init sent"), c.notificationsSent, kFrame);
        EXPECT_NEAR(at("NQ >> sending default notification call: Come back!"), c.notificationsSent, kFrame);
        EXPECT_NEAR(at("PluginsMan >> Initializing Facebook"), c.facebookStep, kFrame);
        EXPECT_NEAR(at("PluginsMan >> Facebook init sent"), c.facebookSent, kFrame);
        // Half a frame of tolerance accepts the first frame and excludes both time 0 and the
        // second frame.
        EXPECT_NEAR(at("NQ >> Firebase Initialized"), kFrame, kFrame / 2) << "in parallel, on the next frame";
        const bool facebookRan = c.facebookSent >= 0;
        if (facebookRan) {
            EXPECT_NEAR(at("Facebook Sdk initialized"), c.facebookSent + kFrame, kFrame);
        }
        EXPECT_EQ(l.recorder.Lines("facebook", "activate").size(), facebookRan ? 1u : 0u);
        EXPECT_EQ(l.recorder.Lines("gameanalytics", "design").size(), facebookRan ? 1u : 0u) << "GameLaunch";
        EXPECT_TRUE(caseLog.Errors().empty());
    }
}

// The call only starts the dependency check. Its answer arrives in the next frame, and that is
// when the flag is set and the two events go out in this order. The last check makes sure that no
// event was tried before Firebase was ready, since such an event is dropped with a log line.
TEST_F(StartUpTest, FirebaseStartsAloneOnTheNextFrameAndSendsItsTwoEvents) {
    plugins->InitiliazePluginsAfterConsent();
    EXPECT_FALSE(FirebaseAnalyticsManager::isFirebaseInitialized.get()) << "the answer comes on the main thread later";
    engine.RunFrame();
    EXPECT_TRUE(FirebaseAnalyticsManager::isFirebaseInitialized.get());
    EXPECT_TRUE(plugins->app);
    EXPECT_TRUE(local.firebase.collectionEnabled());
    EXPECT_EQ(local.firebase.logLevel(), engine::FirebaseLogLevel::Debug);
    auto events = local.recorder.Lines("firebase", "event");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "game_start");
    EXPECT_EQ(events[0]["params"], (Json{{"gameStart", "started"}}));
    EXPECT_EQ(events[1]["name"], "SessionStart");
    EXPECT_EQ(events[1]["params"], (Json{{"session", "start"}}));
    EXPECT_EQ(Count("Cannot log Firebase event, firebase not initialzed..."), 0);
}

TEST_F(StartUpTest, ASecondBootstrapDestroysItsHostAndTheFirstAnnouncesThePlatform) {
    EXPECT_EQ(PluginsManager::Instance(), plugins);
    EXPECT_EQ(plugins->gameObject().scene(), &engine.dontDestroyOnLoadScene());
    // Held through a Ref because the object is about to be destroyed: a Ref then tests false,
    // whereas a plain pointer would dangle.
    engine::Ref<PluginsManager> second(engine::GameObject::Create("Plugins2")->AddComponent<PluginsManager>());
    engine.RunFrames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(PluginsManager::Instance(), plugins);
    // One line from two bootstraps: the duplicate goes away without announcing anything.
    EXPECT_EQ(Count("NQ >> Platform is Playstore"), 1);
}

TEST_F(StartUpTest, TheBuildKeysGoToTheLastAndroidEntry) {
    // A reference to the live settings, so the checks below see what the bootstrap wrote. The
    // entries must be in place before the call, which looks for its platform at once.
    auto& platforms = local.gameAnalytics.settings().platforms;
    platforms = {{"Android", "a", {}}, {"iOS", "i", {}}, {"Android", "b", {}}, {"WebGL", "w", {}}};
    plugins->InitiliazePluginsAfterConsent();
    // Of the two Android entries only the later one, index 2, receives the keys; the earlier one
    // and the other platforms keep theirs.
    EXPECT_EQ(platforms[0].gameKey, "a");
    EXPECT_EQ(platforms[2].gameKey, GameKeys::GetGAGameKey());
    EXPECT_EQ(platforms[2].secretKey, GameKeys::GetGASecretKey());
    EXPECT_FALSE(platforms[2].secretKey.empty());
    EXPECT_EQ(platforms[3].gameKey, "w");
}

// A missing entry costs one error and the "updated" line, but does not stop the start of the
// service.
TEST_F(StartUpTest, WithNoAndroidEntryTheServiceStillStartsAndTheGapIsReported) {
    local.gameAnalytics.settings().platforms = {{"iOS", "i", {}}};
    plugins->InitiliazePluginsAfterConsent();
    EXPECT_TRUE(local.gameAnalytics.IsInitialized());
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(Count("NQ >> GA Keys updated"), 0);
}

TEST_F(StartUpTest, TheSecretKeyReachesTheServiceButNeverTheRecordTheLogOrADump) {
    const std::string secret = GameKeys::GetGASecretKey().Reveal();
    // Guards the searches below: an empty key would be found at position 0 of any text, and a
    // shortened one would prove little.
    ASSERT_EQ(secret.size(), 40u);
    engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    engine::GameObject::Create("Facebook")->AddComponent<FacebookManager>();
    plugins->InitiliazePluginsAfterConsent();
    // Six seconds cover the whole sequence. Nothing is linked here and there is no notification
    // manager, so all three searches cost a second: ads are sent at 1.5 s, notifications start at
    // 2.5 s, Facebook starts at 4.5 s and is sent at 5.5 s.
    engine.RunFrames(60 * 6);
    // Shows that the real key was in use during the run, so its absence from the outputs is not
    // due to its never being set.
    EXPECT_EQ(local.gameAnalytics.settings().platforms.back().secretKey.Reveal(), secret);

    std::ifstream in(data.path() / "analytics.jsonl");
    std::stringstream recorded;
    recorded << in.rdbuf();
    // Without this an empty or missing file would pass the search that follows.
    ASSERT_FALSE(recorded.str().empty());
    EXPECT_EQ(recorded.str().find(secret), std::string::npos);
    for (const engine::LogLine& l : engine::LogSinks::Get().Captured())
        EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
    // Also covers the registered static fields, which a debugging dump would write out.
    EXPECT_EQ(engine::WrittenJson([](engine::ValueWriter& w) { engine::StaticRegistry::Get().DumpAll(w); })
                  .dump()
                  .find(secret),
              std::string::npos);
}

// Values are read as integers and only 1 means on: "2" turns the flag off, while "01" is the
// number 1 and turns it on. The six keys not sent take their defaults, which are off for canShowCP
// and canShowNewFail and on for the other four.
TEST_F(RemoteConfigTest, OnlyAnExactOneTurnsAFlagOnAndAbsentKeysTakeTheirDefaults) {
    UserPrefs* prefs = &UserPrefs::Instance();
    UserPrefs::canShowLaunchPopUp = false;  // to see the default of an absent key applied
    ASSERT_TRUE(SetRemote(local.gameAnalytics, {{"shwAppOpnAd", "2"}, {"showNotif", "01"}}).ok());
    plugins->InitiliazePluginsAfterConsent();

    EXPECT_EQ(RemoteLines(), (std::vector<std::string>{
                                 "NQ >> RemoteConfigsValue: canShowCP: False",
                                 "NQ >> RemoteConfigsValue: canShowAdsLowMemory: True",
                                 "NQ >> RemoteConfigsValue: canShowNewFail: False",
                                 "NQ >> RemoteConfigsValue: canShowLaunchPopUp: True",
                                 "NQ >> RemoteConfigsValue: canShowLoadingiAd: True",
                                 "NQ >> RemoteConfigsValue: canShowAppOpenAd: False",
                                 "NQ >> RemoteConfigsValue: canSetNotifications: True",
                                 "NQ >> RemoteConfigsValue: canShowFlyReward: True",
                             }));
    EXPECT_FALSE(prefs->canShowAppOpenAd);
    EXPECT_TRUE(UserPrefs::canShowLaunchPopUp.get());
    engine::PrefStore& store = engine.prefs();
    // The fallback of -1 tells a stored 0 apart from a key that was never written.
    EXPECT_EQ(store.GetInt("canShowAppOpenAd", -1), 0);
    EXPECT_EQ(store.GetInt("canShowLoadingiAd", -1), 1);
    EXPECT_EQ(store.GetInt("canShowFlyReward", -1), 1);
    EXPECT_FALSE(store.HasKey("canShowNewFail")) << "only three flags have stored copies";
}

// "yes", "1.0" and " 1" do not count as integers, so their flags keep the value they had and give
// the three warnings; "0" is valid and switches its flag off. All eight flags are still reported,
// so one bad value does not end the reading.
TEST_F(RemoteConfigTest, ANonIntegerKeepsThePreviousFlagAndTheOthersAreStillRead) {
    UserPrefs* prefs = &UserPrefs::Instance();
    // Set against its default of on, so that a kept value can be told from a default put in its
    // place.
    UserPrefs::canShowAdsLowMemory = false;
    ASSERT_TRUE(
        SetRemote(local.gameAnalytics,
                  {{"lowMemAds", "yes"}, {"showNewFail", "1.0"}, {"shwLoadingAd", "0"}, {"showFlyReward", " 1"}})
            .ok());
    plugins->InitiliazePluginsAfterConsent();
    EXPECT_FALSE(UserPrefs::canShowAdsLowMemory.get());
    EXPECT_FALSE(UserPrefs::canShowNewFail.get());
    EXPECT_FALSE(prefs->canShowLoadingiAd);
    EXPECT_TRUE(prefs->canShowFlyReward);
    EXPECT_EQ(RemoteLines().size(), 8u);
    EXPECT_EQ(log.Warnings().size(), 3u);
    EXPECT_TRUE(local.gameAnalytics.IsInitialized()) << "the routine went on";
}

TEST_F(RemoteConfigTest, ALaterUpdateReappliesEveryKeyAndRewritesTheStoredCopies) {
    plugins->InitiliazePluginsAfterConsent();
    ASSERT_EQ(RemoteLines().size(), 8u);
    // The update is handled inside this call; no frame runs before the checks. It reads all eight
    // flags again, hence 8 + 8 = 16 lines, and the key for the fly reward, which was not sent, is
    // stored once more with its default of 1.
    ASSERT_TRUE(SetRemote(local.gameAnalytics, {{"shwLoadingAd", "0"}, {"shwAppOpnAd", "0"}}).ok());
    EXPECT_EQ(Count("NQ >> OnRemoteConfigsUpdatedEvent"), 1);
    EXPECT_EQ(RemoteLines().size(), 16u);
    EXPECT_EQ(engine.prefs().GetInt("canShowLoadingiAd", -1), 0);
    EXPECT_EQ(engine.prefs().GetInt("canShowAppOpenAd", -1), 0);
    EXPECT_EQ(engine.prefs().GetInt("canShowFlyReward", -1), 1);
}

// The comparison is with the text "true" and respects case, so "True" and "1" are false, while a
// JSON true arrives as that text. An absent key also gives true, so a caller cannot tell it from
// one that was switched on.
TEST_F(RemoteConfigTest, GetConfigValueIsTrueOnlyForExactlyTrue) {
    ASSERT_TRUE(SetRemote(local.gameAnalytics, {{"a", "true"}, {"b", "True"}, {"c", true}, {"d", "1"}}).ok());
    local.gameAnalytics.Initialize();
    EXPECT_TRUE(plugins->GetConfigValue("a"));
    EXPECT_FALSE(plugins->GetConfigValue("b"));
    EXPECT_TRUE(plugins->GetConfigValue("c"));
    EXPECT_FALSE(plugins->GetConfigValue("d"));
    EXPECT_TRUE(plugins->GetConfigValue("absent"));
}

TEST_F(FirebaseStartTest, NoNetworkStartsNothingUntilALaterCall) {
    SetNetwork(false);
    // Without a network the call gives up instead of waiting; the return of the network alone
    // would start nothing, so a new call is needed.
    plugins->InitFirebase();
    engine.RunFrames(3);
    EXPECT_FALSE(FirebaseAnalyticsManager::isFirebaseInitialized.get());
    SetNetwork(true);
    plugins->InitFirebase();
    plugins->InitFirebase();  // a second call while the check is out starts no second one
    engine.RunFrames(2);
    // The third kind of repeat, after success: it must neither log nor send the two start events
    // again.
    plugins->InitFirebase();
    engine.RunFrames(2);
    EXPECT_TRUE(FirebaseAnalyticsManager::isFirebaseInitialized.get());
    EXPECT_EQ(local.recorder.Lines("firebase", "event").size(), 2u);
    EXPECT_EQ(Count("NQ >> Firebase Initialized"), 1);
}

// Two ways to fail: the check answers with a bad status, which is named in the error, or it cannot
// be started, which gives a fixed message without the cause. The first failure does not block a
// later attempt, as the second error shows.
TEST_F(FirebaseStartTest, FailuresAreLoggedAsErrorsAndLeaveFirebaseOff) {
    local.firebase.SetDependencyResult(engine::FirebaseDependencyStatus::UnavailableUpdateRequired);
    plugins->InitFirebase();
    engine.RunFrame();
    local.firebase.SetCheckStartError("cannot start");
    plugins->InitFirebase();
    engine.RunFrame();
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableUpdateRequired",
                                        "Error Initializing firebase"}));
    EXPECT_FALSE(FirebaseAnalyticsManager::isFirebaseInitialized.get());
    EXPECT_TRUE(local.recorder.Lines("firebase").empty());
}

// GameLaunch goes to the game analytics on each call, even when the Facebook start fails, which
// makes three events for three calls. Activation needs a started SDK: the second call activates
// after its start and the third directly, which makes two.
TEST_F(StartUpTest, FacebookSendsGameLaunchWhetherOrNotItHadStarted) {
    auto* facebook = engine::GameObject::Create("Facebook")->AddComponent<FacebookManager>();
    EXPECT_EQ(FacebookManager::Instance(), facebook);

    local.facebook.SetInitSucceeds(false);
    facebook->InitilizeFacebook();
    engine.RunFrame();
    EXPECT_EQ(Count("Failed to Initialize the Facebook SDK"), 1);
    EXPECT_TRUE(local.recorder.Lines("facebook").empty());

    local.facebook.SetInitSucceeds(true);
    facebook->InitilizeFacebook();
    engine.RunFrame();
    // No frame follows this call, so the checks below would miss an activation that was put off to
    // a later frame.
    facebook->InitilizeFacebook();  // started: activates at once
    EXPECT_EQ(local.recorder.Lines("facebook", "activate").size(), 2u);
    EXPECT_EQ(local.recorder.Lines("gameanalytics", "design").size(), 3u);
}

}  // namespace
