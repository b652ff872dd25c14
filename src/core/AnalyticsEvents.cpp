/*
 * Builds the analytics texts that contain a number or a name by joining fixed parts with the
 * caller's. Overloads that take a level number write it in decimal and pass it to their text
 * overload, which adds the shared prefix and the event's own tail, so the wording of each level
 * event stands in one place. The functions keep no state and return a new string.
 */
#include "core/AnalyticsEvents.h"

namespace AnalyticsEvents {

namespace {

// Adds no separators, so callers bring their own colons. Omitted parts are empty views and
// contribute nothing. The views are copied into the result before the return, which is why
// temporaries from std::to_string can be passed directly.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {},
                 std::string_view e = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size() + d.size() + e.size());
    out.append(a).append(b).append(c).append(d).append(e);
    return out;
}

std::string Level(std::string_view n, std::string_view tail) { return Join("Gameplay:Level:", n, tail); }

}  // namespace

// LevelStarted(7) becomes LevelStarted("7") and then "Gameplay:Level:7:Started". The number goes
// in unchanged, so the caller has already added one to a zero-based level.
std::string LevelStarted(int n) { return LevelStarted(std::to_string(n)); }
std::string LevelStarted(std::string_view n) { return Level(n, ":Started"); }
std::string LevelCompleted(int n) { return LevelCompleted(std::to_string(n)); }
std::string LevelCompleted(std::string_view n) { return Level(n, ":Completed"); }
std::string LevelFailed(int n) { return LevelFailed(std::to_string(n)); }
std::string LevelFailed(std::string_view n) { return Level(n, ":Failed"); }

std::string LevelReplay(int n) { return LevelReplay(std::to_string(n)); }
std::string LevelReplay(std::string_view n) { return Level(n, ":Replay"); }
std::string LevelRetry(int n) { return LevelRetry(std::to_string(n)); }
std::string LevelRetry(std::string_view n) { return Level(n, ":Retry"); }
std::string LevelSkipClick(int n) { return LevelSkipClick(std::to_string(n)); }
std::string LevelSkipClick(std::string_view n) { return Level(n, ":Skip:Click"); }
std::string LevelSkipClaim(int n) { return LevelSkipClaim(std::to_string(n)); }
std::string LevelSkipClaim(std::string_view n) { return Level(n, ":Skip:Claim"); }

std::string LevelHintClick(int n) { return LevelHintClick(std::to_string(n)); }
std::string LevelHintClick(std::string_view n) { return Level(n, ":Hint:Click"); }
std::string LevelHintClaim(int n) { return LevelHintClaim(std::to_string(n)); }
std::string LevelHintClaim(std::string_view n) { return Level(n, ":Hint:Claim"); }

std::string TutorialStart(int tutorial) { return Join("Tutorial:", std::to_string(tutorial), ":Start"); }
std::string TutorialComplete(int tutorial) { return Join("Tutorial:", std::to_string(tutorial), ":Complete"); }
// TutorialStepStart(1, 3) gives "Tutorial:1:Step:3:Start". This uses all five parts that Join
// accepts; a longer text would need another parameter there.
std::string TutorialStepStart(int tutorial, int step) {
    return Join("Tutorial:", std::to_string(tutorial), ":Step:", std::to_string(step), ":Start");
}
std::string TutorialStepComplete(int tutorial, int step) {
    return Join("Tutorial:", std::to_string(tutorial), ":Step:", std::to_string(step), ":Complete");
}

std::string DebugError(std::string_view message) { return Join("DebugError:", message); }

std::string AdapterReady(std::string_view adapterClassName) {
    return Join("AdMob:Adapters:", adapterClassName, ":Ready");
}
std::string AdapterNotReady(std::string_view adapterClassName) {
    return Join("AdMob:Adapters:", adapterClassName, ":NotReady");
}
std::string LoadTime(std::string_view operation, std::string_view bucket) {
    return Join("AdMob:LoadTime:", operation, ":", bucket);
}
std::string RewardGranted(std::string_view rewardName) { return Join("Reward:rAD:", rewardName); }

// Relies on the prefix ending in a colon, as the prefix constants do: "AdMob:Banner:" and "Shown"
// give "AdMob:Banner:Shown".
std::string AdEvent(std::string_view prefix, std::string_view suffix) { return Join(prefix, suffix); }
std::string AdPlacement(std::string_view prefix, std::string_view placement) {
    return Join(prefix, "Placement:", placement);
}
std::string InterstitialPlacement(std::string_view placement) { return AdPlacement(kInterstitialPrefix, placement); }
std::string RewardedPlacement(std::string_view placement) { return AdPlacement(kRewardedPrefix, placement); }

}  // namespace AnalyticsEvents
