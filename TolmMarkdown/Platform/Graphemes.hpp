#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tolm::platform {

// The first `limit` user-perceived characters (extended grapheme clusters) of
// a UTF-8 text: how many there are (at most `limit`) and how many bytes they
// take. Stops at the limit, so a huge line costs no more than its prefix.
struct GraphemePrefix {
    std::int64_t count = 0;
    std::size_t bytes = 0;
};
GraphemePrefix graphemePrefix(std::string_view text,
                              std::int64_t limit = std::numeric_limits<std::int64_t>::max());

inline std::int64_t graphemeCount(std::string_view text) { return graphemePrefix(text).count; }

} // namespace tolm::platform
