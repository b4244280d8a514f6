#pragma once

#include "Services/RecentItem.hpp"

#include <string>

namespace tolm::session {

// The recovery a recent item needs before it can open again: choosing it
// again for access, or locating it. Identified by the item's saved path.
struct RecentRecovery {
    enum class Case { needsPermission, missing };
    // The recovery alert's answers: its first button, "Cancel", "Remove from Recents".
    enum class Answer { recover, cancel, remove };

    Case kind = Case::missing;
    services::RecentItem item;
    // Missing although access to where it was could be had.
    bool confirmed = false;

    const std::string& id() const { return item.path; }

    // The alert's title, message and first button.
    std::string title() const;
    std::string message() const;
    std::string recoverButton() const;

    bool operator==(const RecentRecovery&) const = default;
};

} // namespace tolm::session
