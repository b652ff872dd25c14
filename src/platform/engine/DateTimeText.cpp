/*
 * Writes an instant as fixed-width local text and reads that text back. Formatting drops what is
 * finer than a tick, adds the offset and splits the result at midnight into a date and a clock.
 * Parsing checks each character against kDateTimePattern, then reads numbers at fixed positions,
 * checks their ranges and subtracts the offset. The pattern, the order of the appends and the
 * positions in the parse must therefore change together.
 */
#include "platform/engine/DateTimeText.h"

#include <cstdlib>

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `value` zero-padded to `width` digits; a wider value keeps all its digits and a negative one
// (a year before 0, which no parse accepts) its sign.
void AppendDigits(std::string& out, long long value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[24];
    int n = 0;
    // Digits come out lowest first and are appended in reverse. The do-while gives zero one digit,
    // so 0 at width 2 becomes "00".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) out += '0';
    while (n > 0) out += digits[--n];
}

// "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm": 'd' a digit, 's' the offset's sign, anything else itself.
constexpr std::string_view kDateTimePattern = "dddd-dd-ddTdd:dd:dd.dddddddsdd:dd";

}  // namespace

std::string FormatLocalDateTime(std::chrono::system_clock::time_point at, std::chrono::minutes utcOffset) {
    using namespace std::chrono;
    const DateTimeInstant local = floor<DateTimeTicks>(at) + utcOffset;
    // floor rounds towards the past, so the clock part is never negative: one hour before the
    // epoch is the previous day at 23:00.
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss<DateTimeTicks> clock{local - day};

    std::string out;
    out.reserve(kDateTimePattern.size());
    AppendDigits(out, static_cast<int>(date.year()), 4);
    out += '-';
    AppendDigits(out, static_cast<unsigned>(date.month()), 2);
    out += '-';
    AppendDigits(out, static_cast<unsigned>(date.day()), 2);
    out += 'T';
    AppendDigits(out, clock.hours().count(), 2);
    out += ':';
    AppendDigits(out, clock.minutes().count(), 2);
    out += ':';
    AppendDigits(out, clock.seconds().count(), 2);
    out += '.';
    AppendDigits(out, clock.subseconds().count(), 7);
    // The sign is written apart from the digits, since -30 minutes has zero hours and must still
    // read "-00:30".
    out += utcOffset < minutes::zero() ? '-' : '+';
    const long long offset = std::llabs(utcOffset.count());
    AppendDigits(out, offset / 60, 2);
    out += ':';
    AppendDigits(out, offset % 60, 2);
    return out;
}

std::optional<LocalDateTime> ParseLocalDateTime(std::string_view text) {
    using namespace std::chrono;
    // The equal length keeps every index below, in the loop and in the fixed positions, inside the
    // text.
    if (text.size() != kDateTimePattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char want = kDateTimePattern[i];
        const char c = text[i];
        const bool fits = want == 'd' ? IsDigit(c) : want == 's' ? (c == '+' || c == '-') : c == want;
        if (!fits) return std::nullopt;
    }
    const auto number = [text](std::size_t at, std::size_t length) {
        long long v = 0;
        for (std::size_t i = at; i < at + length; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const year_month_day date{year{static_cast<int>(number(0, 4))}, month{static_cast<unsigned>(number(5, 2))},
                              day{static_cast<unsigned>(number(8, 2))}};
    const long long h = number(11, 2), m = number(14, 2), s = number(17, 2);
    const long long offsetHours = number(28, 2), offsetMinutes = number(31, 2);
    // date.ok() refuses days such as 30 February. A leap second written as 60 is refused too.
    if (!date.ok() || h > 23 || m > 59 || s > 59 || offsetHours > 23 || offsetMinutes > 59) return std::nullopt;

    const DateTimeInstant local = DateTimeInstant{sys_days{date}.time_since_epoch()} + hours{h} + minutes{m} +
                                  seconds{s} + DateTimeTicks{number(20, 7)};
    minutes offset{offsetHours * 60 + offsetMinutes};
    if (text[27] == '-') offset = -offset;
    // Local time minus offset gives the instant: 10:00 at +02:00 is 08:00 UTC.
    return LocalDateTime{local - offset, offset};
}

}  // namespace engine
