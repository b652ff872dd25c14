// Camera shakes. An impulse source emits impulses; every camera brain adds the sum of the live
// impulses to its camera's position. An impulse is a damped oscillation along its velocity, a pure
// function of game time since it was emitted: no randomness, so a shake replays exactly, stands
// still while the time scale is 0, and is exactly zero once its duration has passed.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"

namespace engine {

template <class S>
class RecordBuilder;

// One emitted impulse, with the source's settings copied at emission: changing or destroying the
// source afterwards does not touch a shake under way.
struct Impulse {
    // Direction and peak displacement in world units.
    Vector3 velocity{};
    double startTime = 0;  // game time
    float duration = 0;
    float frequency = 0;  // oscillations a second
    float decay = 1;      // envelope exponent: (1 - elapsed / duration) ^ decay

    // Displacement at a game time: zero before the start and from the end of the duration on.
    Vector3 OffsetAt(double time) const;
    bool EndedBy(double time) const { return time - startTime >= duration; }

    static void Reflect(RecordBuilder<Impulse>& r);
};

class ImpulseSource final : public Behaviour {
    PELLA_COMPONENT(ImpulseSource, Behaviour)

public:
    // The velocity of GenerateImpulse(), scaled by the force of GenerateImpulseWithForce().
    Vector3 defaultVelocity{0, -1, 0};
    // Scales every impulse of this source.
    float amplitude = 0.1f;
    float frequency = 15;
    // Seconds of game time; an impulse of 0 or less is not emitted.
    float duration = 0.5f;
    // 0 keeps the full strength until the end; above 1 dies away faster at the start. Negative
    // values count as 0.
    float decay = 1;

    // Emitting does not need the source to be enabled or active: cutscene signals call these.
    void GenerateImpulse();
    void GenerateImpulseWithForce(float force);
    void GenerateImpulseWithVelocity(Vector3 velocity);

    // The sum of the live impulses of the running engine at the current game time. Impulses that
    // have ended are forgotten here.
    static Vector3 CurrentOffset();
    static int LiveImpulseCount();

    // Off, no impulse is emitted (a player who asked for less motion); the engine starts with
    // impulses on.
    static void SetImpulsesEnabled(bool enabled);
    static bool ImpulsesEnabled();
};

}  // namespace engine
