// Start times for ad load timing, in seconds of game time since the application started, and the
// coarse bucket a duration is reported in.
#pragma once

#include <string>

struct AdLoadTimers {
    float admobInitTime = 0;
    float rewardedTime = 0;
    float lowRewardedTime = 0;
    float interstitialTime = 0;
    float fallbackInterstitialTime = 0;
    float loadingInterstitialTime = 0;

    // "Stage1" below 3 s (negative included), "Stage2" to "Stage5" per further 3 s, "Stage6"
    // above 15 s; exactly 15 s and not-a-number give "Undefined".
    static std::string MapTime(float value);
};
