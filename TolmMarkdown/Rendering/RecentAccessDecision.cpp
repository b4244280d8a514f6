/*
 * Turns the probed facts into one outcome, testing first for a resolved path and then for a file
 * there, so later facts count only once earlier ones hold.
 */
#include "Rendering/RecentAccessDecision.hpp"

#include "Rendering/PathHelpers.hpp"

#include <utility>

namespace tolm::rendering::RecentAccessDecision {

RecentFileAccess decide(const Facts& facts)
{
    // Links are not resolved: only a move or rename of the item itself counts.
    std::string savedPath = standardizedPath(facts.savedPath).native();
    if (!facts.resolvedPath) {
        return facts.savedPathExists ? RecentFileAccess::needsPermission(std::move(savedPath))
                                     : RecentFileAccess::missing(std::move(savedPath), false);
    }
    if (!facts.resolvedExists) {
        return RecentFileAccess::missing(std::move(savedPath), facts.scopeStarted);
    }
    std::string resolvedPath = standardizedPath(*facts.resolvedPath).native();
    // Compared before the call below, since that moves resolvedPath away and the order in which
    // arguments are evaluated is unspecified.
    const bool moved = !samePathText(resolvedPath, savedPath);
    return RecentFileAccess::ready(std::move(resolvedPath), facts.resolvedIsStale || moved);
}

} // namespace tolm::rendering::RecentAccessDecision
