// The ad verbs of automation: watch or close the full-screen ad on screen, and switch the
// simulated network's profile. Scripts and tests use them alike.
#pragma once

#include "app/Automation.h"
#include "platform/engine/Result.h"
#include "platform/services/ads/AdProfile.h"

namespace app {

// The open full-screen ad is watched to the end now: a rewarded video earns, then closes; any
// other closes. Fails when no full-screen ad is open.
engine::Status AdWatch(Automation& automation);
// Closes the open full-screen ad now, without a reward. Fails when none is open.
engine::Status AdClose(Automation& automation);
// Later loads and shows follow `profile`. Fails when the run has no simulated network.
engine::Status SetAdProfile(Automation& automation, engine::ads::AdProfile profile);

}  // namespace app
