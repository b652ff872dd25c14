/*
 * Plays haptic effects through the current engine, with one parameterless method for each kind,
 * and registers those methods as operations that can be reached by name.
 */
#include "audio/HapptinManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/services/Haptics.h"

using namespace engine;

PELLA_REFLECT(HapptinManager) {
    t.Operation("LowVibrate", &HapptinManager::LowVibrate);
    t.Operation("MediumVibrate", &HapptinManager::MediumVibrate);
    t.Operation("HighVibrate", &HapptinManager::HighVibrate);
    t.Operation("SuccesVibrate", &HapptinManager::SuccesVibrate);
    t.Operation("FailVibrate", &HapptinManager::FailVibrate);
}

void HapptinManager::Awake() {
    // The first one to wake becomes the shared instance; a later one leaves it in place while
    // get() still gives an object.
    if (!instance.get()) instance = Ref<HapptinManager>(this);
}

// The engine is looked up at each call, so no reference to it is kept between calls.
void HapptinManager::LowVibrate() { Haptics(Engine::Current()).Play(HapticKind::LightImpact); }
void HapptinManager::MediumVibrate() { Haptics(Engine::Current()).Play(HapticKind::MediumImpact); }
void HapptinManager::HighVibrate() { Haptics(Engine::Current()).Play(HapticKind::HeavyImpact); }
void HapptinManager::SuccesVibrate() { Haptics(Engine::Current()).Play(HapticKind::Success); }
void HapptinManager::FailVibrate() { Haptics(Engine::Current()).Play(HapticKind::Failure); }
