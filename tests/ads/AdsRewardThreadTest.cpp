/*
 * Runs the reward and failure flows once with the kit's callbacks on the main thread and once on a
 * worker thread, expecting the same result from both. The suites at the end supply the thread, and
 * GetParam() carries it into the profile before Boot. RewardTest then goes through BootWithVideo,
 * a show call and RunThroughTheAd, which steps frames until the ad is over. FailurePathTest builds
 * a scenario of its own for each failing format.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ads/AdsScenarioFixture.h"

namespace engine::ads {
// Internal linkage: other test programs may print the thread their own way.
[[maybe_unused]] static void PrintTo(CallbackThread thread, std::ostream* os) {
    *os << (thread == CallbackThread::Main ? "main" : "worker");
}
}  // namespace engine::ads

namespace {

using adtest::AdsScenario;
using engine::ads::AdFormat;
using engine::ads::AdProfile;
using engine::ads::CallbackThread;
using engine::ads::ViewerMode;

AdProfile Profile(CallbackThread thread = CallbackThread::Main) {
    AdProfile p;
    p.callbacks = thread;
    return p;
}

// ---------------------------------------------------------------------------------------------
// Rewards and the time scale, with callbacks on the main thread and on the kit's own thread.

struct RewardTest : AdsScenario, ::testing::TestWithParam<CallbackThread> {
    // Boots and waits for the first rewarded video to load.
    void BootWithVideo(AdProfile profile) {
        // Replaces whatever thread the caller's profile had, so each RewardTest really runs on the
        // thread it is named after.
        profile.callbacks = GetParam();
        Boot(profile);
        ASSERT_TRUE(FramesUntil([&] { return ads->IsRewardedAdReady(); }));
    }
    // Runs frames while the ad shows, checking the game stands still, then the frames until the
    // time scale is back; returns how many frames after the close that took.
    void RunThroughTheAd() {
        ASSERT_TRUE(FramesUntil([&] { return AdOnScreen(); }));
        // The ad on screen and the isAdOpen flag are awaited one after the other, since the checks
        // below rely on the flag.
        ASSERT_TRUE(FramesUntil([&] { return AdsManager::isAdOpen.get(); }));
        // One frame passes before the time is sampled, so the frozen value is taken with the ad
        // already open.
        engine.RunFrame();
        const double frozenAt = engine.time().time;
        // Both conditions are needed: the ad may have left the screen while the game still waits
        // for the close to reach it.
        while (AdOnScreen() || AdsManager::isAdOpen.get()) {
            engine.RunFrame();
            // Asked again after the frame, because that frame may have ended the ad and let the
            // time run on.
            if (AdsManager::isAdOpen.get()) {
                EXPECT_EQ(timeScale(), 0.0f);
                EXPECT_EQ(engine.time().time, frozenAt) << "game time stands still while the ad is open";
            }
            // Ends the loop if the ad never closes. FAIL returns from this helper only, not from
            // the test that called it.
            if (engine.time().frameCount > 100000) FAIL();
        }
        // The frame in which isAdOpen was found clear has already set the time scale back.
        EXPECT_EQ(timeScale(), 1.0f);
    }
};

TEST_P(RewardTest, AWatchedVideoRewardsExactlyOnce) {
    BootWithVideo(Profile());
    const std::size_t from = DesignCount();
    ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
    RunThroughTheAd();
    // A few spare frames give a second, unwanted reward the chance to appear before the list is
    // compared.
    engine.RunFrames(3);
    EXPECT_EQ(probe->got, std::vector{RewardsType::RevealHint});
    const auto d = Designs(from);
    ASSERT_GE(d.size(), 3u);
    // Only the opening events are compared in order; the reward and close events are just counted.
    EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 3),
              (std::vector<std::string>{"AdMob:rAd:Placement:Hint", "AdMob:rAd:Show", "AdMob:rAd:Shown"}));
    EXPECT_EQ(Count("Reward:rAD:RevealHint"), 1);
    EXPECT_EQ(Count("AdMob:rAd:UserRewarded"), 1);
    EXPECT_EQ(Count("AdMob:rAd:Closed"), 1);
}

TEST_P(RewardTest, AVideoClosedEarlyGrantsNothingAndAsksForANewOneFiveSecondsLater) {
    AdProfile profile;
    profile.viewer.mode = ViewerMode::CloseEarly;
    BootWithVideo(profile);
    const std::size_t from = DesignCount();
    ads->ShowRewardedAd(RewardsType::SkipLevel, "SkipLevel", nullptr, false);
    RunThroughTheAd();
    // The first request was made at boot, so the second is the reload; 1200 frames are about 20 s,
    // ample for a 5 s wait.
    ASSERT_TRUE(FramesUntil([&] { return Count("AdMob:rAd:Request") == 2; }, 1200));
    EXPECT_TRUE(probe->got.empty());
    EXPECT_FALSE(Sent("Reward:rAD:SkipLevel"));
    const auto closed = Designs(from);
    EXPECT_NE(std::find(closed.begin(), closed.end(), "AdMob:rAd:Closed"), closed.end());
    double closedAt = 0, requestAt = 0;
    // Later lines overwrite earlier ones, so the loop ends with the last close and the last
    // request, which is the reload and not the one from boot.
    for (const auto& line : DesignLines()) {
        if (line["id"] == "AdMob:rAd:Closed") closedAt = line["time"];
        if (line["id"] == "AdMob:rAd:Request") requestAt = line["time"];
    }
    EXPECT_NEAR(requestAt - closedAt, 5.0, 3.0 / 60) << "a new video 5 s of game time after the close";
}

// Whoever passes a callback may rely on the reward being granted already, so both must run in the
// same frame, reward first.
TEST_P(RewardTest, AnInterstitialCloseGrantsItsRewardBeforeTheCallbackInOneFrame) {
    BootWithVideo(Profile());
    ads->LoadInterstitialAd(0.5f);
    ASSERT_TRUE(FramesUntil([&] { return ads->isIAdLoaded; }));
    std::vector<std::string> order;
    struct Listener : engine::Behaviour {
        std::vector<std::string>* order = nullptr;
        void OnReward(RewardsType r) {
            // Each entry carries its frame number, e.g. "reward Nextlevel @412" followed by
            // "callback @412".
            order->push_back("reward " + std::string(engine::EnumName(r)) + " @" +
                             std::to_string(engine::Time::frameCount()));
        }
    };
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    // Must be set before the listener is connected, as OnReward writes through this pointer.
    listener->order = &order;
    engine::Connection connection = AdsManager::rewardUser().Connect(listener, &Listener::OnReward);
    ads->ShowInterstitialAd(
        RewardsType::Nextlevel, [&] { order.push_back("callback @" + std::to_string(engine::Time::frameCount())); },
        "NextLevel");
    EXPECT_TRUE(spinner->activeSelf()) << "the spinner stays up while a callback waits";
    RunThroughTheAd();
    engine.RunFrames(2);
    ASSERT_EQ(order.size(), 2u);
    // Takes the frame tag from the first entry and builds both expected texts with it, so a
    // callback one frame later fails.
    const std::string frame = order[0].substr(order[0].find('@'));
    EXPECT_EQ(order[0], "reward Nextlevel " + frame);
    EXPECT_EQ(order[1], "callback " + frame);
    EXPECT_FALSE(spinner->activeSelf());
}

// Does not inherit AdsScenario, because the test needs a new one for each format in its loop.
struct FailurePathTest : ::testing::TestWithParam<CallbackThread> {};

TEST_P(FailurePathTest, TheTimeScaleComesBackOnEveryFailurePath) {
    struct Case {
        const char* name;
        AdFormat format;
    };
    for (const Case c : {Case{"rewarded fails to present", AdFormat::Rewarded},
                         Case{"interstitial fails to present", AdFormat::Interstitial}}) {
        SCOPED_TRACE(c.name);
        AdsScenario s;
        AdProfile profile = Profile(GetParam());
        // Only the format under test fails, so in the rewarded case the interstitial can still be
        // presented.
        profile.format(c.format).failToPresent = true;
        s.Boot(profile);
        ASSERT_TRUE(s.FramesUntil([&] { return s.ads->isInitComplete; }));
        // Needed in both cases: it replaces the failed video in one and is itself the failing ad
        // in the other.
        s.ads->LoadInterstitialAd(0.5f);
        ASSERT_TRUE(s.FramesUntil([&] { return s.ads->IsRewardedAdReady() && s.ads->isIAdLoaded; }));
        int calls = 0;
        if (c.format == AdFormat::Rewarded)
            s.ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
        else
            s.ads->ShowInterstitialAd(
                RewardsType::Nextlevel, [&] { ++calls; }, "NextLevel");
        // The flag is raised within the show call, before the failure is known, so the failure
        // path has to clear it again.
        EXPECT_TRUE(AdsManager::isAdOpen.get());
        // Ends either way: the interstitial failure clears the flag, while the failed video leads
        // to another ad on screen.
        ASSERT_TRUE(s.FramesUntil([&] { return !AdsManager::isAdOpen.get() || s.AdOnScreen(); }));
        if (c.format == AdFormat::Rewarded) {
            // The interstitial that carries the same reward is shown in its place.
            ASSERT_TRUE(s.AdOnScreen());
            EXPECT_EQ(s.kit->showing()->format, AdFormat::Interstitial);
            s.kit->Watch();
            ASSERT_TRUE(s.FramesUntil([&] { return !s.probe->got.empty(); }));
            EXPECT_EQ(s.probe->got, std::vector{RewardsType::RevealHint});
        } else {
            // No fallback is loaded: the callback runs when the failure is reported, no reward.
            ASSERT_TRUE(s.FramesUntil([&] { return calls == 1; }));
            EXPECT_TRUE(s.probe->got.empty());
        }
        // Gives the time scale one more frame to return to 1 after the reward or callback.
        s.engine.RunFrame();
        EXPECT_EQ(s.timeScale(), 1.0f);
    }
}

// PrintToString finds the PrintTo above, so the tests end in /main or /worker. A test name suffix
// may hold only letters, digits and underscores, which rules out a raw value dump.
const auto kThreadName = [](const auto& info) { return ::testing::PrintToString(info.param); };
INSTANTIATE_TEST_SUITE_P(Threads, RewardTest, ::testing::Values(CallbackThread::Main, CallbackThread::Worker),
                         kThreadName);
INSTANTIATE_TEST_SUITE_P(Threads, FailurePathTest, ::testing::Values(CallbackThread::Main, CallbackThread::Worker),
                         kThreadName);

}  // namespace
