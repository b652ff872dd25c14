/*
 * Reads a date-time strictly from left to right and turns it into a UTC instant plus the offset it
 * was written with. The small readers share one position, which moves on only when they succeed.
 * The shape is checked first, then the calendar date and time of day, and last whether the system
 * clock can hold the result.
 */
#include "app/WallInstant.h"

#include <string>

namespace app {

namespace {

// Exactly `digits` decimal digits at `pos`; advances past them.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
    if (pos + digits > text.size()) return false;
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        // Builds the number digit by digit: "23" gives 2, then 2 * 10 + 3.
        out = out * 10 + (c - '0');
    }
    pos += digits;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

engine::Result<WallInstant> ParseWallInstant(std::string_view text) {
    using namespace std::chrono;
    const std::string bad = "\"" + std::string(text) +
                            "\" is not a date-time like 2026-12-23T10:00:00Z or "
                            "2026-12-23T10:00:00+01:00";
    std::size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadDigits(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, mo) ||
        !Expect(text, pos, '-') || !ReadDigits(text, pos, 2, d) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, mi) ||
        !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, s))
        return engine::Error{bad};
    minutes offset{0};
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!ReadDigits(text, pos, 2, oh) || !Expect(text, pos, ':') || !ReadDigits(text, pos, 2, om))
            return engine::Error{bad};
        if (oh > 23 || om > 59) return engine::Error{"\"" + std::string(text) + "\": the UTC offset is out of range"};
        // The sign covers hours and minutes together: -05:30 gives -(5 * 60 + 30) = -330 minutes.
        offset = minutes(sign * (oh * 60 + om));
    } else {
        return engine::Error{bad};
    }
    // Refuses whatever follows the offset, even a blank.
    if (pos != text.size()) return engine::Error{bad};

    year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // The digits alone allow 2026-02-30; ok() knows the length of each month and the leap years.
    if (!date.ok()) return engine::Error{"\"" + std::string(text) + "\": no such date"};
    if (h > 23 || mi > 59 || s > 59) return engine::Error{"\"" + std::string(text) + "\": no such time of day"};
    // Still the written local time; taking the offset away gives UTC, so 10:00:00+01:00 becomes
    // 09:00:00.
    sys_seconds local = sys_days{date} + hours{h} + minutes{mi} + seconds{s};
    // The clock counts nanoseconds in 64 bits: about the years 1678 to 2261. Outside them the
    // conversion below would overflow.
    const sys_seconds utc = local - offset;
    // Compared in whole seconds, because turning `utc` into clock ticks first could already
    // overflow. The casts cut towards zero, so both limits lie inside the clock's range.
    if (utc < time_point_cast<seconds>(system_clock::time_point::min()) ||
        utc > time_point_cast<seconds>(system_clock::time_point::max()))
        return engine::Error{"\"" + std::string(text) + "\": outside the years the clock can hold (1678 to 2261)"};
    return WallInstant{time_point_cast<system_clock::duration>(utc), offset};
}

}  // namespace app
