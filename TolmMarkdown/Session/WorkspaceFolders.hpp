#pragma once

#include "Platform/DefaultsValue.hpp"
#include "Platform/MainContext.hpp"
#include "Session/FolderServices.hpp"
#include "Session/WindowFolders.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {
class ListedFolder;
}

namespace tolm::session {

class FolderListing;
class FolderRefresh;
class FolderScans;
class WorkspaceRestore;
class WorkspaceSession;

// The folders a window lists: which one holds a location, opening, adding,
// removing and rescanning them, their stored bookmarks, restoring the last
// workspace and single-file mode. The application makes one per session
// (SessionServices::makeFolderServices) and hands it to the window's
// commands as their WindowFolders. Main thread only; scans run on the
// session's scheduler.
class WorkspaceFolders final : public FolderServices, public WindowFolders {
public:
    using Path = std::filesystem::path;
    using Folder = std::shared_ptr<workspace::ListedFolder>;

    explicit WorkspaceFolders(WorkspaceSession& session);
    ~WorkspaceFolders() override;
    WorkspaceFolders(const WorkspaceFolders&) = delete;
    WorkspaceFolders& operator=(const WorkspaceFolders&) = delete;

    // The listed folder holding `url`, the one with the longest root when
    // several do; the accessible form skips folders whose access did not start.
    Folder folderContaining(const Path& url) const;
    Folder accessibleFolder(const Path& url) const;

    // Lists the folder after the others unless it equals, lies inside or
    // holds a listed one.
    void addFolder(const Path& folder) override;
    // Every listed folder's bookmark, in order, the empty ones left out.
    void persistWorkspaceBookmarks();
    // A folder given through a link may prove, once its scan has resolved
    // it, to equal, lie inside or hold another listed folder: the later
    // listed of the two leaves the list, as adding it would have been
    // refused. True when that was `folder`.
    bool dropIfListedTwice(const Folder& folder);
    // A scoped bookmark, else a plain one, else empty data; of a folder or
    // a file. It asks the disk: any thread.
    static platform::DefaultsData makeFolderBookmark(const Path& folder);
    void restoreLastWorkspace() override;

    // FolderServices
    std::optional<ListedPlace> listedPlace(const Path& url) const override;
    bool containsLocation(const Path& url) const override;
    std::optional<workspace::FileNode> currentFileTree() const override;
    workspace::FolderActivity workspaceActivity() const override;
    void showSingleFileTree(const Path& document) override;
    void expandAncestors(const Path& url) override;
    void openFolder(const Path& folder, std::string_view workspaceSource) override;
    void removeFolder(const Path& folder) override;
    bool canRemoveSelectedFolder() const override;
    void removeSelectedFolder() override;
    void rescanFolders(bool opensInitialDocument) override;
    void refreshFolderContaining(const Path& url) override;
    void openAdjacentDocument(int offset) override;

    // WindowFolders
    std::vector<Path> listedFolderURLs() const override;
    std::optional<Path> listedFolderWithID(const std::string& id) const override;
    std::optional<workspace::FileNode> treeOfListedFolder(const Path& root) const override;
    bool currentTreeContains(const Path& url) const override;
    std::optional<services::AccessibleFolder> accessibleFolderContaining(const Path& file) const override;

    FolderScans& scans() { return *scans_; }

private:
    struct Found {
        Folder folder;
        std::string relativePath;
    };
    Found lookUp(const Path& url, bool accessibleOnly) const;
    // Lists nothing yet: the folder's access and bookmark come from a worker.
    static Folder makeFolder(const Path& url);
    // Asks a worker for the folder's access and bookmark, then stores them,
    // records the folder among the recent items and keeps the workspace.
    void takeAccess(const Folder& folder);
    // `inside` picks the history entries to drop with it.
    void closeDocumentInside(const std::function<bool(const std::string&)>& inside);
    bool holdsDocument(const Path& folder, const Path& document) const;

    WorkspaceSession& session_;
    FolderListing& listing_;
    std::unique_ptr<FolderScans> scans_;
    std::unique_ptr<FolderRefresh> refresh_;
    std::unique_ptr<WorkspaceRestore> restore_;
    // Declared last, so their answers stop before what they use goes.
    std::vector<platform::ScheduledTask> access_;
};

} // namespace tolm::session
