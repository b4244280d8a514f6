#pragma once

#include "Platform/InternetDateTime.hpp"
#include "Usage/UsageValue.hpp"

#include <nlohmann/json.hpp>

#include <string>

namespace tolm::usage {

// A checked usage event, ready for the sink.
struct UsageEvent {
    std::string name;
    UsageProperties properties;
    platform::SystemTime occurredAt;

    // The properties as the analytics client takes them: a JSON object with
    // strings, 64-bit integers and booleans.
    nlohmann::json packageProperties() const;

    bool operator==(const UsageEvent&) const = default;
};

} // namespace tolm::usage
