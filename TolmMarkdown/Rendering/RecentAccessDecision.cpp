#include "Rendering/RecentAccessDecision.hpp"

#include "Rendering/PathHelpers.hpp"

namespace tolm::RecentAccessDecision {

RecentFileAccess decide(const Facts& facts)
{
    if (!facts.resolvedPath) {
        return facts.savedPathExists ? RecentFileAccess::needsPermission(facts.savedPath)
                                     : RecentFileAccess::missing(facts.savedPath, false);
    }
    if (!facts.resolvedExists) {
        return RecentFileAccess::missing(facts.savedPath, facts.scopeStarted);
    }
    // Links are not resolved: only a move or rename of the item itself counts.
    const bool moved = !samePathText(standardizedPath(*facts.resolvedPath).native(),
                                     standardizedPath(facts.savedPath).native());
    return RecentFileAccess::ready(*facts.resolvedPath, facts.resolvedIsStale || moved);
}

} // namespace tolm::RecentAccessDecision
