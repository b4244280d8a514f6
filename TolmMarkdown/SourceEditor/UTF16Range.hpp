#pragma once

#include <cstdint>

namespace tolm::editor {

// A range of UTF-16 code units of a text.
struct UTF16Range {
    std::int64_t location = 0;
    std::int64_t length = 0;

    std::int64_t end() const { return location + length; }
    bool operator==(const UTF16Range&) const = default;
};

} // namespace tolm::editor
