// The ad kinds by which ad unit ids are looked up, and the store a build is made for.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/engine/EnumNames.h"

// Gives the ad kinds and the target stores fixed numbers and pairs each enumerator with a text
// through engine::EnumNames. Because the numbers are written out, reordering the enumerators does
// not change them. A new enumerator needs its own row in the table, as nothing here makes the
// compiler report a missing one.
enum class NQAdsType : std::int32_t {
    None = 0,
    BannerAd = 1,
    InterstitialAd = 2,
    RewardedInterstitialAd = 3,
    RewardedVideoAd = 4,
    AppOpenAd = 5,
    LoadingInterstitialAd = 6,
    FallbackInterstitialAd = 7,
};

// Playstore is 0, so a value-initialised store means Playstore; there is no None as among the ad
// kinds.
enum class PublisherStoreType : std::int32_t { Playstore = 0, HuaweiStore = 1, AppleAppStore = 2, AmazonStore = 3 };

template <>
struct engine::EnumNames<NQAdsType> {
    static constexpr std::pair<NQAdsType, const char*> kValues[] = {
        {NQAdsType::None, "None"},
        {NQAdsType::BannerAd, "BannerAd"},
        {NQAdsType::InterstitialAd, "InterstitialAd"},
        {NQAdsType::RewardedInterstitialAd, "RewardedInterstitialAd"},
        {NQAdsType::RewardedVideoAd, "RewardedVideoAd"},
        {NQAdsType::AppOpenAd, "AppOpenAd"},
        {NQAdsType::LoadingInterstitialAd, "LoadingInterstitialAd"},
        {NQAdsType::FallbackInterstitialAd, "FallbackInterstitialAd"}};
};

template <>
struct engine::EnumNames<PublisherStoreType> {
    static constexpr std::pair<PublisherStoreType, const char*> kValues[] = {
        {PublisherStoreType::Playstore, "Playstore"},
        {PublisherStoreType::HuaweiStore, "HuaweiStore"},
        {PublisherStoreType::AppleAppStore, "AppleAppStore"},
        {PublisherStoreType::AmazonStore, "AmazonStore"}};
};
