#pragma once

#include <string>

namespace tolm::editor {

// The session's find request as the source editor shows it.
struct SourceFindState {
    // Untrimmed.
    std::string query;
    int index = 0;
    // A new value asks for one scroll to the current match.
    long token = 0;
    // The find bar is shown while editing.
    bool active = false;

    bool operator==(const SourceFindState&) const = default;
};

} // namespace tolm::editor
