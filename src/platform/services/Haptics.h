// The device's haptics service: plays one effect of a kind and returns at once. The local
// implementation keeps a record of every effect (a desktop has no motor to drive).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/detail/Codec.h"

namespace engine {

class Engine;

enum class HapticKind { Selection, Success, Failure, LightImpact, MediumImpact, HeavyImpact };

template <>
struct EnumNames<HapticKind> {
    static constexpr std::pair<HapticKind, const char*> kValues[] = {
        {HapticKind::Selection, "Selection"},       {HapticKind::Success, "Success"},
        {HapticKind::Failure, "Failure"},           {HapticKind::LightImpact, "LightImpact"},
        {HapticKind::MediumImpact, "MediumImpact"}, {HapticKind::HeavyImpact, "HeavyImpact"}};
};

class HapticsService : public EngineSystem {
public:
    virtual void Play(HapticKind kind) = 0;
};

class RecordingHaptics final : public HapticsService {
public:
    struct Effect {
        HapticKind kind;
        std::uint64_t frame;
        double time;  // game seconds
    };
    void Play(HapticKind kind) override;
    const std::vector<Effect>& played() const { return played_; }

private:
    std::vector<Effect> played_;
};

// The running engine's haptics service; the recording one is installed on first use.
HapticsService& Haptics(Engine& engine);

}  // namespace engine
