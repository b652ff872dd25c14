// What the player is granted after watching an advertisement. No value is 0.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/engine/EnumNames.h"

enum class RewardsType : std::int32_t { None = -1, Nextlevel = 1, Replaylevel = 2, SkipLevel = 3, RevealHint = 4 };

// The names are part of analytics ("Reward:rAD:RevealHint") and of data files.
template <>
struct engine::EnumNames<RewardsType> {
    static constexpr std::pair<RewardsType, const char*> kValues[] = {{RewardsType::None, "None"},
                                                                      {RewardsType::Nextlevel, "Nextlevel"},
                                                                      {RewardsType::Replaylevel, "Replaylevel"},
                                                                      {RewardsType::SkipLevel, "SkipLevel"},
                                                                      {RewardsType::RevealHint, "RevealHint"}};
};
