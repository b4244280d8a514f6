#pragma once

#include <compare>

namespace tolm::platform {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, the form stored
// JSON uses. A double, so that a stored date reads back exactly.
struct Date {
    double secondsSinceReferenceDate = 0;

    auto operator<=>(const Date&) const = default;

    static Date now();
};

} // namespace tolm::platform
