/*
 * Checks the writing and strict reading of UTC timestamps with a fraction, and that writing then
 * reading gives back the time cut to milliseconds.
 */
#include "Platform/InternetDateTime.hpp"

#include <gtest/gtest.h>

namespace tolm::platform {
namespace {

using namespace std::chrono;

TEST(InternetDateTime, WritesMillisecondsInUTC)
{
    // The extra 999 microseconds show that the fraction is cut, not rounded: 250.999 ms is written
    // as .250, not .251.
    const SystemTime time = sys_days(2026y / March / 1) + 9h + 5min + 7s + 250ms + 999us;
    EXPECT_EQ(formatInternetDateTime(time), "2026-03-01T09:05:07.250Z");
    EXPECT_EQ(formatInternetDateTime(SystemTime{}), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(parseInternetDateTime(formatInternetDateTime(time)), floor<milliseconds>(time));
}

TEST(InternetDateTime, ReadsOnlyTheFullForm)
{
    const SystemTime base = sys_days(2026y / March / 1) + 9h + 5min + 7s;
    // The fraction is read as decimals, so ".2" means 200 ms, and digits past the third are
    // dropped. Offsets are subtracted: 10:05:07+01:00 and 08:35:07-00:30 are both 09:05:07 UTC.
    // Fraction and zone are required, and surrounding white space or an impossible date such as 29
    // February 2025 refuses the whole text.
    const struct {
        const char* text;
        std::optional<SystemTime> expected;
    } cases[] = {
        {"2026-03-01T09:05:07.250Z", base + 250ms},
        {"2026-03-01T09:05:07.2Z", base + 200ms},
        {"2026-03-01T09:05:07.123456Z", base + 123ms},
        {"2026-03-01T10:05:07.000+01:00", base},
        {"2026-03-01T08:35:07.000-00:30", base},
        {"2024-02-29T00:00:00.000Z", sys_days(2024y / February / 29)},
        {"2026-03-01T09:05:07Z", std::nullopt},
        {"2026-03-01T09:05:07.Z", std::nullopt},
        {"2026-03-01T09:05:07.250", std::nullopt},
        {"2026-03-01 09:05:07.250Z", std::nullopt},
        {"2026-03-01t09:05:07.250Z", std::nullopt},
        {"2026-03-01T09:05:07.250Z\n", std::nullopt},
        {" 2026-03-01T09:05:07.250Z", std::nullopt},
        {"2025-02-29T00:00:00.000Z", std::nullopt},
        {"2026-13-01T00:00:00.000Z", std::nullopt},
        {"2026-03-01T24:00:00.000Z", std::nullopt},
        {"2026-03-01T09:60:00.000Z", std::nullopt},
        {"2026-03-01T09:05:07.250+0100", std::nullopt},
        {"2026-03-01T09:05:07.250+24:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInternetDateTime(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace tolm::platform
