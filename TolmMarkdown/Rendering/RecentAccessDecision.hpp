#pragma once

#include "Rendering/RecentFileAccess.hpp"

#include <optional>
#include <string>

namespace tolm::rendering::RecentAccessDecision {

// What probing a recent item observed.
struct Facts {
    std::string savedPath;                    // the path stored with the item
    std::optional<std::string> resolvedPath;  // the bookmark's target; none without a usable bookmark
    bool resolvedIsStale = false;             // the resolver asked for a new bookmark
    bool resolvedExists = false;              // a file is at the resolved path while access is held
    bool scopeStarted = false;                // access to the resolved target could be started
    bool savedPathExists = false;             // a file is at the saved path (looked at without the bookmark)

    bool operator==(const Facts&) const = default;
};

// Ready, needing permission again, or missing, with the standardized path;
// a pure function of the facts.
RecentFileAccess decide(const Facts& facts);

} // namespace tolm::rendering::RecentAccessDecision
