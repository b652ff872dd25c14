/*
 * Keeps one engine-wide list of damped oscillations and sums them into a single displacement. The
 * generate calls all end in GenerateImpulseWithVelocity, which copies the source's settings into
 * an entry; CurrentOffset later evaluates each entry at the current game time. No entry holds
 * per-frame state, so two reads at the same time agree. Ended entries are erased on the next emit,
 * read or count, not by an update.
 */
#include "platform/render/ImpulseSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"

namespace engine {

void Impulse::Reflect(RecordBuilder<Impulse>& r) {
    r.Field(PELLA_FIELD(Impulse, velocity))
        .Field(PELLA_FIELD(Impulse, startTime))
        .Field(PELLA_FIELD(Impulse, duration))
        .Field(PELLA_FIELD(Impulse, frequency))
        .Field(PELLA_FIELD(Impulse, decay));
}

PELLA_REFLECT(ImpulseSource) {
    t.Field(PELLA_FIELD(ImpulseSource, defaultVelocity))
        .Field(PELLA_FIELD(ImpulseSource, amplitude))
        .Field(PELLA_FIELD(ImpulseSource, frequency))
        .Field(PELLA_FIELD(ImpulseSource, duration))
        .Field(PELLA_FIELD(ImpulseSource, decay))
        .Operation("GenerateImpulse", static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse))
        .Operation("GenerateImpulseWithForce", &ImpulseSource::GenerateImpulseWithForce);
}

namespace {
// Impulses outlive their sources (a shake goes on after the object that started it is gone), so
// they belong to the engine run rather than to a component.
Static<std::vector<Impulse>> liveImpulses{"ImpulseSource.liveImpulses", {}};
Static<bool> impulsesEnabled{"ImpulseSource.impulsesEnabled", true};

// EndedBy and OffsetAt cut off at the same instant, so an erased entry could only have added zero.
void Forget(double now) {
    std::erase_if(liveImpulses.get(), [now](const Impulse& i) { return i.EndedBy(now); });
}
}  // namespace

Vector3 Impulse::OffsetAt(double time) const {
    double elapsed = time - startTime;
    // Also keeps a zero duration out of the division below.
    if (elapsed <= 0 || elapsed >= duration) return {};
    // With duration 0.5, decay 1 and frequency 15, at 0.25 s the envelope is 0.5 and the sine of
    // 7.5 pi is -1, so the offset is -0.5 times the velocity.
    double envelope = std::pow(1 - elapsed / duration, decay);
    double wave = std::sin(2 * std::numbers::pi * frequency * elapsed);
    return velocity * static_cast<float>(envelope * wave);
}

void ImpulseSource::GenerateImpulse() { GenerateImpulseWithVelocity(defaultVelocity); }

void ImpulseSource::GenerateImpulseWithForce(float force) { GenerateImpulseWithVelocity(defaultVelocity * force); }

void ImpulseSource::GenerateImpulseWithVelocity(Vector3 velocity) {
    // Written as a negated test so that a NaN duration is refused too; EndedBy would never be true
    // for it and the entry would stay in the list.
    if (!(duration > 0) || !impulsesEnabled.get()) return;
    double now = Time::timeAsDouble();
    Forget(now);
    // A negative exponent would make the envelope grow towards the end instead of fading.
    liveImpulses->push_back({velocity * amplitude, now, duration, frequency, std::max(decay, 0.0f)});
}

Vector3 ImpulseSource::CurrentOffset() {
    double now = Time::timeAsDouble();
    Forget(now);
    Vector3 sum{};
    for (const Impulse& i : liveImpulses.get()) sum = sum + i.OffsetAt(now);
    return sum;
}

void ImpulseSource::SetImpulsesEnabled(bool enabled) { impulsesEnabled = enabled; }

bool ImpulseSource::ImpulsesEnabled() { return impulsesEnabled.get(); }

int ImpulseSource::LiveImpulseCount() {
    Forget(Time::timeAsDouble());
    return static_cast<int>(liveImpulses.get().size());
}

}  // namespace engine
