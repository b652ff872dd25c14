// VibrationManager: the game's haptics: one-off effects, and three two-pulse patterns guarded so
// that one runs at a time and only while the player's vibration switch is on.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Statics.h"
#include "platform/services/Haptics.h"

class VibrationManager : public engine::Behaviour {
    PELLA_COMPONENT(VibrationManager, engine::Behaviour)

public:
    // The registered haptics service; null before one is created or after its host is gone.
    static VibrationManager* Instance() { return instance.get().Get(); }

    // The gap of the pattern running now, in seconds.
    float delay = 0;
    bool isPlayingHaptics = false;

    // At once, whatever the switch and patterns say.
    void PlayHaptics(engine::HapticKind type);
    void PlayLight(float gap);
    void PlayHapticsMedium(float gap);
    void PlayHapticsHeavy(float gap);

protected:
    void Awake() override;

private:
    void StartPattern(engine::HapticKind first, engine::HapticKind second, float gap);
    engine::Routine Pattern(engine::HapticKind first, engine::HapticKind second, float gap);

    static inline engine::Static<engine::Ref<VibrationManager>> instance{"VibrationManager.Instance", {}};
};
