/*
 * Answers path questions for one folder through `resolution_`, which starts from the folder as
 * given and is replaced when a scan's findings are adopted. `id` follows it, so the two must
 * change together. Across several folders, `resolvedAmong` first looks for a matching root and
 * otherwise lets each folder rewrite the path in turn.
 */
#include "Workspace/ListedFolder.hpp"

#include "Rendering/PathHelpers.hpp"

#include <utility>

namespace tolm::workspace {

// Members are initialized in declaration order, not in the order of this list. `url` is declared
// first, so `id` and `resolution_` can read it after `folderURL` has been moved from.
ListedFolder::ListedFolder(std::filesystem::path folderURL, platform::DefaultsData bookmarkData,
                           std::shared_ptr<const platform::SecurityScope> folderScope)
    : url(std::move(folderURL))
    , bookmark(std::move(bookmarkData))
    , scope(std::move(folderScope))
    , id(rendering::standardizedPathText(url.native()))
    , resolution_(url)
{}

std::optional<std::string> ListedFolder::relativePath(const std::filesystem::path& path) const
{
    return resolution_.relativePath(path.native());
}

std::optional<std::string> ListedFolder::resolvedPath(const std::filesystem::path& path) const
{
    return resolution_.resolved(path.native());
}

void ListedFolder::adoptResolution(FolderResolution fresh)
{
    // Replaced first, because the id is read from the new resolution.
    resolution_ = std::move(fresh);
    id = resolution_.resolvedRoot();
}

std::string ListedFolder::resolvedAmong(const std::vector<std::shared_ptr<ListedFolder>>& folders,
                                        const std::filesystem::path& url)
{
    std::string standardized = rendering::standardizedPathText(url.native());
    for (const auto& folder : folders) {
        if (folder->id == standardized || rendering::standardizedPathText(folder->url.native()) == standardized) {
            return folder->id;
        }
    }
    // Each folder rewrites only the links it knows of, its root among them;
    // a path may pass through several folders' links, so they are asked
    // until none changes it.
    std::string current = std::move(standardized);
    // The limit ends the loop even if links lead in a circle. Say the folders are B (/b to /c),
    // then A (/a to /b): /a/x becomes /b/x in round 0 and /c/x in round 1, and round 2, the last
    // allowed for two folders, changes nothing.
    for (std::size_t round = 0; round <= folders.size(); ++round) {
        bool changed = false;
        for (const auto& folder : folders) {
            if (auto resolved = folder->resolvedPath(current); resolved && *resolved != current) {
                current = *std::move(resolved);
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
    }
    return current;
}

} // namespace tolm::workspace
