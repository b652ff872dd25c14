/*
 * Runs a real ads manager against the simulated ad network, frame by frame, and checks what it
 * reports: design events, log lines, reward signals, callbacks and the time scale. A test scripts
 * the network through a profile, boots, runs frames until a condition holds, asks for an ad and
 * then ends it through the kit. The profile has to be set before the start-up, and loads are asked
 * for once the start-up is usable. Events and log lines pile up over a whole scenario, so a test
 * that cares about one step takes a count or an index just before it.
 */
#include <gtest/gtest.h>

#include "ads/AdLoadTimers.h"
#include "ads/AdsScenarioFixture.h"
#include "core/FirebaseAnalyticsManager.h"
#include "core/GameKeys.h"

namespace {

using adtest::AdsScenario;
using engine::ads::AdapterState;
using engine::ads::AdFormat;
using engine::ads::AdProfile;
using engine::ads::ViewerMode;

// ---------------------------------------------------------------------------------------------
// Start-up

struct StartUpTest : AdsScenario, ::testing::Test {};

// Makes the manager by hand instead of through Boot, because the rows without consent must go
// through CheckInit rather than InitializeAdmob. The spinner and panel are therefore never
// assigned here.
TEST(AdsStartUpTest, TheStartUpTable) {
    struct Case {
        const char* name;
        bool network, consent;
        std::vector<engine::ads::AdapterStatus> adapters;
        // The complete list in order: an event too many fails the row just as a missing one does.
        std::vector<std::string> designs;
        std::vector<std::string> consentCalls;
        // True as soon as one adapter is Ready; a slow second adapter does not hold the start-up
        // back.
        bool usable;
    };
    const engine::ads::AdapterStatus vungle{"net.vungle.Adapter", AdapterState::Ready, "ok", 3};
    const engine::ads::AdapterStatus ironsource{"net.ironsource.Adapter", AdapterState::NotReady, "slow", 9};
    // The name contains both "vungle" and "applovin", so it could match two consent rules. Its row
    // expects the vungle call alone.
    const engine::ads::AdapterStatus both{"vungle.applovin.Adapter", AdapterState::Ready, "ok", 1};
    const engine::ads::AdapterStatus applovin{"net.applovin.Adapter", AdapterState::NotReady, "late", 7};
    const Case cases[] = {
        {"no network", false, true, {vungle}, {}, {}, false},
        {"no consent", true, false, {vungle}, {}, {}, false},
        {"one ready, one not",
         true,
         true,
         {vungle, ironsource},
         {"AdMob:Init", "AdMob:InitializedBeforeConsent", "AdMob:Adapters:net.vungle.Adapter:Ready",
          "AdMob:Adapters:net.ironsource.Adapter:NotReady", "AdMob:Initialized", "AdMob:LoadTime:Init:Stage1"},
         {"vungle gdpr.consent=true"},
         true},
        {"none ready",
         true,
         true,
         {applovin, ironsource},
         {"AdMob:Init", "AdMob:InitializedBeforeConsent", "AdMob:Adapters:net.applovin.Adapter:NotReady",
          "AdMob:Adapters:net.ironsource.Adapter:NotReady"},
         {},
         false},
        {"both names in one: the first rule only",
         true,
         true,
         {both},
         {"AdMob:Init", "AdMob:InitializedBeforeConsent", "AdMob:Adapters:vungle.applovin.Adapter:Ready",
          "AdMob:Initialized", "AdMob:LoadTime:Init:Stage1"},
         {"vungle gdpr.consent=true"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsScenario s;
        AdProfile profile;
        profile.adapters = c.adapters;
        s.SetNetwork(c.network);
        s.kit->SetProfile(profile);
        // Has to be in place before the adapters answer, since the consent passed on is taken from
        // it: 1 becomes "gdpr.consent=true" in the rows below.
        UserPrefs::GDPRConsentStatus = 1;
        s.ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        if (c.consent)
            s.ads->InitializeAdmob();
        else
            s.ads->CheckInit();
        // One second of game time, enough for the adapters' answer and the consent calls that
        // follow it.
        s.engine.RunFrames(60);
        EXPECT_EQ(s.Designs(), c.designs);
        EXPECT_EQ(s.kit->consentCalls(), c.consentCalls);
        EXPECT_EQ(s.ads->isInitComplete, c.usable);
        // Compared with the negated input, so the line must appear in the row without network and
        // must be absent in the others.
        EXPECT_EQ(s.Logged("NQ >> AdsManager:No Internet"), !c.network);
        EXPECT_EQ(s.Logged("NQ >> Consent not provided, waiting..."), !c.consent);
        // Every gate request takes the not-started branch until start-up is usable.
        int calls = 0;
        s.ads->ShowInterstitialAd(
            RewardsType::Nextlevel, [&] { ++calls; }, "NextLevel");
        EXPECT_EQ(calls, 1) << "nothing is loaded: the callback runs at once";
        EXPECT_EQ(s.ads->isFallbackIAdRequested, c.usable) << "only a usable start-up goes on to the fallback slot";
        if (std::string(c.name) == "none ready") {
            // The start-up was answered but is not usable, which is the one state where a second
            // check might be tempted to send the request again.
            s.ads->CheckInit();
            s.engine.RunFrames(60);
            EXPECT_EQ(s.Count("AdMob:Init"), 1) << "an answered start-up is never sent again";
        }
    }
}

// Consent and "do not sell" are opposites: status 0 gives hasUserConsent=false together with
// doNotSell=true. The exact spelling of the values matters too, "True" for IronSource and "true"
// for Applovin.
TEST_F(StartUpTest, ApplovinAndIronsourceHearConsentAndItsOppositeAsDoNotSell) {
    AdProfile profile;
    profile.adapters = {{"x.applovin.A", AdapterState::Ready, "", 0}, {"x.ironsource.A", AdapterState::Ready, "", 0}};
    Boot(profile);
    // Boot has just set the status to 1, so the false values expected below can only come from
    // this later write.
    UserPrefs::GDPRConsentStatus = 0;  // read when the answer comes
    engine.RunFrames(60);
    EXPECT_EQ(kit->consentCalls(),
              (std::vector<std::string>{"applovin hasUserConsent=false", "applovin doNotSell=true",
                                        "ironsource consent=false", "ironsource do_not_sell=True"}));
    EXPECT_TRUE(Logged("NQ >> Applovin consent is send"));
    EXPECT_TRUE(Logged("NQ >> IronSource consent is send"));
}

TEST(AdsStartUpTest, FirstLoadsOnTheFirstAndOnLaterLaunches) {
    struct Case {
        bool firstLaunch;
        // An empty value means that no request may be made at all. A later launch puts the
        // app-open request at 0.5 s and moves the others back by 3 s, the rewarded one from 0.5 to
        // 3.5 and the banner from 2.5 to 5.5.
        std::optional<double> appOpen, rewarded, banner;  // game seconds after "AdMob:Initialized"
    };
    for (const Case& c : {Case{true, std::nullopt, 0.5, 2.5}, Case{false, 0.5, 3.5, 5.5}}) {
        SCOPED_TRACE(c.firstLaunch ? "first launch" : "later launch");
        AdsScenario s;
        AdProfile profile;
        profile.viewer.mode = ViewerMode::Wait;  // the launch's app-open ad stays up until closed
        s.Boot(profile, c.firstLaunch);
        // A hand-written loop instead of FramesUntil, because the launch's ad has to be closed
        // along the way. It ends at the banner request, the last of the three, or after 2400
        // frames, which is 40 s.
        for (int i = 0; i < 2400 && !s.Sent("AdMob:Banner:Request"); ++i) {
            s.engine.RunFrame();
            if (s.AdOnScreen()) {
                // The game stands still under the ad. The offsets are in game seconds, so the time
                // an ad spends on screen should not shift them.
                EXPECT_EQ(s.timeScale(), 0.0f);
                s.kit->Close();
            }
        }
        const double start = *s.GameTimeOf("AdMob:Initialized");
        // Turns an event's time into an offset from the finished start-up and keeps "never sent"
        // apart from an offset of zero.
        auto after = [&](const char* id) -> std::optional<double> {
            auto t = s.GameTimeOf(id);
            return t ? std::optional<double>(*t - start) : std::nullopt;
        };
        // One frame of slack, as a request can only go out on a frame boundary, plus a little for
        // rounding.
        const double frame = 1.0 / 60 + 1e-6;
        EXPECT_EQ(after("AdMob:AppOpenAd:Request").has_value(), c.appOpen.has_value());
        if (c.appOpen) {
            EXPECT_NEAR(*after("AdMob:AppOpenAd:Request"), *c.appOpen, frame);
        }
        ASSERT_TRUE(after("AdMob:rAd:Request") && after("AdMob:Banner:Request"));
        EXPECT_NEAR(*after("AdMob:rAd:Request"), *c.rewarded, frame);
        EXPECT_NEAR(*after("AdMob:Banner:Request"), *c.banner, frame);
        EXPECT_EQ(s.Count("AdMob:AppOpenAd:Shown"), c.firstLaunch ? 0 : 1) << "loaded in time, shown once at launch";
    }
}

// Buckets are 3 s wide and include their lower bound: 3.0 is already Stage2, while the float just
// below it is still Stage1. There is no lower limit, so -1 is Stage1. Exactly 15 lies between
// "below 15" and "above 15" and gives "Undefined", and so does NaN, which compares false with
// every bound.
TEST(AdLoadTimersTest, MapTimeBuckets) {
    const std::pair<float, const char*> cases[] = {
        {-1.0f, "Stage1"},    {std::nextafter(3.0f, 0.0f), "Stage1"},
        {3.0f, "Stage2"},     {5.99f, "Stage2"},
        {6.0f, "Stage3"},     {9.0f, "Stage4"},
        {12.0f, "Stage5"},    {std::nextafter(15.0f, 0.0f), "Stage5"},
        {15.0f, "Undefined"}, {std::nextafter(15.0f, 99.0f), "Stage6"},
        {1e9f, "Stage6"},     {std::nanf(""), "Undefined"},
    };
    for (const auto& [value, bucket] : cases) EXPECT_EQ(AdLoadTimers::MapTime(value), bucket) << value;
}

// ---------------------------------------------------------------------------------------------
// Rewarded waits, the try-again panel and the toast

struct WaitTest : AdsScenario, ::testing::Test {};

TEST_F(WaitTest, TheTryAgainPanelComesAtSixSecondsWithTheSpinnerStillShown) {
    AdProfile profile;
    // Rewarded requests now fail for good, so the wait below can end only in the try-again panel.
    profile.format(AdFormat::Rewarded).fill = false;
    Boot(profile);
    ASSERT_TRUE(FramesUntil([&] { return ads->isInitComplete; }));
    // Gives the panel's Close something to serve. Without a loaded interstitial there would be no
    // ad to carry the reward.
    ads->LoadInterstitialAd(0.5f);
    ASSERT_TRUE(FramesUntil([&] { return ads->isIAdLoaded && Sent("AdMob:rAd:LoadFailed"); }));
    ads->ShowRewardedAd(RewardsType::SkipLevel, "SkipLevel", nullptr, false);
    EXPECT_TRUE(spinner->activeSelf());
    const double asked = engine.time().time;
    ASSERT_TRUE(FramesUntil([&] { return panel->activeSelf(); }));
    // The 6 s are counted from the request, in game time, with a frame and a half of slack for the
    // frame on which the wait is noticed.
    EXPECT_NEAR(engine.time().time - asked, 6.0, 1.5 / 60);
    EXPECT_TRUE(spinner->activeSelf());
    // The manager keeps the reward asked for while the panel is up, so that Close can still grant
    // it through another ad.
    EXPECT_EQ(ads->tryAgain_rewardType, RewardsType::SkipLevel);

    // Everything up to the ad on screen happens inside this call; no frame is run before the
    // checks below.
    ads->OnClickCloseBtn_TryAgainPanel();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_TRUE(Sent("AdMob:rAd:ShowFallback"));
    ASSERT_TRUE(AdOnScreen()) << "an interstitial carries the reward";
    kit->Watch();
    // The reward is not signalled in the same call as the watched ad's end, so frames have to run
    // before the probe hears it.
    ASSERT_TRUE(FramesUntil([&] { return !probe->got.empty(); }));
    EXPECT_EQ(probe->got, std::vector{RewardsType::SkipLevel});
}

// The try-again panel's Close serves an interstitial while the rewarded reload is still out; its
// failure must leave the interstitial's open state alone, or game time and sound come back under
// it and an app-open ad is asked for on top of it.
TEST_F(WaitTest, ARewardedLoadFailingUnderAnOpenInterstitialLeavesItOpen) {
    // Fixes the wall clock at a known moment, so the app-open rules do not depend on the date and
    // hour of the machine running the test.
    engine.SetWallClock(std::make_unique<engine::ManualWallClock>(
        std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours(10), std::chrono::minutes(0)));
    AdProfile profile;
    profile.format(AdFormat::Rewarded).fill = false;
    // A request now stays out for 3 s before it fails, which leaves a window for pressing Close
    // while it is still pending.
    profile.format(AdFormat::Rewarded).loadSeconds = 3;
    profile.viewer.mode = ViewerMode::Wait;
    Boot(profile, false);
    ASSERT_TRUE(FramesUntil([&] { return AdOnScreen(); })) << "the launch's app-open ad";
    kit->Close();
    ads->LoadInterstitialAd(0);
    // Waits for the launch ad's open state to clear as well; otherwise the checks on isAdOpen
    // further down could be met by the wrong ad.
    ASSERT_TRUE(FramesUntil([&] { return ads->isIAdLoaded && !AdsManager::isAdOpen.get(); }));
    ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
    ASSERT_TRUE(FramesUntil([&] { return panel->activeSelf(); }));
    // The reload 5 s after the first failure is out when the player gives up on the video.
    const int failures = Count("AdMob:rAd:LoadFailed");
    // Both counts are taken before the reload, so the waits below react to that reload and not to
    // earlier requests and failures.
    const int requests = Count("AdMob:rAd:Request");
    ASSERT_TRUE(FramesUntil([&] { return Count("AdMob:rAd:Request") > requests; }));
    ads->OnClickCloseBtn_TryAgainPanel();
    ASSERT_TRUE(AdOnScreen());
    ASSERT_TRUE(FramesUntil([&] { return Count("AdMob:rAd:LoadFailed") > failures; }, 600));
    // One more pass after the failure, so that anything it set off in the manager has taken effect
    // before the state is read.
    engine.RunFrame();
    EXPECT_TRUE(AdsManager::isAdOpen.get());
    EXPECT_EQ(timeScale(), 0.0f);
    const int appOpenShows = Count("AdMob:AppOpenAd:Show");
    // Pausing and resuming stands for the player leaving the game and coming back, the moment at
    // which an app-open ad would normally be shown.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.RunFrames(2);
    EXPECT_EQ(Count("AdMob:AppOpenAd:Show"), appOpenShows) << "nothing is shown over the open interstitial";
    EXPECT_EQ(kit->showing()->format, AdFormat::Interstitial);

    kit->Watch();
    ASSERT_TRUE(FramesUntil([&] { return !probe->got.empty(); }));
    EXPECT_EQ(probe->got, std::vector{RewardsType::RevealHint});
    // The time scale is read one frame after the reward has been signalled, when the close has
    // been fully handled.
    engine.RunFrame();
    EXPECT_EQ(timeScale(), 1.0f);
}

// The network goes away only after a usable start-up, so the refusal comes from the connection
// check at the moment of asking and not from the start-up gate.
TEST_F(WaitTest, NoNetworkShowsOnlyTheToast) {
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return ads->isInitComplete; }));
    SetNetwork(false);
    const std::size_t from = DesignCount();
    ads->ShowRewardedAd(RewardsType::SkipLevel, "SkipLevel", nullptr, false);
    // Read without running a frame: the refusal is complete when the call returns.
    EXPECT_EQ(Designs(from),
              (std::vector<std::string>{"AdMob:rAd:Placement:SkipLevel", "AdMob:rAd:Show", "AdMob:rAd:NotLoaded"}));
    // Ten seconds, well beyond the six after which a waiting request would have raised the
    // try-again panel.
    engine.RunFrames(600);
    EXPECT_FALSE(Sent("AdMob:rAd:ShowFallback")) << "no wait routine ran";
    EXPECT_TRUE(Logged("toast: \"No Internet\" for 1.5 s"));
    EXPECT_FALSE(spinner->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// Interstitial slots

struct InterstitialTest : AdsScenario, ::testing::Test {};

// The path is main request, no inventory, then one fallback request. The fallback also finds
// nothing, and that ends the chain.
TEST_F(InterstitialTest, NoFillFallsBackToTheFallbackSlotWhichIsNotReloaded) {
    AdProfile profile;
    // Set on the format, so it covers the main slot and the fallback slot alike.
    profile.format(AdFormat::Interstitial).fill = false;
    Boot(profile);
    ASSERT_TRUE(FramesUntil([&] { return ads->isInitComplete; }));
    ads->LoadInterstitialAd(0.5f);
    ads->LoadInterstitialAd(0.5f);
    ASSERT_TRUE(FramesUntil([&] { return Sent("AdMob:FallbackiAd:NoInventory"); }));
    // Half a minute without any call, long enough for a reload that should not happen to show up
    // in the counts.
    engine.RunFrames(60 * 30);
    EXPECT_EQ(Count("AdMob:iAd:Request"), 1) << "the second load in the same frame is ignored";
    EXPECT_EQ(Count("AdMob:iAd:NoInventory"), 1);
    EXPECT_EQ(Count("AdMob:FallbackiAd:Request"), 1);
    EXPECT_EQ(Count("AdMob:FallbackiAd:NoInventory"), 1) << "a fallback failure loads nothing more";
    // 4 s after the main failure, plus the fallback routine's own second.
    EXPECT_NEAR(*GameTimeOf("AdMob:FallbackiAd:Request") - *GameTimeOf("AdMob:iAd:NoInventory"), 5.0, 2.5 / 60);

    int calls = 0;
    ads->ShowInterstitialAd(
        RewardsType::Nextlevel, [&] { ++calls; }, "NextLevel");
    EXPECT_EQ(calls, 1) << "neither slot can show: the callback runs at once";
}

TEST_F(InterstitialTest, AnAlreadyShownMainAdHandsOverToTheFallbackSlot) {
    Boot();
    ASSERT_TRUE(FramesUntil([&] { return ads->isInitComplete; }));
    ads->LoadInterstitialAd(0);
    ads->LoadFallbackInterstitialAd(0);
    ASSERT_TRUE(FramesUntil([&] { return ads->isIAdLoaded && ads->isFallbackIAdLoaded; }));
    // Uses up the main slot's ad. It is asked for with no reward and no callback, so it leaves
    // nothing behind that the second request could be confused with.
    ads->ShowInterstitialAd(RewardsType::None, nullptr, "Replay");
    kit->Close();
    // The ad leaves the screen and the manager clears its open state separately, so both are
    // waited for before asking again.
    ASSERT_TRUE(FramesUntil([&] { return !AdsManager::isAdOpen.get() && !AdOnScreen(); }));
    engine.RunFrame();
    const std::size_t from = DesignCount();
    int calls = 0;
    ads->ShowInterstitialAd(
        RewardsType::Nextlevel, [&] { ++calls; }, "NextLevel");
    const auto d = Designs(from);
    // Only the first five events are compared: they are the handover itself, and whatever follows
    // is not this test's concern.
    EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 5),
              (std::vector<std::string>{"AdMob:iAd:Placement:NextLevel", "AdMob:iAd:Show", "AdMob:iAd:NotLoaded",
                                        "AdMob:FallbackiAd:Show", "AdMob:FallbackiAd:Shown"}));
    ASSERT_TRUE(AdOnScreen());
    kit->Watch();
    ASSERT_TRUE(FramesUntil([&] { return calls == 1; }));
    // The probe has been listening since Boot, so a single Nextlevel also proves that the first
    // ad, shown with None, signalled nothing.
    EXPECT_EQ(probe->got, std::vector{RewardsType::Nextlevel});
    ASSERT_TRUE(FramesUntil([&] { return Count("AdMob:iAd:Request") == 2; })) << "the main slot is reloaded";
}

