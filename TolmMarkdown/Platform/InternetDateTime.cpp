/*
 * Converts between system clock times and a strict date and time text with a zone. Formatting
 * splits the time into a day and a time of day, always in UTC. Parsing moves one position through
 * the text by way of digits and literal, then checks the ranges and subtracts the zone offset.
 */
#include "Platform/InternetDateTime.hpp"

#include <cstdio>

namespace tolm::platform {

using namespace std::chrono;

std::string formatInternetDateTime(SystemTime time)
{
    // Rounding down rather than toward zero keeps times before 1970 right: one millisecond before
    // the epoch falls on the previous day at 23:59:59.999, not at a negative time of day.
    const auto millis = floor<milliseconds>(time);
    const auto day = floor<days>(millis);
    const year_month_day date(day);
    const hh_mm_ss clock(millis - day);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return buffer;
}

namespace {

// Reads exactly `width` ASCII digits at `position`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& position, std::size_t width)
{
    // On failure the position stays where it was, since it moves only after all the digits have
    // been accepted.
    if (position + width > text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    position += width;
    return value;
}

// Steps over one expected character. A mismatch leaves the position alone, so the caller can try
// another alternative at the same place.
bool literal(std::string_view text, std::size_t& position, char expected)
{
    if (position >= text.size() || text[position] != expected) {
        return false;
    }
    ++position;
    return true;
}

} // namespace

std::optional<SystemTime> parseInternetDateTime(std::string_view text)
{
    std::size_t at = 0;
    const auto yearValue = digits(text, at, 4);
    if (!yearValue || !literal(text, at, '-')) return std::nullopt;
    const auto monthValue = digits(text, at, 2);
    if (!monthValue || !literal(text, at, '-')) return std::nullopt;
    const auto dayValue = digits(text, at, 2);
    if (!dayValue || !literal(text, at, 'T')) return std::nullopt;
    const auto hour = digits(text, at, 2);
    if (!hour || !literal(text, at, ':')) return std::nullopt;
    const auto minute = digits(text, at, 2);
    if (!minute || !literal(text, at, ':')) return std::nullopt;
    const auto second = digits(text, at, 2);
    if (!second || !literal(text, at, '.')) return std::nullopt;

    // Fractional digits beyond the millisecond are read and ignored.
    int fraction = 0;
    std::size_t fractionDigits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        if (fractionDigits < 3) {
            fraction = fraction * 10 + (text[at] - '0');
        }
        ++fractionDigits;
        ++at;
    }
    if (fractionDigits == 0) return std::nullopt;
    // Short fractions are scaled up to milliseconds: ".5" gives 5, then 50, then 500. ".1239" has
    // already stopped at 123.
    for (std::size_t i = fractionDigits; i < 3; ++i) {
        fraction *= 10;
    }

    minutes offset{0};
    // A 'Z' is consumed by the test itself and leaves the offset at zero, so this branch has
    // nothing to do.
    if (literal(text, at, 'Z')) {
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const bool negative = text[at] == '-';
        ++at;
        const auto offsetHours = digits(text, at, 2);
        if (!offsetHours || !literal(text, at, ':')) return std::nullopt;
        const auto offsetMinutes = digits(text, at, 2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) return std::nullopt;
        offset = hours(*offsetHours) + minutes(*offsetMinutes);
        if (negative) offset = -offset;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the whole text invalid.
    if (at != text.size()) return std::nullopt;

    const year_month_day date{year(*yearValue), month(static_cast<unsigned>(*monthValue)),
                              day(static_cast<unsigned>(*dayValue))};
    // The date check knows month lengths and leap years, so 30 February is refused. A leap second
    // written as 60 is refused as well.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    // The offset says how far local time is ahead of UTC, so it is subtracted: 10:00 at +02:00 is
    // 08:00 UTC. This may carry into a neighbouring day.
    return sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) + milliseconds(fraction) - offset;
}

} // namespace tolm::platform
