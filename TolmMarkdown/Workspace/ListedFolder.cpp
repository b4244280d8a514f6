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
    : url(std::move(folderURL)), bookmark(std::move(bookmarkData)), scope(std::move(folderScope)), id(identity(url))
{
}

} // namespace tolm::workspace
