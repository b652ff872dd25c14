/*
 * Records each haptic effect with the frame and game time it was played at; Haptics installs this
 * recorder only when the engine has no service yet.
 */
#include "platform/services/Haptics.h"

#include <memory>

#include "platform/engine/Engine.h"

namespace engine {

void RecordingHaptics::Play(HapticKind kind) {
    Engine& e = Engine::Current();
    played_.push_back({kind, e.time().frameCount, e.time().time});
}

HapticsService& Haptics(Engine& engine) {
    if (HapticsService* s = engine.GetSystem<HapticsService>()) return *s;
    return engine.AddSystem<HapticsService>(std::make_unique<RecordingHaptics>());
}

}  // namespace engine
