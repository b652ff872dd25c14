/*
 * Keeps three on/off choices in the current engine's preferences, all through one Read and one
 * Write helper. Reduced motion is also pushed to the impulse system whenever it is set.
 */
#include "core/ComfortSettings.h"

#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/render/ImpulseSource.h"

namespace ComfortSettings {

namespace {

bool Read(const char* key) {
    engine::Engine* engine = engine::Engine::TryCurrent();
    // Only a stored 1 means on; a missing key or no engine reads as off.
    return engine && engine->prefs().GetInt(key, 0) == 1;
}

void Write(const char* key, bool on) {
    if (engine::Engine* engine = engine::Engine::TryCurrent()) engine->prefs().SetInt(key, on ? 1 : 0);
}

}  // namespace

bool LargeCaptions() { return Read(kCaptionSizeKey); }
void SetLargeCaptions(bool on) { Write(kCaptionSizeKey, on); }
bool SlowCaptions() { return Read(kCaptionSpeedKey); }
void SetSlowCaptions(bool on) { Write(kCaptionSpeedKey, on); }
bool ReducedMotion() { return Read(kReducedMotionKey); }
void SetReducedMotion(bool on) {
    Write(kReducedMotionKey, on);
    // Must follow the write, because it reads the choice back from the store.
    ApplyReducedMotion();
}
void ApplyReducedMotion() { engine::ImpulseSource::SetImpulsesEnabled(!ReducedMotion()); }

}  // namespace ComfortSettings
