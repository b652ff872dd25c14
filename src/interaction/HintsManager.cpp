/*
 * Runs both halves of a hint earned through an advertisement: RevealHints reports the click and
 * requests the ad, and OnrAdClaimHints reports the claim and fills the panel. Nothing is carried
 * from one to the other; each reads the current level when it runs.
 */
#include "interaction/HintsManager.h"

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "platform/ui/Localization.h"
#include "ui/UIManager.h"

using namespace engine;

PELLA_REFLECT(HintsManager) {
    ReflectSingleton(t);
    t.Operation("RevealHints", &HintsManager::RevealHints);
    t.Operation("OnrAdClaimHints", &HintsManager::OnrAdClaimHints);
}

namespace {

// The stored number counts from zero, so level 0 is reported as 1.
int ShownLevel() { return LevelManager::CurrentLevelNum.get() + 1; }

}  // namespace

void HintsManager::RevealHints() {
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kRevealHintClick);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::LevelHintClick(ShownLevel()));
    AdsManager::Gate().ShowRewardedAd(RewardsType::RevealHint, AnalyticsEvents::kPlacementHint, nullptr, false);
}

void HintsManager::OnrAdClaimHints() {
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::kRevealHintClaim);
    GAManager::Instance().NewDesignEvent(AnalyticsEvents::LevelHintClaim(ShownLevel()));
    // With no level built there is nothing to show, but the reward still uncovers the panel.
    const Level* level = nullptr;
    // A missing manager and an empty currentLevel both leave level null.
    if (LevelManager* manager = LevelManager::Instance()) level = manager->currentLevel.Get();
    // Given an empty list, PopulateHints still hides the reveal button but leaves the rows
    // untouched.
    UIManager::Instance().HintsUI().PopulateHints(level ? engine::LocalizedLines(level->hintIds, level->hints)
                                                        : std::vector<std::string>{});
}
