#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace tolm::platform {

// Nothing this program writes nests deeper than this.
inline constexpr int kMaxJSONDepth = 512;

// One complete JSON value, or nothing when the text is not one or nests
// deeper than `maxDepth`. A hostile file of millions of "[" would otherwise
// be built up level by level, taking gigabytes and seconds.
std::optional<nlohmann::json> parseBoundedJSON(std::string_view text, int maxDepth = kMaxJSONDepth);

} // namespace tolm::platform
