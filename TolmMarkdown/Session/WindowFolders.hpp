#pragma once

#include "Services/FocusedSession.hpp"
#include "Workspace/FileNode.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

// What the window's start and commands ask of its listed folders, beside
// the session's folder services; the window's folders fill it.
class WindowFolders {
public:
    virtual ~WindowFolders() = default;

    // The listed folders' URLs in listing order.
    virtual std::vector<std::filesystem::path> listedFolderURLs() const = 0;
    // The URL of the listed folder with this identity (its resolved, standardized path).
    virtual std::optional<std::filesystem::path> listedFolderWithID(const std::string& id) const = 0;
    // The scanned tree of the listed folder at this root; none while it is being scanned.
    virtual std::optional<workspace::FileNode> treeOfListedFolder(const std::filesystem::path& root) const = 0;
    // Whether the current tree holds this file.
    virtual bool currentTreeContains(const std::filesystem::path& url) const = 0;
    // The listed folder holding the file whose access is active.
    virtual std::optional<services::AccessibleFolder> accessibleFolderContaining(
        const std::filesystem::path& file) const = 0;
    virtual void addFolder(const std::filesystem::path& folder) = 0;
    // Opens the last workspace again, when the preference allows.
    virtual void restoreLastWorkspace() = 0;
};

} // namespace tolm::session
