#pragma once

#include <cstdint>

namespace tolm::session {

// A range of a text counted in UTF-16 code units, the unit the source editor
// and the find bar exchange positions in.
struct UTF16Range {
    std::int64_t location = 0;
    std::int64_t length = 0;

    std::int64_t end() const { return location + length; }
    bool operator==(const UTF16Range&) const = default;
};

} // namespace tolm::session
