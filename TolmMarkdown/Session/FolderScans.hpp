#pragma once

#include "Workspace/FileNode.hpp"
#include "Workspace/FileTreeResult.hpp"
#include "Workspace/FolderResolution.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {
class ListedFolder;
}

namespace tolm::session {

class WorkspaceFolders;
class WorkspaceSession;

// Background scans of listed folders and what their results do: the tree,
// the limit warning, the failed state, the document that opens first.
class FolderScans {
public:
    using Path = std::filesystem::path;

    FolderScans(WorkspaceSession& session, WorkspaceFolders& folders);
    ~FolderScans();
    FolderScans(const FolderScans&) = delete;
    FolderScans& operator=(const FolderScans&) = delete;

    // `source` names how the folder came (none for a rescan); it is reported
    // once the scan succeeds and picks the open source of the first document.
    void scan(const std::shared_ptr<workspace::ListedFolder>& folder, bool opensInitialDocument,
              std::optional<std::string> source);
    // Scans a listed folder again without showing it: the sidebar keeps its
    // rows and the reading area its state until the new tree replaces the old.
    void refresh(const std::shared_ptr<workspace::ListedFolder>& folder);
    // Stops the folder's scan and makes any result on its way stale.
    static void abandon(workspace::ListedFolder& folder);

    // The last document when it is among the files, else a README directly
    // in the folder, else the first README, else the first file.
    std::optional<workspace::FileNode> initialDocument(const std::vector<workspace::FileNode>& leaves,
                                                       const workspace::ListedFolder& folder) const;

private:
    // A scan's end: the tree, or whether it was cancelled (else it failed),
    // and the folder's links resolved as the scan found them.
    struct Outcome {
        std::optional<workspace::FileTreeResult> result;
        bool cancelled = false;
        std::optional<workspace::FolderResolution> resolution;
    };
    struct Request {
        std::weak_ptr<workspace::ListedFolder> folder;
        std::int64_t generation = 0;
        bool opensInitialDocument = false;
        std::optional<std::string> source;
        bool quiet = false;
    };

    void start(const std::shared_ptr<workspace::ListedFolder>& folder, Request request);

    void finish(const Request& request, Outcome outcome);
    void fail(workspace::ListedFolder& folder);

    WorkspaceSession& session_;
    WorkspaceFolders& folders_;
};

} // namespace tolm::session
