// Local date-times as stored text: "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm", the local reading of an
// instant to a ten-millionth of a second with its offset from UTC. Culture-neutral: the digits are
// always ASCII and the parse accepts only the exact form the format produces.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Ticks of a ten-millionth of a second, the resolution of the text.
using DateTimeTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
using DateTimeInstant = std::chrono::time_point<std::chrono::system_clock, DateTimeTicks>;

struct LocalDateTime {
    DateTimeInstant instant;  // the moment, independent of the offset
    std::chrono::minutes utcOffset{0};
};

// The text of an instant as read at `utcOffset`; finer parts than a tick are dropped.
std::string FormatLocalDateTime(std::chrono::system_clock::time_point at, std::chrono::minutes utcOffset);
// The instant and offset such a text names; nothing for any other text.
std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text);

}  // namespace engine
