// RewardsManager: the game's receiver of every reward earned by watching an advertisement. It
// listens to the ads manager's reward event while active and routes each kind to its owner.
#pragma once

#include "ads/RewardsType.h"
#include "core/GenericSingletonClass.h"
#include "platform/engine/Signal.h"

class RewardsManager : public GenericSingletonClass<RewardsManager> {
    PELLA_COMPONENT(RewardsManager, engine::Behaviour)

public:
    // RevealHint goes to the hints manager, SkipLevel to the level manager; every other kind is
    // settled by the caller's own close callback and is ignored here.
    void Reward(RewardsType type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Connection rewarded_;
};
