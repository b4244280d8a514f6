#pragma once

#include "Platform/Base64.hpp"
#include "Platform/DefaultsValue.hpp"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace tolm::services {

// The JSON the stores keep in the defaults store: compact, every "/" inside a
// text written as "\/", dates as seconds since 2001-01-01, bytes as padded
// standard Base64.

// Nothing when a text is not valid UTF-8.
std::optional<platform::DefaultsData> encodeStoredJSON(const nlohmann::json& value);
// Nothing when the bytes are not one complete JSON value, or nest deeper than
// any stored value could.
std::optional<nlohmann::json> decodeStoredJSON(const platform::DefaultsData& data);

// A JSON number that converts to a finite double; nothing for anything else
// (another kind, or a number too large to convert).
std::optional<double> finiteNumber(const nlohmann::json& value);

} // namespace tolm::services
