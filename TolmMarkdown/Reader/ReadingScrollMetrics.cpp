/*
 * Turns a page's scroll message into checked geometry: every field passes through `length`, the
 * two counters also through `counter`, and one missing or unfit field rejects the whole message,
 * so no half-filled metrics reach a caller.
 */
#include "Reader/ReadingScrollMetrics.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tolm::reader {
namespace {

// The largest whole number a page's double holds exactly.
constexpr double kLargestExactInteger = 9007199254740991.0;

std::optional<double> length(const nlohmann::json& body, const char* key)
{
    const auto found = body.find(key);
    if (found == body.end() || !found->is_number()) {
        return std::nullopt;
    }
    const double value = found->get<double>();
    if (!std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> counter(const nlohmann::json& body, const char* key)
{
    const auto value = length(body, key);
    // The upper limit also keeps the cast below in range; 3.0 passes as 3, while 3.5 gives
    // nothing.
    if (!value || *value != std::floor(*value) || *value > kLargestExactInteger) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

} // namespace

std::optional<ReadingScrollMetrics> ReadingScrollMetrics::fromMessage(const nlohmann::json& body)
{
    if (!body.is_object()) {
        return std::nullopt;
    }
    const auto top = length(body, "top");
    const auto height = length(body, "height");
    const auto total = length(body, "total");
    const auto version = counter(body, "version");
    const auto action = counter(body, "action");
    if (!top || !height || !total || !version || !action) {
        return std::nullopt;
    }
    // With top 950, height 600 and total 1500 the limit is 900, so top becomes 900; content
    // shorter than the view gives limit 0.
    return ReadingScrollMetrics{std::min(*top, std::max(*total - *height, 0.0)), *height, *total, *version, *action};
}

} // namespace tolm::reader
