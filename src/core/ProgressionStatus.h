// The game's own progression status, as the level flow reports it.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/engine/EnumNames.h"

enum class ProgressionStatus : std::int32_t { Complete = 0, Fail = 1, Start = 2, Undefined = 3 };

template <>
struct engine::EnumNames<ProgressionStatus> {
    static constexpr std::pair<ProgressionStatus, const char*> kValues[] = {
        {ProgressionStatus::Complete, "Complete"},
        {ProgressionStatus::Fail, "Fail"},
        {ProgressionStatus::Start, "Start"},
        {ProgressionStatus::Undefined, "Undefined"}};
};
