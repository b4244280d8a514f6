#pragma once

#include "Workspace/SidebarRow.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace tolm::workspace {

// The one span that differs between two row lists: the rows kept before and
// after it are equal, so a list told only about this span redraws nothing
// else. A keystroke that leaves the results as they were changes nothing;
// expanding a folder replaces its row and inserts its children.
struct SidebarRowChange {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::size_t added = 0;

    // Nothing when the lists are equal.
    static std::optional<SidebarRowChange> between(const std::vector<SidebarRow>& before,
                                                   const std::vector<SidebarRow>& after);

    bool operator==(const SidebarRowChange&) const = default;
};

} // namespace tolm::workspace
