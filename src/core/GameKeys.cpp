/*
 * Looks up ad unit ids and analytics keys. Test requests are answered from constants, while
 * production requests go through Settings, which loads the asset or falls back on an empty one.
 * GetAdKey only chooses a getter by ad kind, so each id has a single source.
 */
#include "core/GameKeys.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Statics.h"

using namespace engine;

namespace {
// One report per engine run; the cache keeps only good loads, so a bad file is re-read each time.
Static<bool> settingsErrorReported{"GameKeys.settingsErrorReported", false};
}  // namespace

std::shared_ptr<const BuildSettings> GameKeys::Settings() {
    auto loaded = Resources::Load<BuildSettings>(BuildSettings::kPath);
    if (loaded) return loaded.value();
    if (!settingsErrorReported.get()) {
        // Set before logging, so a lookup made while the line is being written cannot report a
        // second time.
        settingsErrorReported = true;
        LogError("build settings unusable, production ad ids and analytics keys are empty: " + loaded.error());
    }
    // Built on the first failure and shared afterwards; it lets the getters dereference the result
    // without a null check.
    static const auto kEmpty = std::make_shared<const BuildSettings>();
    return kEmpty;
}

// Settings is called only on the production branch, so test ids work even when the file cannot be
// loaded.
std::string GameKeys::GetBannerAdKey(bool isTest) { return isTest ? kTestBannerAdId : Settings()->bannerAdId; }
std::string GameKeys::GetiAdKey(bool isTest) { return isTest ? kTestInterstitialAdId : Settings()->interstitialAdId; }
std::string GameKeys::GetFallbackIAdKey(bool isTest) {
    return isTest ? kTestInterstitialAdId : Settings()->fallbackInterstitialAdId;
}
std::string GameKeys::GetLoadingIAdKey(bool isTest) {
    return isTest ? kTestInterstitialAdId : Settings()->loadingInterstitialAdId;
}
std::string GameKeys::GetRewardedAdKey(bool isTest) { return isTest ? kTestRewardedAdId : Settings()->rewardedAdId; }
std::string GameKeys::GetAppOpenAdKey(bool isTest) { return isTest ? kTestAppOpenAdId : Settings()->appOpenAdId; }
std::string GameKeys::GetRewardInterstialAdKey(bool) { return kUnexpectedPlatform; }

std::string GameKeys::GetAdKey(NQAdsType adType, bool isTest) {
    // There is no default label, so a compiler can warn about a kind left out; None and undeclared
    // values reach the return below.
    switch (adType) {
        case NQAdsType::BannerAd:
            return GetBannerAdKey(isTest);
        case NQAdsType::InterstitialAd:
            return GetiAdKey(isTest);
        case NQAdsType::RewardedVideoAd:
            return GetRewardedAdKey(isTest);
        case NQAdsType::AppOpenAd:
            return GetAppOpenAdKey(isTest);
        case NQAdsType::LoadingInterstitialAd:
            return GetLoadingIAdKey(isTest);
        case NQAdsType::FallbackInterstitialAd:
            return GetFallbackIAdKey(isTest);
        case NQAdsType::RewardedInterstitialAd:
            return GetRewardInterstialAdKey(isTest);
        case NQAdsType::None:
            break;
    }
    return kUnexpectedAdType;
}

std::string GameKeys::GetGAGameKey() { return Settings()->gaGameKey; }
// Handed on still wrapped, so a caller has to ask for the plain text through Reveal.
SecretText GameKeys::GetGASecretKey() { return Settings()->gaSecretKey; }
