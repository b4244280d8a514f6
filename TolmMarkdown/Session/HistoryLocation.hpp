#pragma once

#include <optional>
#include <string>

namespace tolm::session {

// A document path and, optionally, a heading in it. Compared as plain text.
struct HistoryLocation {
    std::string path;
    std::optional<std::string> anchor;

    bool operator==(const HistoryLocation&) const = default;
};

} // namespace tolm::session
