/*
 * Connects to the ads manager's reward event in OnEnable and disconnects in OnDisable, then
 * dispatches each reward by kind to the manager that grants it.
 */
#include "interaction/RewardsManager.h"

#include "ads/AdsManager.h"
#include "interaction/HintsManager.h"
#include "level/LevelManager.h"
#include "platform/engine/Log.h"

using namespace engine;

PELLA_REFLECT(RewardsManager) { ReflectSingleton(t); }

void RewardsManager::OnEnable() { rewarded_ = AdsManager::rewardUser().Connect(this, &RewardsManager::Reward); }

void RewardsManager::OnDisable() { rewarded_.Disconnect(); }

void RewardsManager::Reward(RewardsType type) {
    switch (type) {
        case RewardsType::RevealHint:
            HintsManager::Instance().OnrAdClaimHints();
            break;
        case RewardsType::SkipLevel:
            // The level manager may be absent, so it is looked up as a pointer; without one the
            // reward is logged and not applied.
            if (LevelManager* manager = LevelManager::Instance())
                manager->OnrAdClaimSkipLevel();
            else
                LogError("a SkipLevel reward arrived with no level manager in the scene");
            break;
        default:
            break;
    }
}
