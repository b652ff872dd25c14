// The ad unit ids of every format, test or production, and the analytics keys. Test ids are the
// ad network's published test units; production ids and keys are the build's settings
// (BuildSettings). When the settings cannot be loaded, one error line says why and every
// production lookup gives an empty text.
#pragma once

#include <memory>
#include <string>

#include "core/AdTypes.h"
#include "core/BuildSettings.h"
#include "platform/services/SecretText.h"

class GameKeys {
public:
    static constexpr PublisherStoreType PublishStoreType = PublisherStoreType::Playstore;

    static constexpr const char* kTestBannerAdId = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialAdId = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedAdId = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* kTestAppOpenAdId = "ca-app-pub-3940256099942544/3419835294";
    static constexpr const char* kUnexpectedPlatform = "unexpected_platform";
    static constexpr const char* kUnexpectedAdType = "unexpected_AdType";

    static std::string GetBannerAdKey(bool isTest);
    static std::string GetiAdKey(bool isTest);
    // The fallback and loading slots share the interstitial test unit.
    static std::string GetFallbackIAdKey(bool isTest);
    static std::string GetLoadingIAdKey(bool isTest);
    static std::string GetRewardedAdKey(bool isTest);
    static std::string GetAppOpenAdKey(bool isTest);
    // The game has no rewarded-interstitial slot.
    static std::string GetRewardInterstialAdKey(bool isTest);

    // By kind; RewardedInterstitialAd gives kUnexpectedPlatform, None and unknown values
    // kUnexpectedAdType.
    static std::string GetAdKey(NQAdsType adType, bool isTest);

    static std::string GetGAGameKey();
    static engine::SecretText GetGASecretKey();

    // The loaded settings, or empty ones when they cannot be loaded.
    static std::shared_ptr<const BuildSettings> Settings();
};
