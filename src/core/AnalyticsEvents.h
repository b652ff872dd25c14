// Every analytics text the game sends, in one place: design event ids, progression parts, ad
// event families, the placement texts of GameAnalytics ad events and the Firebase event names.
// Emitting code uses these and never spells a text itself.
//
// `n` is always the level number shown to the player (the zero-based level number plus one),
// written in decimal; the text overloads take it already written.
#pragma once

#include <string>
#include <string_view>

namespace AnalyticsEvents {

// ---- Level flow
std::string LevelStarted(int n);
std::string LevelStarted(std::string_view n);
std::string LevelCompleted(int n);
std::string LevelCompleted(std::string_view n);
std::string LevelFailed(int n);
std::string LevelFailed(std::string_view n);

inline constexpr const char* kNextLevelClick = "Gameplay:LevelCompletion:NextLevel:Click";
inline constexpr const char* kReplayClick = "Gameplay:LevelCompletion:Replay:Click";
std::string LevelReplay(int n);  // "Gameplay:Level:{n}:Replay", sent after kReplayClick
std::string LevelReplay(std::string_view n);
inline constexpr const char* kRetryClick = "Gameplay:LevelFailure:Retry:Click";
std::string LevelRetry(int n);  // after kRetryClick
std::string LevelRetry(std::string_view n);
inline constexpr const char* kSkipLevelClick = "Gameplay:LevelFailure:SkipLevel:Click";
std::string LevelSkipClick(int n);  // after kSkipLevelClick
std::string LevelSkipClick(std::string_view n);
inline constexpr const char* kSkipLevelClaim = "Gameplay:LevelFailure:SkipLevel:Claim";
std::string LevelSkipClaim(int n);  // after kSkipLevelClaim
std::string LevelSkipClaim(std::string_view n);

// First progression part of the level flow; the second is n.
inline constexpr const char* kProgressionLevel = "Level";

// ---- Hints
inline constexpr const char* kRevealHintClick = "HUD:RevealHint:Click";
std::string LevelHintClick(int n);  // after kRevealHintClick
std::string LevelHintClick(std::string_view n);
inline constexpr const char* kRevealHintClaim = "HUD:RevealHint:Claim";
std::string LevelHintClaim(int n);  // after kRevealHintClaim
std::string LevelHintClaim(std::string_view n);

// ---- Heads-up display
inline constexpr const char* kHudSettingsClick = "HUD:Settings:Click";
inline constexpr const char* kHudLevelsClick = "HUD:Levels:Click";
inline constexpr const char* kHudHintsClick = "HUD:Hints:Click";

// ---- Settings panel
inline constexpr const char* kSettingsMusicToggle = "HUD:Settings:MusicToggle";
inline constexpr const char* kSettingsSoundToggle = "HUD:Settings:SoundToggle";
inline constexpr const char* kSettingsPrivacyPolicy = "HUD:Settings:PrivacyPolicy";
inline constexpr const char* kSettingsWithdrawConsent = "HUD:Settings:WithdrawConsent";

// ---- Popups ("GamePlay" with a capital P here, unlike the level flow)
inline constexpr const char* kWithdrawYes = "HUD:WithDraw:Yes";
inline constexpr const char* kWithdrawNo = "HUD:WithDraw:No";
inline constexpr const char* kRateUsShow = "GamePlay:RateUsPopup:Show";
inline constexpr const char* kRateUsRateNow = "GamePlay:RateUsPopup:RateNow";
inline constexpr const char* kRateUsLater = "GamePlay:RateUsPopup:Later";

// ---- Tutorials: `tutorial` is the tutorial's number (1 or 2), `step` the step index plus one.
std::string TutorialStart(int tutorial);
std::string TutorialComplete(int tutorial);
std::string TutorialStepStart(int tutorial, int step);
std::string TutorialStepComplete(int tutorial, int step);

// ---- Bootstrap
inline constexpr const char* kGameLaunch = "GameLaunch";

// ---- Errors reported as design events: "DebugError:" + message, no separator added.
std::string DebugError(std::string_view message);

// ---- Advertising: start-up, adapters, load timing, granted rewards
inline constexpr const char* kAdMobInit = "AdMob:Init";
inline constexpr const char* kAdMobInitializedBeforeConsent = "AdMob:InitializedBeforeConsent";
inline constexpr const char* kAdMobInitialized = "AdMob:Initialized";
std::string AdapterReady(std::string_view adapterClassName);                // "AdMob:Adapters:{name}:Ready"
std::string AdapterNotReady(std::string_view adapterClassName);             // "AdMob:Adapters:{name}:NotReady"
std::string LoadTime(std::string_view operation, std::string_view bucket);  // "AdMob:LoadTime:{op}:{bucket}"
std::string RewardGranted(std::string_view rewardName);                     // "Reward:rAD:{name}"

// ---- Ad event families: a prefix followed by one suffix, or by "Placement:" and a placement.
inline constexpr const char* kInterstitialPrefix = "AdMob:iAd:";
inline constexpr const char* kFallbackInterstitialPrefix = "AdMob:FallbackiAd:";
inline constexpr const char* kLoadingInterstitialPrefix = "AdMob:LoadingiAd:";
inline constexpr const char* kRewardedPrefix = "AdMob:rAd:";
inline constexpr const char* kAppOpenPrefix = "AdMob:AppOpenAd:";
inline constexpr const char* kBannerPrefix = "AdMob:Banner:";

namespace AdSuffix {
inline constexpr const char* kRequest = "Request";
inline constexpr const char* kLoaded = "Loaded";
inline constexpr const char* kNoInventory = "NoInventory";
inline constexpr const char* kLoadFailed = "LoadFailed";
inline constexpr const char* kFailedToLoad = "FailedToLoad";
inline constexpr const char* kShow = "Show";
inline constexpr const char* kShown = "Shown";
inline constexpr const char* kNotLoaded = "NotLoaded";
inline constexpr const char* kShowFallback = "ShowFallback";
inline constexpr const char* kAdOpening = "AdOpening";
inline constexpr const char* kOpening = "Opening";
inline constexpr const char* kUserRewarded = "UserRewarded";
inline constexpr const char* kFailedToShow = "FailedToShow";
inline constexpr const char* kClosed = "Closed";
}  // namespace AdSuffix

// prefix + suffix, e.g. AdEvent(kRewardedPrefix, AdSuffix::kLoaded) == "AdMob:rAd:Loaded".
std::string AdEvent(std::string_view prefix, std::string_view suffix);
// prefix + "Placement:" + placement.
std::string AdPlacement(std::string_view prefix, std::string_view placement);
std::string InterstitialPlacement(std::string_view placement);  // "AdMob:iAd:Placement:" + placement
std::string RewardedPlacement(std::string_view placement);      // "AdMob:rAd:Placement:" + placement

// Rewarded placements the game asks for.
inline constexpr const char* kPlacementHint = "Hint";
inline constexpr const char* kPlacementSkipLevel = "SkipLevel";

// ---- GameAnalytics ad events: the network and the placement texts.
inline constexpr const char* kAdNetwork = "admob";
namespace GAPlacement {
inline constexpr const char* kIAdLoadCall = "iAd_LoadCall";
inline constexpr const char* kFallbackIAdLoadCall = "FallbackiAd_LoadCall";
inline constexpr const char* kLoadingIAdLoad = "LiAd_Load";
inline constexpr const char* kIAdLoaded = "iAd_Loaded";
inline constexpr const char* kFallbackLoaded = "fallback_Load";
inline constexpr const char* kLoadingIntestitialLoaded = "LoadingIntestitial_Loaded";
inline constexpr const char* kIAdLoadFailed = "iAdLoadFailed";
inline constexpr const char* kFallbackLoadFailed = "AdFail";
inline constexpr const char* kLoadingIAdLoadFailed = "LiAdLoadFailed";
// Two different texts, both in use: the first for the loading slot's show and no-ad events, the
// second for its failure to present.
inline constexpr const char* kLoadingIntestitial = "LoadingIntestitial";
inline constexpr const char* kLoadingInterstitial = "LoadingInterstitial";
inline constexpr const char* kRAdLoadCall = "rAd_LoadCall";
inline constexpr const char* kRewardedLoaded = "Rewarded_Loaded";
inline constexpr const char* kRAdLoadFailed = "rAdLoadFailed";
inline constexpr const char* kRewardedFailedToShow = "Rewarded_FailedToShow";
inline constexpr const char* kRewardedRewardEarned = "Rewarded_RewardEarned";
inline constexpr const char* kAppOpenAdLoadCall = "appOpenAd_LoadCall";
inline constexpr const char* kAppOpenAdLoaded = "AppOpenAd_Loaded";
inline constexpr const char* kAppOpenAdLoadFailed = "AppOpenAdLoadFailed";
inline constexpr const char* kAppOpenAd = "AppOpenAd";
}  // namespace GAPlacement

// ---- Firebase Analytics
inline constexpr const char* kFirebaseGameStart = "game_start";
inline constexpr const char* kFirebaseGameStartParam = "gameStart";
inline constexpr const char* kFirebaseGameStartValue = "started";
inline constexpr const char* kFirebaseSessionStart = "SessionStart";
inline constexpr const char* kFirebaseSessionParam = "session";
inline constexpr const char* kFirebaseSessionValue = "start";
inline constexpr const char* kFirebasePaidAdImpression = "paid_ad_impression";
namespace PaidAdParam {
inline constexpr const char* kValueMicros = "valuemicros";
inline constexpr const char* kValue = "value";
inline constexpr const char* kCurrency = "currency";
inline constexpr const char* kPrecision = "precision";
inline constexpr const char* kAdUnitId = "adunitid";
}  // namespace PaidAdParam

}  // namespace AnalyticsEvents
