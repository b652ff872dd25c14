/*
 * Checks how ad unit ids are chosen and validated, and how the ad gate behaves when nothing can be
 * shown. The key tests start an engine on the project's own assets, while the bad-setting test
 * writes altered copies of the settings to temporary assets and starts a new engine for each. The
 * gate tests share a fixture with a recording analytics service, a recording toast, a manager and
 * a reward listener: they make a call, run frames, then read what was recorded. Pending callbacks
 * and the open and closed flags are static members of the manager, so a test that loops must reset
 * them itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/GameKeys.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Time.h"
#include "platform/engine/detail/Json.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/Toast.h"
#include "support/SourceTree.h"

namespace {

using engine::Json;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

constexpr const char* kTestInterstitial = "ca-app-pub-3940256099942544/1033173712";

// Expected production values are read from the shipped settings at run time, so changing an id
// there needs no change here.
Json ShippedSettings() {
    std::ifstream in(support::SourcePath("assets/config/build.json"));
    return Json::parse(in);
}

// The log is declared before the engine, so it is constructed first and also captures what the
// engine reports while starting.
struct KeysFixture : ::testing::Test {
    CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
};

using GameKeysTest = KeysFixture;

TEST_F(GameKeysTest, GetAdKeyDispatchesByKindForBothFlags) {
    const Json s = ShippedSettings();
    struct Case {
        NQAdsType type;
        std::string test, production;
    };
    // The last rows cover kinds without a unit. A rewarded interstitial gives
    // "unexpected_platform", while None and values outside the enum (8 and -1) give
    // "unexpected_AdType". The flag makes no difference to any of these.
    const Case cases[] = {
        {NQAdsType::BannerAd, "ca-app-pub-3940256099942544/6300978111", s["bannerAdId"]},
        {NQAdsType::InterstitialAd, kTestInterstitial, s["interstitialAdId"]},
        {NQAdsType::FallbackInterstitialAd, kTestInterstitial, s["fallbackInterstitialAdId"]},
        {NQAdsType::LoadingInterstitialAd, kTestInterstitial, s["loadingInterstitialAdId"]},
        {NQAdsType::RewardedVideoAd, "ca-app-pub-3940256099942544/5224354917", s["rewardedAdId"]},
        {NQAdsType::AppOpenAd, "ca-app-pub-3940256099942544/3419835294", s["appOpenAdId"]},
        {NQAdsType::RewardedInterstitialAd, "unexpected_platform", "unexpected_platform"},
        {NQAdsType::None, "unexpected_AdType", "unexpected_AdType"},
        {static_cast<NQAdsType>(8), "unexpected_AdType", "unexpected_AdType"},
        {static_cast<NQAdsType>(-1), "unexpected_AdType", "unexpected_AdType"},
    };
    for (const Case& c : cases) {
        // The kind is printed as a number because the out-of-range rows have no enumerator name to
        // show.
        EXPECT_EQ(GameKeys::GetAdKey(c.type, true), c.test) << static_cast<int>(c.type);
        EXPECT_EQ(GameKeys::GetAdKey(c.type, false), c.production) << static_cast<int>(c.type);
    }
    EXPECT_EQ(GameKeys::GetFallbackIAdKey(false), "") << "the shipped fallback id is empty";
    EXPECT_EQ(GameKeys::GetLoadingIAdKey(false), "");
    EXPECT_EQ(GameKeys::GetGAGameKey(), s["gaGameKey"]);
    EXPECT_EQ(GameKeys::GetGASecretKey().Reveal(), s["gaSecretKey"]);
    // Asking for an unexpected kind reports nothing as an error; the returned text is the only
    // sign of it.
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(GameKeysTest, TheTestFlagGivesTheSameUnitToAllThreeInterstitialSlots) {
    // These go through the separate getters, where the test above reaches the same slots through
    // the kind.
    EXPECT_EQ(GameKeys::GetiAdKey(true), kTestInterstitial);
    EXPECT_EQ(GameKeys::GetFallbackIAdKey(true), kTestInterstitial);
    EXPECT_EQ(GameKeys::GetLoadingIAdKey(true), kTestInterstitial);
}

TEST(BuildSettingsTest, IdFormsAreChecked) {
    // Each rejected row departs from the first in one way: 15 digits before the slash, 9 digits
    // after it, a dash for the slash, a letter among the digits, a trailing space, or no text at
    // all.
    const std::pair<const char*, bool> cases[] = {
        {"ca-app-pub-1234567890123456/1234567890", true},
        {"ca-app-pub-123456789012345/1234567890", false},
        {"ca-app-pub-1234567890123456/123456789", false},
        {"ca-app-pub-1234567890123456-1234567890", false},
        {"ca-app-pub-12345678901234a6/1234567890", false},
        {"ca-app-pub-1234567890123456/1234567890 ", false},
        {"", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(IsAdUnitId(text), ok) << text;
}

// A bad build.json is reported once, naming the field but never a value, and production
// lookups give empty texts.
TEST(BuildSettingsTest, ABadSettingIsReportedOnceWithoutItsValue) {
    // The value begins with a marker that occurs in no field name, so the last check in the loop
    // can search the error text for a leak.
    const std::string secretish = "SECRETVALUEzz0123456789abcdef0123456789ab";
    const Json good = ShippedSettings();
    struct Case {
        std::string file;
        std::string mentions;
    };
    Json badSecret = good;
    badSecret["gaSecretKey"] = secretish;
    Json badKey = good;
    badKey["gaGameKey"] = secretish;
    // The field stays an array, so it is the element inside that is rejected and not the type of
    // the field.
    Json badDevice = good;
    badDevice["testDeviceIds"] = Json::array({secretish});
    Json badFallback = good;
    badFallback["fallbackInterstitialAdId"] = secretish;
    // This adds a key instead of damaging one: an unknown field name must be reported as well.
    Json unknown = good;
    unknown["privacyLink"] = secretish;
    Json badLink = good;
    badLink["privacyPolicyLink"] = "javascript:" + secretish;
    std::string unterminated = good.dump();
    // A raw line break inside a string is not valid JSON, so parsing fails before any field can be
    // looked at. The error can then name only the file, which is why this row expects
    // "build.json".
    unterminated.replace(unterminated.find(good["gaSecretKey"].get<std::string>()), 40, secretish + "\n");
    const Case cases[] = {
        {badSecret.dump(), "gaSecretKey"},     {badKey.dump(), "gaGameKey"},
        {badDevice.dump(), "testDeviceIds"},   {badFallback.dump(), "fallbackInterstitialAdId"},
        {unknown.dump(), "privacyLink"},       {unterminated, "build.json"},
        {badLink.dump(), "privacyPolicyLink"},
    };
    // Assets, log and engine are made anew for each row, so the count of one error belongs to that
    // row alone.
    for (const Case& c : cases) {
        TempAssets assets;
        assets.Write("config/build.json", c.file);
        CapturedLog log;
        engine::Engine engine(engine::testing::AssetsAt(assets.path()));
        // The banner id is valid in each row that parses, yet its lookup is empty too: one bad
        // field voids the settings as a whole. Making two lookups also shows that the error is not
        // repeated.
        EXPECT_EQ(GameKeys::GetAdKey(NQAdsType::BannerAd, false), "");
        EXPECT_EQ(GameKeys::GetGASecretKey().Reveal(), "");
        // This must be an ASSERT because the next lines index the first error.
        ASSERT_EQ(log.Errors().size(), 1u) << c.mentions;
        EXPECT_NE(log.Errors()[0].find(c.mentions), std::string::npos) << log.Errors()[0];
        EXPECT_EQ(log.Errors()[0].find("SECRETVALUE"), std::string::npos) << log.Errors()[0];
    }
}

// ---------------------------------------------------------------------------------------------
// The ad gate before the ad network has started

class RewardProbe : public engine::Behaviour {
public:
    void OnReward(RewardsType reward) { got.push_back(reward); }
    // Rewards are kept in order of arrival, so an empty list proves that none was granted.
    std::vector<RewardsType> got;
};

// Member order matters here: the engine comes first, then the recording services, and only then
// the manager that reports to them.
struct GateFixture : ::testing::Test {
    CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
    engine::LocalAnalytics local = engine::InstallLocalAnalytics(engine, std::nullopt);
    engine::RecordingToast& toast = engine::InstallLocalToast(engine);
    AdsManager* ads = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    RewardProbe* probe = engine::GameObject::Create("Probe")->AddComponent<RewardProbe>();

    // The connection is kept so that a test can disconnect the probe and see what happens with no
    // listener.
    engine::Connection rewarded = AdsManager::rewardUser().Connect(probe, &RewardProbe::OnReward);

    // One frame passes before each test body, so the tests meet a manager that has already been
    // through a frame.
    GateFixture() { engine.RunFrame(); }
    // Design event ids, from the `from`-th recorded line on.
    std::vector<std::string> Designs(std::size_t from = 0) const {
        std::vector<std::string> out;
        const auto& lines = local.recorder.lines();
        // The start index counts recorded lines of every kind, not only design events. Take it
        // from the size of lines(), as the rewarded test does, and not from the size of an earlier
        // result.
        for (std::size_t i = from; i < lines.size(); ++i)
            if (lines[i]["kind"] == "design") out.push_back(lines[i]["id"]);
        return out;
    }
    bool Logged(std::string_view text) const { return log.Logged(text); }
    void SetNetwork(bool on) { engine::testing::SetNetwork(engine, on); }
};

using AdGateTest = GateFixture;

TEST_F(AdGateTest, InterstitialBeforeStartUpRunsTheCallbackInsideTheCallAndGrantsNothing) {
    // The first pass calls the gate with no start-up attempted. The second attempts start-up with
    // the network off, and the caller must see the same result.
    for (bool consent : {false, true}) {
        if (consent) {
            SetNetwork(false);
            ads->InitializeAdmob();
            EXPECT_TRUE(Logged("NQ >> AdsManager:No Internet"));
        }
        std::size_t designsAtCallback = 0;
        int calls = 0;
        ads->ShowInterstitialAd(
            RewardsType::Nextlevel,
            [&] {
                ++calls;
                // The count is taken inside the callback. If it equals the count after the call,
                // the placement event was already recorded when the callback ran.
                designsAtCallback = Designs().size();
            },
            "NextLevel");
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(Designs().back(), "AdMob:iAd:Placement:NextLevel");
        EXPECT_EQ(designsAtCallback, Designs().size()) << "the placement event goes first";
        // No reward and no callback stay pending, so a later ad close cannot grant something or
        // run this callback again.
        EXPECT_EQ(ads->rewardType, RewardsType::None);
        EXPECT_FALSE(AdsManager::customAdClosedCallback.get());
    }
    EXPECT_TRUE(Logged("NQ >> Consent not provided, waiting..."));
    // The extra frames give a late reward the time to arrive before its absence is checked.
    engine.RunFrames(120);
    EXPECT_TRUE(probe->got.empty());
}

TEST_F(AdGateTest, NullCallbacksAreHarmless) {
    ads->ShowInterstitialAd(RewardsType::None, nullptr, "Replay");
    ads->ShowLoadingiAd(nullptr);
    ads->ShowRewardedAd(RewardsType::None, "Hint", nullptr, false);
    engine.RunFrames(5);
    // The first event comes from the interstitial call and the last four from the rewarded one,
    // which goes on as an interstitial because there is no reward to earn. The loading
    // interstitial call adds no event.
    EXPECT_EQ(Designs(),
              (std::vector<std::string>{"AdMob:iAd:Placement:Replay", "AdMob:rAd:Placement:Hint", "AdMob:rAd:Show",
                                        "AdMob:rAd:NotLoaded", "AdMob:iAd:Placement:Hint"}));
    EXPECT_TRUE(probe->got.empty());
}

TEST_F(AdGateTest, RewardedRequestsWithNothingShowable) {
    struct Case {
        const char* name;
        RewardsType rewards;
        bool network, isFallbackCall;
        std::vector<std::string> designs;
        bool callbackRunsAtOnce, callbackPending, toast;
    };
    // Whether there is a reward decides the callback's fate. With None the request becomes an
    // interstitial and the callback runs at once; otherwise it is stored until an ad closes. Only
    // the row without network shows a toast.
    const Case cases[] = {
        {"no reward: as an interstitial",
         RewardsType::None,
         true,
         false,
         {"AdMob:rAd:Placement:Hint", "AdMob:rAd:Show", "AdMob:rAd:NotLoaded", "AdMob:iAd:Placement:Hint"},
         true,
         false,
         false},
        {"no network: toast",
         RewardsType::RevealHint,
         false,
         false,
         {"AdMob:rAd:Placement:Hint", "AdMob:rAd:Show", "AdMob:rAd:NotLoaded"},
         false,
         true,
         true},
        {"network, nothing can load",
         RewardsType::SkipLevel,
         true,
         false,
         {"AdMob:rAd:Placement:Hint", "AdMob:rAd:Show", "AdMob:rAd:NotLoaded"},
         false,
         true,
         false},
        {"fallback call: no placement event",
         RewardsType::RevealHint,
         true,
         true,
         {"AdMob:rAd:Show", "AdMob:rAd:NotLoaded"},
         false,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t from = local.recorder.lines().size();
        // The earlier row may have left its callback in this static slot. That callback refers to
        // a counter that went out of scope with its iteration, so it must be dropped before
        // anything can run it.
        AdsManager::customAdClosedCallback = nullptr;
        std::size_t toasts = toast.shown().size();
        SetNetwork(c.network);
        int calls = 0;
        ads->ShowRewardedAd(
            c.rewards, "Hint", [&] { ++calls; }, c.isFallbackCall);
        EXPECT_EQ(calls, c.callbackRunsAtOnce ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(AdsManager::customAdClosedCallback.get()), c.callbackPending);
        EXPECT_EQ(Designs(from), c.designs);
        // This must be an ASSERT because the toast checks below read the last element.
        ASSERT_EQ(toast.shown().size(), toasts + (c.toast ? 1 : 0));
        if (c.toast) {
            EXPECT_EQ(toast.shown().back().text, "No Internet");
            EXPECT_FLOAT_EQ(toast.shown().back().seconds, 1.5f);
        }
        // The long wait shows that neither time nor a reload attempt releases a stored callback.
        engine.RunFrames(400);
        EXPECT_TRUE(probe->got.empty());
        EXPECT_EQ(calls, c.callbackRunsAtOnce ? 1 : 0) << "a stored callback waits for an ad to close";
    }
}

TEST_F(AdGateTest, IsAdLoadedWithNothingLoaded) {
    EXPECT_FALSE(ads->IsRewardedAdReady());
    EXPECT_FALSE(ads->isAdLoaded(AdsManager::AdType::rewardIAd, true));
    EXPECT_FALSE(ads->isAdLoaded(AdsManager::AdType::iAd, true));
    EXPECT_FALSE(ads->isAdLoaded(AdsManager::AdType::rAd, true));
    engine.RunFrames(61);
    EXPECT_TRUE(Logged("NQ >> Consent not provided, waiting...")) << "the rewarded reload ran start-up";

    ads->isFallbackIAdLoaded = true;  // as a loaded fallback slot would leave it
    EXPECT_TRUE(ads->isAdLoaded(AdsManager::AdType::iAd, false));
    EXPECT_TRUE(ads->isAdLoaded(AdsManager::AdType::rAd, true));
    // The second argument lets a loaded fallback interstitial count for a rewarded request: true
    // above accepts it, false here does not. A plain interstitial request accepts it even with
    // false.
    EXPECT_FALSE(ads->isAdLoaded(AdsManager::AdType::rAd, false));
    EXPECT_FALSE(ads->isAdLoaded(AdsManager::AdType::rewardIAd, true));
    // This flag overrides the fallback slot, which is still marked as loaded, and makes the
    // interstitial check fail as well.
    ads->editrRadNotLoaded = true;
    EXPECT_FALSE(ads->isAdLoaded(AdsManager::AdType::iAd, true));
}

TEST_F(AdGateTest, InternetConnectivityFollowsReachability) {
    SetNetwork(false);
    EXPECT_FALSE(AdsManager::IsInternetConnectivity());
    // Reachability is set directly because the helper only takes on or off, and carrier data has
    // to count as a connection too.
    engine.application().reachability = engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    EXPECT_TRUE(AdsManager::IsInternetConnectivity());
}

TEST_F(AdGateTest, ASecondAdsManagerDestroysItsOwnHost) {
    EXPECT_EQ(AdsManager::Instance(), ads);
    AdsManager* second = engine::GameObject::Create("Ads2")->AddComponent<AdsManager>();
    // The reference turns false once the component is destroyed. The raw pointer must not be used
    // after the next frame.
    engine::Ref<AdsManager> secondRef(second);
    engine.RunFrame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AdsManager::Instance(), ads);
    EXPECT_EQ(&AdsManager::Gate(), ads);
}

TEST_F(AdGateTest, RewardHandlersAreKeptOncePerObjectAndHandler) {
    // The fixture has already connected this object and handler. The repeat is refused and gives
    // back an unconnected handle, so the single reward below arrives once and not twice.
    EXPECT_FALSE(AdsManager::rewardUser().Connect(probe, &RewardProbe::OnReward).connected());
    ads->rewardType = RewardsType::RevealHint;
    AdsManager::RewardedCallback(true);
    engine.RunFrame();
    EXPECT_EQ(probe->got, std::vector{RewardsType::RevealHint});

    rewarded.Disconnect();
    // The reward has to be set again because dispatching the first one reset it to None.
    ads->rewardType = RewardsType::RevealHint;
    AdsManager::RewardedCallback(true);
    engine.RunFrame();
    EXPECT_EQ(probe->got.size(), 1u);
    EXPECT_EQ(ads->rewardType, RewardsType::None) << "reset even with nobody to hear it";
    // Two rewards were raised but only one event is recorded: the one raised after the disconnect
    // leaves no trace in analytics.
    EXPECT_EQ(Designs(), std::vector<std::string>{"Reward:rAD:RevealHint"});
}

TEST_F(AdGateTest, AnInterstitialCloseDispatchesTheRewardBeforeTheCallbackInOneFrame) {
    std::vector<std::string> order;
    struct Listener : engine::Behaviour {
        std::vector<std::string>* order = nullptr;
        void OnReward(RewardsType r) { order->push_back(std::string("reward ") + engine::EnumName(r)); }
    };
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    // The pointer must be set before a frame runs, since the handler writes through it without a
    // check.
    listener->order = &order;
    engine::Connection heard = AdsManager::rewardUser().Connect(listener, &Listener::OnReward);
    AdsManager::customAdClosedCallback = [&] { order.push_back("callback"); };
    ads->rewardType = RewardsType::Nextlevel;
    AdsManager::RewardedCallback(true);
    // Both the reward and the close are raised before a single frame runs, so the order seen is
    // the manager's own order within one frame and not the order of two frames.
    AdsManager::isAdClosed = true;
    engine.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"reward Nextlevel", "callback"}));
    EXPECT_FALSE(AdsManager::customAdClosedCallback.get());
    EXPECT_EQ(Designs(), std::vector<std::string>{"Reward:rAD:Nextlevel"});
}

TEST_F(AdGateTest, TheTimeScaleIsHeldAtZeroWhileAnAdIsOpen) {
    AdsManager::isAdOpen = true;
    engine.RunFrames(3);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // This call ends the hold: one frame later the scale is back at 1.
    ads->PauseScreenEnable();
    engine.RunFrame();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// No fixture is used here, because it would already have created a manager and the gate would
// return that one.
TEST(AdGateWithoutManager, GateMakesASurvivingManagerSoCallbacksStillRun) {
    CapturedLog log;
    engine::Engine engine(engine::testing::AssetsAt(support::SourcePath("assets")));
    engine::InstallLocalAnalytics(engine, std::nullopt);
    int calls = 0;
    AdsManager::Gate().ShowInterstitialAd(
        RewardsType::Replaylevel, [&] { ++calls; }, "Replay");
    EXPECT_EQ(calls, 1);
    ASSERT_NE(AdsManager::Instance(), nullptr);
    // The manager made on demand sits in the scene that outlives scene loads, so it stays
    // available after a level change.
    EXPECT_EQ(AdsManager::Instance()->gameObject().scene(), &engine.dontDestroyOnLoadScene());
    EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
