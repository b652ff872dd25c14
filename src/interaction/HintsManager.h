// HintsManager: asks for the rewarded advertisement behind the hints panel's reveal button and,
// once the reward is claimed, shows the current level's hints in the panel.
#pragma once

#include "core/GenericSingletonClass.h"

class HintsManager : public GenericSingletonClass<HintsManager> {
    PELLA_COMPONENT(HintsManager, engine::Behaviour)

public:
    // Reports the click and asks the ad gate for a rewarded video carrying RevealHint; the hints
    // come only with the reward, through RewardsManager.
    void RevealHints();
    // Reports the claim and fills the hints panel with the current level's hints.
    void OnrAdClaimHints();
};
