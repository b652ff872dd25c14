/*
 * CamerShake records the rest position and starts the Shake coroutine, which moves the transform
 * once a frame until shakeDuration is used up. The two share originalPos and shaking_: the flag
 * goes up before the coroutine starts and comes down when the coroutine ends, or in OnDisable when
 * deactivation cuts it short.
 */
#include "presentation/CameraShake.h"

#include "core/ComfortSettings.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

using namespace engine;

PELLA_REFLECT(CameraShake) {
    t.Field(PELLA_FIELD(CameraShake, camTransform));
    t.Field(PELLA_FIELD(CameraShake, shakeDuration));
    t.Field(PELLA_FIELD(CameraShake, shakeAmount));
    t.Field(PELLA_FIELD(CameraShake, decreaseFactor));
    t.Field(PELLA_FIELD(CameraShake, originalPos));
    t.Operation("CamerShake", &CameraShake::CamerShake);
}

void CameraShake::Awake() {
    if (!camTransform) camTransform = &transform();
}

void CameraShake::OnDisable() {
    if (!shaking_ || gameObject().activeInHierarchy()) return;
    shaking_ = false;
    if (Transform* target = camTransform.Get()) target->SetLocalPosition(originalPos);
}

void CameraShake::CamerShake() {
    Transform* target = camTransform.Get();
    if (!target || shaking_ || ComfortSettings::ReducedMotion()) return;
    originalPos = target->localPosition();
    shaking_ = true;
    (void)StartCoroutine(Shake());
}

Routine CameraShake::Shake() {
    for (;;) {
        Transform* target = camTransform.Get();
        if (!target) break;
        // Written as a negation so that a NaN duration also ends the shake.
        if (!(shakeDuration > 0)) {
            shakeDuration = 0;
            target->SetLocalPosition(originalPos);
            break;
        }
        // Offsets start from originalPos, not from the current position, so they never add up into
        // a drift.
        target->SetLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
        co_await NextFrame{};
    }
    shaking_ = false;
}
