/*
 * Gives the folder interfaces their empty answers: lookups return no value and actions have empty
 * bodies. The exception is containsLocation, which reads the session's open document.
 */
#include "App/UnlistedFolders.hpp"

#include "Session/WorkspaceSession.hpp"

namespace tolm::app {

std::optional<std::filesystem::path> UnlistedFolders::listedFolderContaining(const std::filesystem::path&) const
{
    return std::nullopt;
}

bool UnlistedFolders::containsLocation(const std::filesystem::path& url) const
{
    const auto& document = session_.document.get();
    // Only the argument is normalized, and by text alone: "/notes/./a.md" matches a document
    // stored as "/notes/a.md", but symbolic links are not resolved.
    return document && document->url == url.lexically_normal();
}

void UnlistedFolders::showSingleFileTree(const std::filesystem::path&) {}

void UnlistedFolders::expandAncestors(const std::filesystem::path&) {}

// Nothing lists folders yet, so a folder opened or dropped stays closed.
void UnlistedFolders::openFolder(const std::filesystem::path&, std::string_view) {}

// Files are reached directly here; there is no access to hold.
std::shared_ptr<platform::SecurityScope> UnlistedFolders::accessScope(const std::filesystem::path&)
{
    return nullptr;
}

std::optional<platform::DefaultsData> UnlistedFolders::bookmark(const std::filesystem::path&)
{
    return std::nullopt;
}

std::optional<std::filesystem::path> UnlistedFolders::listedFolderWithID(const std::string&) const
{
    return std::nullopt;
}

std::optional<workspace::FileNode> UnlistedFolders::treeOfListedFolder(const std::filesystem::path&) const
{
    return std::nullopt;
}

bool UnlistedFolders::currentTreeContains(const std::filesystem::path&) const
{
    // With no tree to search, this is false even for the open document, for which containsLocation
    // returns true.
    return false;
}

std::optional<services::AccessibleFolder> UnlistedFolders::accessibleFolderContaining(const std::filesystem::path&) const
{
    return std::nullopt;
}

void UnlistedFolders::addFolder(const std::filesystem::path&) {}

} // namespace tolm::app
