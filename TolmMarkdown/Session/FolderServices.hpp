#pragma once

#include "Workspace/FileNode.hpp"
#include "Workspace/FolderActivity.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::session {

// What the session, its parts and its window ask of the window's listed
// folders.
class FolderServices {
public:
    virtual ~FolderServices() = default;

    struct ListedPlace {
        std::filesystem::path root;
        // Below the root; "" for the root itself.
        std::string relativePath;
    };
    // The listed folder holding `url` (the longest root when nested), and
    // where in it `url` lies.
    virtual std::optional<ListedPlace> listedPlace(const std::filesystem::path& url) const = 0;
    std::optional<std::filesystem::path> listedFolderContaining(const std::filesystem::path& url) const
    {
        auto place = listedPlace(url);
        return place ? std::optional(std::move(place->root)) : std::nullopt;
    }
    // The folder a document's links and images are confined to: the listed
    // folder holding it, else its own folder.
    std::filesystem::path renderRoot(const std::filesystem::path& documentURL) const
    {
        return listedFolderContaining(documentURL).value_or(documentURL.parent_path());
    }
    // The open document, a listed root or a place inside one.
    virtual bool containsLocation(const std::filesystem::path& url) const = 0;
    // The tree holding the open document: its listed folder's, else the
    // single-file tree; none without a document.
    virtual std::optional<workspace::FileNode> currentFileTree() const = 0;
    // The aggregate scan state the sidebar shows.
    virtual workspace::FolderActivity workspaceActivity() const = 0;
    virtual void showSingleFileTree(const std::filesystem::path& document) = 0;
    virtual void expandAncestors(const std::filesystem::path& url) = 0;
    virtual void openFolder(const std::filesystem::path& folder, std::string_view workspaceSource) = 0;
    // Drops the listed folder that is this folder (compared by identity).
    virtual void removeFolder(const std::filesystem::path& folder) = 0;
    // The folder named by the sidebar's selection, for the menu command.
    virtual bool canRemoveSelectedFolder() const = 0;
    virtual void removeSelectedFolder() = 0;
    // Scans every listed folder again; `opensInitialDocument` only counts
    // when exactly one is listed.
    virtual void rescanFolders(bool opensInitialDocument) = 0;
    // Scans the listed folder holding `url` again, quietly and after a short
    // settling delay, as something in it moved or vanished.
    virtual void refreshFolderContaining(const std::filesystem::path& url) = 0;
    // The next (+1) or previous (-1) document of the current tree; no wrapping.
    virtual void openAdjacentDocument(int offset) = 0;
};

} // namespace tolm::session