TEST_F(InterstitialTest, AFallbackThatFailsToPresentRunsTheCallbackNextPassWithoutReward) {
    AdProfile profile;
    // The ad still loads and fails only when it is shown. The main slot is never loaded here, so
    // the request goes straight to the fallback.
    profile.format(AdFormat::Interstitial).failToPresent = true;
    Boot(profile);
    ASSERT_TRUE(FramesUntil([&] { return ads->isInitComplete; }));
    ads->LoadFallbackInterstitialAd(0);
    ASSERT_TRUE(FramesUntil([&] { return ads->isFallbackIAdLoaded; }));
    int calls = 0;
    ads->ShowInterstitialAd(
        RewardsType::Nextlevel, [&] { ++calls; }, "NextLevel");
    // The failure is not handled inside the call. The callback is held for a later pass, which the
    // wait below provides.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(FramesUntil([&] { return calls == 1; }));
    EXPECT_TRUE(Sent("AdMob:FallbackiAd:FailedToShow"));
    EXPECT_TRUE(probe->got.empty());
    engine.RunFrame();
    EXPECT_EQ(timeScale(), 1.0f);
}

// The main slot's ad fails to present: the fallback slot takes over the pending callback and the
// reward, and the spinner put up for the main ad never outlives the request.
TEST(AdsInterstitialTest, AMainAdThatFailsToPresentHandsOverToTheFallbackAndTakesTheSpinnerDown) {
    struct Case {
        const char* name;
        bool fallbackLoaded;
        std::vector<RewardsType> granted;
    };
    for (const Case& c : {Case{"the fallback shows and grants the reward", true, {RewardsType::Nextlevel}},
                          Case{"the fallback has nothing: the callback at once", false, {}}}) {
        SCOPED_TRACE(c.name);
        AdsScenario s;
        AdProfile profile;
        // Keeps the fallback's ad up until it is ended by hand, so the pending callback can be
        // checked while the ad is still open.
        profile.viewer.mode = ViewerMode::Wait;
        // The main slot's unit only; the fallback slot's has an id of its own.
        ASSERT_NE(GameKeys::GetiAdKey(false), GameKeys::GetFallbackIAdKey(false));
        // Set on one ad unit id and not on the format, since a setting on the format would make
        // the fallback fail as well.
        profile.adUnits[GameKeys::GetiAdKey(false)].failToPresent = true;
        s.Boot(profile);
        ASSERT_TRUE(s.FramesUntil([&] { return s.ads->isInitComplete; }));
        s.ads->LoadInterstitialAd(0);
        if (c.fallbackLoaded) s.ads->LoadFallbackInterstitialAd(0);
        // The second half holds from the beginning when no fallback was asked for, so that row
        // waits for the main ad alone.
        ASSERT_TRUE(
            s.FramesUntil([&] { return s.ads->isIAdLoaded && s.ads->isFallbackIAdLoaded == c.fallbackLoaded; }));
        int calls = 0;
        s.ads->ShowInterstitialAd(
            RewardsType::Nextlevel, [&] { ++calls; }, "NextLevel");
        EXPECT_TRUE(s.spinner->activeSelf());
        ASSERT_TRUE(s.FramesUntil([&] { return s.Sent("AdMob:iAd:FailedToShow"); }));
        EXPECT_EQ(s.AdOnScreen(), c.fallbackLoaded);
        if (c.fallbackLoaded) {
            EXPECT_EQ(s.kit->showing()->adUnitId, GameKeys::GetFallbackIAdKey(false));
            EXPECT_EQ(calls, 0) << "the callback waits for the fallback's close";
            s.kit->Watch();
        }
        // With a fallback the callback follows its close; without one it follows the failed
        // presentation directly. Both rows end at exactly one call.
        ASSERT_TRUE(s.FramesUntil([&] { return calls == 1; }));
        // Two spare frames, so that a second run of the callback, one from each slot, would be
        // caught by the check below.
        s.engine.RunFrames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(s.probe->got, c.granted);
        EXPECT_FALSE(s.spinner->activeSelf()) << "the spinner stays over whatever the callback opened";
        EXPECT_EQ(s.timeScale(), 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// App-open

struct AppOpenTest : AdsScenario, ::testing::Test {
    // Moves wall time in one step, without running frames. The app-open spacing and expiry are
    // measured on this clock, while the delays before a reload are measured in frames of game
    // time.
    void SetClock(std::chrono::system_clock::time_point at) {
        engine.SetWallClock(std::make_unique<engine::ManualWallClock>(at, std::chrono::minutes(0)));
    }
    // Boots on a later launch and closes the launch's app-open ad, then waits for the next one.
    void BootAndCloseTheLaunchAd() {
        SetClock(std::chrono::sys_days{std::chrono::year{2026} / 12 / 23} + std::chrono::hours(10));
        AdProfile profile;
        profile.viewer.mode = ViewerMode::Wait;
        Boot(profile, false);
        ASSERT_TRUE(FramesUntil([&] { return AdOnScreen(); }));
        kit->Close();
        // The first load was the ad just closed and the second is its replacement, so a call made
        // after this helper has a fresh ad waiting.
        ASSERT_TRUE(FramesUntil([&] { return Count("AdMob:AppOpenAd:Loaded") == 2; }));
        EXPECT_FALSE(AdOnScreen()) << "only the launch's app-open ad shows by itself";
    }
};

TEST_F(AppOpenTest, TwoAppOpenAdsAreTenSecondsApart) {
    BootAndCloseTheLaunchAd();
    const auto shownAt = ads->lastOpenAdShowTime;
    // One second short of the limit and then exactly on it: 9 s is refused, 10 s is allowed, so
    // the bound is inclusive.
    SetClock(shownAt + std::chrono::seconds(9));
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.RunFrames(2);
    EXPECT_TRUE(Logged("NQ >> ShowAppOpenAd, Cant show AppOpenAd, 10 seconds delay"));
    EXPECT_FALSE(AdOnScreen());
    SetClock(shownAt + std::chrono::seconds(10));
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.RunFrames(2);
    EXPECT_TRUE(AdOnScreen());
    EXPECT_EQ(kit->showing()->format, AdFormat::AppOpen);
    // The counter starts at 5 and runs down, hence the slack for the frames since the ad was
    // shown.
    EXPECT_NEAR(ads->openAd_iAD_delay, 5.0f, 0.1f) << "the post-app-open counter is set";
    // A plain interstitial is refused while the counter is above 2.
    kit->Close();
    ASSERT_TRUE(FramesUntil([&] { return !AdsManager::isAdOpen.get(); }));
    int calls = 0;
    ads->ShowInterstitialAd(
        RewardsType::None, [&] { ++calls; }, "Replay");
    EXPECT_EQ(calls, 1);
}

TEST_F(AppOpenTest, AnAppOpenAdLoadedFourHoursAgoIsDiscardedAndReloaded) {
    BootAndCloseTheLaunchAd();
    // Exactly four hours already counts as expired.
    SetClock(ads->openAdLoadTime + std::chrono::hours(4));
    const int requests = Count("AdMob:AppOpenAd:Request");
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.RunFrames(2);
    EXPECT_TRUE(Logged("NQ >> ShowAppOpenAd, AppOpenAd expired, returning now"));
    EXPECT_FALSE(AdOnScreen());
    // Brackets the 4 s delay, which is 240 frames: 2 + 234 = 236 frames after the return there is
    // no request yet, and 12 more make 248, past the mark.
    engine.RunFrames(static_cast<int>(3.9 * 60));
    EXPECT_EQ(Count("AdMob:AppOpenAd:Request"), requests);
    engine.RunFrames(12);
    EXPECT_EQ(Count("AdMob:AppOpenAd:Request"), requests + 1) << "a new one 4 s later";
}

// The return to the foreground happens while a rewarded video is up. The log line is written only
// when the change is acted on, so its absence shows that the manager stopped before that.
TEST_F(AppOpenTest, AForegroundChangeWhileAnAdIsOpenDoesNothing) {
    BootAndCloseTheLaunchAd();
    ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
    ASSERT_TRUE(FramesUntil([&] { return AdOnScreen(); }));
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.RunFrames(2);
    EXPECT_FALSE(Logged("NQ >> OnAppStateChanged: Foreground"));
}

// ---------------------------------------------------------------------------------------------
// Revenue

struct RevenueTest : AdsScenario, ::testing::Test {
    // Parameters of the paid impressions alone, in the order they were recorded; other Firebase
    // events are left out.
    std::vector<engine::Json> PaidEvents() const {
        std::vector<engine::Json> out;
        for (const auto& line : recorder().Lines("firebase", "event"))
            if (line["name"] == "paid_ad_impression") out.push_back(line["params"]);
        return out;
    }
};

TEST_F(RevenueTest, APaidImpressionIsReportedWithItsFiveParameters) {
    AdProfile profile;
    // Banners pay nothing here, so the paid events can come only from the rewarded videos that the
    // test shows itself.
    profile.format(AdFormat::Banner).paid.reset();
    profile.viewer.mode = ViewerMode::Wait;
    Boot(profile);
    ASSERT_TRUE(FramesUntil([&] { return ads->IsRewardedAdReady(); }));
    // Firebase has not started: the event is dropped and the start asked for.
    ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
    ASSERT_TRUE(
        FramesUntil([&] { return Logged("NQ >> HandleAdPaidEvent, Firebase not initialized, returning now"); }));
    kit->Watch();
    ASSERT_TRUE(FramesUntil([&] { return !probe->got.empty(); }));
    EXPECT_TRUE(PaidEvents().empty());

    // Stands in for the Firebase start: the flag that the manager's handler checks, and the
    // service's own collection switch.
    FirebaseAnalyticsManager::isFirebaseInitialized = true;
    engine.GetSystem<engine::FirebaseAnalyticsService>()->SetAnalyticsCollectionEnabled(true);
    // The first video has been used up, so the second request needs the reload to have arrived.
    ASSERT_TRUE(FramesUntil([&] { return ads->IsRewardedAdReady(); }));
    ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
    ASSERT_TRUE(FramesUntil([&] { return !PaidEvents().empty(); }));
    // 1500 micros divided by a float million gives 0.0015 in single precision. Widened to double
    // it differs from the literal 0.0015, so the expected value repeats the same float division.
    const engine::Json expected = {{"valuemicros", 1500},
                                   {"value", static_cast<double>(1500 / 1000000.0f)},
                                   {"currency", "USD"},
                                   {"precision", 1},
                                   {"adunitid", "rAd"}};
    // The list was empty after the first video, so entry 0 belongs to the second one.
    EXPECT_EQ(PaidEvents()[0], expected);
    EXPECT_NE(PaidEvents()[0]["value"].get<double>(), 0.0015) << "single precision, widened";
    EXPECT_TRUE(Logged("NQ >> HandleAdPaidEvent _ rAd"));
    EXPECT_TRUE(Logged("NQ >> HandleAdPaidEvent1 _ valuemicros: 1500 , valueOnes:0.0015"));
    EXPECT_TRUE(AdOnScreen()) << "paid comes while the ad is still on screen";
    EXPECT_EQ(timeScale(), 0.0f) << "and leaves the game stopped";
}

}  // namespace
