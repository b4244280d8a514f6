/*
 * Decides whether a request to open or close a sidebar folder takes effect. Keyboard and click
 * entry points both end in setExpanded(), which applies the time guards and then publishes a new
 * set of paths.
 */
#include "Workspace/FileTreeToggles.hpp"

namespace tolm::workspace {

FileTreeToggles& FileTreeToggles::shared()
{
    static FileTreeToggles toggles;
    return toggles;
}

bool FileTreeToggles::requestExpansion(const std::string& path, bool expand, ExpandedPaths& expandedPaths,
                                       platform::Scheduler& scheduler, bool hasListedFolders, bool sidebarShown,
                                       bool focusMode)
{
    if (!hasListedFolders || !sidebarShown || focusMode) {
        return false;
    }
    return setExpanded(path, expand, expandedPaths, scheduler, false);
}

bool FileTreeToggles::toggleFromClick(const std::string& path, ExpandedPaths& expandedPaths,
                                      platform::Scheduler& scheduler)
{
    return setExpanded(path, !expandedPaths.get().contains(path), expandedPaths, scheduler, true);
}

bool FileTreeToggles::setExpanded(const std::string& path, bool expand, ExpandedPaths& expandedPaths,
                                  platform::Scheduler& scheduler, bool fromClick)
{
    // Only collapses are held back; an expansion passes even during the suppression.
    if (!fromClick && !expand && scheduler.now() < toggleSuppressedUntil_) {
        return false;
    }
    const auto now = scheduler.now();
    // Expired entries go first, as emplace() fails on one still present. A toggle at 100 ms blocks
    // the path until 150 ms: a repeat at 140 is refused, one at 150 accepted.
    std::erase_if(pendingTogglePaths_, [now](const auto& entry) { return entry.second <= now; });
    if (!pendingTogglePaths_.emplace(path, now + kRepeatGuard).second) {
        return false;
    }
    auto paths = expandedPaths.get();
    if (expand) {
        paths.insert(path);
    } else {
        paths.erase(path);
    }
    expandedPaths.assign(std::move(paths));
    return true;
}

} // namespace tolm::workspace
