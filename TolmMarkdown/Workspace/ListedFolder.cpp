#include "Workspace/ListedFolder.hpp"

#include "Rendering/PathHelpers.hpp"

#include <utility>

namespace tolm::workspace {

std::string ListedFolder::identity(const std::filesystem::path& url)
{
    const auto resolved = rendering::resolvedPath(url);
    return (resolved ? *resolved : rendering::standardizedPath(url)).string();
}

ListedFolder::ListedFolder(std::filesystem::path folderURL, platform::DefaultsData bookmarkData,
                           std::shared_ptr<const platform::SecurityScope> folderScope)
    : url(std::move(folderURL)), bookmark(std::move(bookmarkData)), scope(std::move(folderScope)), id(identity(url)),
      containment_(std::make_unique<rendering::FolderContainment>(url))
{
}

ListedFolder::~ListedFolder() = default;

std::optional<std::string> ListedFolder::relativePath(const std::filesystem::path& path) const
{
    return containment_->relativePath(path);
}

void ListedFolder::replaceContainment(std::unique_ptr<rendering::FolderContainment> fresh)
{
    containment_ = std::move(fresh);
}

} // namespace tolm::workspace
