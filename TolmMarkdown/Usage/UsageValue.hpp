#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace tolm::usage {

// One property value of a usage event: a text, a number or a flag.
// Built through the named constructors so that a literal never turns into the
// wrong kind.
struct UsageValue {
    std::variant<std::string, std::int64_t, bool> payload;

    static UsageValue text(std::string value) { return UsageValue{std::move(value)}; }
    static UsageValue number(std::int64_t value) { return UsageValue{value}; }
    static UsageValue flag(bool value) { return UsageValue{value}; }

    const std::string* asText() const { return std::get_if<std::string>(&payload); }
    const std::int64_t* asNumber() const { return std::get_if<std::int64_t>(&payload); }
    const bool* asFlag() const { return std::get_if<bool>(&payload); }

    bool operator==(const UsageValue&) const = default;
};

// Keys are unique and their order carries no meaning.
using UsageProperties = std::map<std::string, UsageValue, std::less<>>;

} // namespace tolm::usage
