// A date-time with its UTC offset, as automation scripts and tests set the wall clock:
// "2026-12-23T10:00:00Z" or "2026-12-23T10:00:00+01:00".
#pragma once

#include <chrono>
#include <string_view>

#include "platform/engine/Result.h"

namespace app {

struct WallInstant {
    std::chrono::system_clock::time_point utc;
    std::chrono::minutes offset{0};  // the local offset from UTC; 0 for "Z"
};

// Accepts exactly YYYY-MM-DDTHH:MM:SS followed by Z or +HH:MM / -HH:MM, with a real calendar
// date; the clock reads the given local time at the given offset. The error quotes the text.
engine::Result<WallInstant> ParseWallInstant(std::string_view text);

}  // namespace app
