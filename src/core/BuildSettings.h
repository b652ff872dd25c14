// The build's settings, read from assets/config/build.json: production ad unit ids, the analytics
// keys, the ad network's test devices and the outside links. Unknown fields are refused, and every value is checked
// for its form when the file is loaded; a message about a bad value names the field, never the
// value, because some of them are secret.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Result.h"
#include "platform/services/SecretText.h"

struct BuildSettings : engine::DataAsset<BuildSettings> {
    // "ca-app-pub-" + 16 digits + "/" + 10 digits. The fallback and loading ids may be empty.
    std::string bannerAdId;
    std::string interstitialAdId;
    std::string fallbackInterstitialAdId;
    std::string loadingInterstitialAdId;
    std::string rewardedAdId;
    std::string appOpenAdId;
    // 32 lowercase hexadecimal digits.
    std::string gaGameKey;
    // 40 lowercase hexadecimal digits.
    engine::SecretText gaSecretKey;
    // Each 32 uppercase hexadecimal digits.
    std::vector<std::string> testDeviceIds;
    // Absolute https links (see IsSafeWebLink).
    std::string privacyPolicyLink;
    std::string termsOfServiceLink;
    // The store page the rate-us popup's rate button opens; empty when the build has none.
    std::string rateUsLink;

    static constexpr const char* kPath = "config/build";

    static void Reflect(engine::RecordBuilder<BuildSettings>& r);
    // Reads and checks the file; a parse error is reported without the text around it.
    static engine::Result<std::shared_ptr<BuildSettings>> LoadAsset(const engine::AssetSource& source);
};

// Checks every value's form; the first bad field is named in the error.
engine::Status ValidateBuildSettings(const BuildSettings& settings);

bool IsAdUnitId(const std::string& text);
