#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>

namespace tolm::reader {

// The page's scroll geometry as it reports it. A higher `version` replaces
// all earlier ones; `action` is the newest scroll command the page carried out.
struct ReadingScrollMetrics {
    double top = 0;
    double height = 0;
    double total = 0;
    std::int64_t version = 0;
    std::int64_t action = 0;

    bool operator==(const ReadingScrollMetrics&) const = default;

    // From a "native-scroll" message: "top", "height" and "total" finite and
    // not negative, "version" and "action" whole numbers from 0 to 2^53 - 1;
    // `top` is limited to the scrollable range.
    static std::optional<ReadingScrollMetrics> fromMessage(const nlohmann::json& body);
};

} // namespace tolm::reader
