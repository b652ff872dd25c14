// LevelManager: the life of one level in the gameplay scene: builds it from its description and
// environment pieces, reacts to its end, records progress, reports it, and moves the player on
// through the ad gate.
#pragma once

#include <memory>

#include "ads/RewardsType.h"
#include "core/LevelStarter.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Statics.h"

class Level;

class LevelManager : public engine::Behaviour, public LevelStarter {
    PELLA_COMPONENT(LevelManager, engine::Behaviour)

public:
    engine::Ref<Level> currentLevel;
    // The number passed to StartLevel, not wrapped: the player sees it plus one.
    static inline engine::Static<int> CurrentLevelNum{"LevelManager.CurrentLevelNum", 0};
    std::shared_ptr<engine::Template> _levelTemplate;

    // The level manager the gameplay scene registered; null outside that scene.
    static LevelManager* Instance() { return instance.get().Get(); }

    void StartLevel(int num) override;
    void LevelComplete();
    void LevelFail();
    void LoadNextLevelSuccess();
    void ReplayLevelSuccess();
    void RetryLevelFailure();
    void SkipLevelOnFailure();
    void OnrAdClaimSkipLevel();
    // From the ending card: the first stage again. The stored progress keeps its place past the
    // last stage, so a stage that an update adds is the one a later start opens.
    void PlayAgainFromFirst();

protected:
    void Awake() override;
    void Start() override;

private:
    void ResetLevelData();
    void DestroyPreviousLevel();
    void InstantiateEnvironment(Level& level);
    void ShowInterstitialThen(RewardsType rewards, void (LevelManager::*then)(), const char* placement);
    void NextLevelAdCallback();
    void ReplayLevelAdCallback();
    // The level number the player sees, as text.
    static std::string Shown();

    static inline engine::Static<engine::Ref<LevelManager>> instance{"LevelManager.Instance", {}};
};
