/*
 * Plays haptic pulses, singly or as two-pulse patterns. Each pattern method passes its pair of
 * strengths to StartPattern, which checks the vibration switch and isPlayingHaptics, then starts
 * the Pattern coroutine. The flag set there makes further pattern requests drop, not queue, until
 * the coroutine ends.
 */
#include "audio/VibrationManager.h"

#include "core/SingleInstance.h"

#include "core/UserPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

using namespace engine;

PELLA_REFLECT(VibrationManager) {
    t.Field(PELLA_FIELD(VibrationManager, delay));
    t.Field(PELLA_FIELD(VibrationManager, isPlayingHaptics));
    t.Operation("PlayLight", &VibrationManager::PlayLight);
    t.Operation("PlayHapticsMedium", &VibrationManager::PlayHapticsMedium);
    t.Operation("PlayHapticsHeavy", &VibrationManager::PlayHapticsHeavy);
}

void VibrationManager::Awake() { RegisterOrRemoveDuplicate(instance, this, SurviveLoads::Yes); }

void VibrationManager::PlayHaptics(HapticKind type) { Haptics(Engine::Current()).Play(type); }

void VibrationManager::PlayLight(float gap) { StartPattern(HapticKind::LightImpact, HapticKind::LightImpact, gap); }
void VibrationManager::PlayHapticsMedium(float gap) {
    StartPattern(HapticKind::LightImpact, HapticKind::MediumImpact, gap);
}
void VibrationManager::PlayHapticsHeavy(float gap) {
    StartPattern(HapticKind::MediumImpact, HapticKind::HeavyImpact, gap);
}

void VibrationManager::StartPattern(HapticKind first, HapticKind second, float gap) {
    if (!UserPrefs::Instance().vibration() || isPlayingHaptics) return;
    (void)StartCoroutine(Pattern(first, second, gap));
}

Routine VibrationManager::Pattern(HapticKind first, HapticKind second, float gap) {
    delay = gap;
    if (isPlayingHaptics) co_return;
    isPlayingHaptics = true;
    PlayHaptics(first);
    co_await WaitForSeconds{gap};
    PlayHaptics(second);
    co_await WaitForSeconds{gap};
    // Cleared only after the second wait, so the guard covers two gaps: with a gap of 0.1 the
    // pulses come at 0 and 0.1 s, and a new pattern can start from 0.2 s.
    isPlayingHaptics = false;
}
