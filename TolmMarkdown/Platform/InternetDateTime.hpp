#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::platform {

using SystemTime = std::chrono::system_clock::time_point;

// "2026-03-01T09:05:07.250Z": date, time with milliseconds, UTC.
std::string formatInternetDateTime(SystemTime time);

// Reads the form written above: a full date, "T", a time with at least one
// fractional digit, and "Z" or a "+hh:mm"/"-hh:mm" offset. Nothing else, no
// surrounding white space, no out-of-range field.
std::optional<SystemTime> parseInternetDateTime(std::string_view text);

} // namespace tolm::platform
