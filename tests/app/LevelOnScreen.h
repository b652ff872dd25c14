// Brings a harness to a shipped level as a returning player sees it: stored progress at that
// level, both tutorials done, the splash gone and the level built by the gameplay scene.
#pragma once

#include <gtest/gtest.h>

#include "level/Level.h"
#include "level/LevelManager.h"
#include "support/Harness.h"

namespace apptest {

inline void StartAtLevel(support::Harness& h, int level) {
    auto& prefs = h.engine().prefs();
    prefs.SetInt("Is_gdpr_consent_Set", 1);
    prefs.SetInt("isFirstLaunch", 0);
    prefs.SetInt("levelIndex", level);
    prefs.SetInt("Tutorial1Completed", 1);
    prefs.SetInt("Tutorial2Completed", 1);
    ASSERT_TRUE(h.LoadScene(0));
    for (int i = 0;
         i < 120 && !(h.ActiveScene() == 1 && LevelManager::Instance() && LevelManager::Instance()->currentLevel.Get());
         ++i)
        h.Wait(0.1);
    ASSERT_EQ(h.ActiveScene(), 1) << "level " << level << ": the gameplay scene never came";
    ASSERT_EQ(LevelManager::CurrentLevelNum.get(), level);
}

}  // namespace apptest
