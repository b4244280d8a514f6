#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Session/WorkspaceHit.hpp"
#include "Session/WorkspaceSearchBook.hpp"
#include "Workspace/FileNode.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// Find in Folder: waits for typing to pause, then reads and searches the
// files of the tree holding the open document off the main thread (a few
// files read at once, matched in order), and publishes the hits only while no
// newer query has started.
class FolderSearch {
public:
    using Path = std::filesystem::path;

    template <typename T>
    using Property = platform::Observable<T>;

    explicit FolderSearch(WorkspaceSession& session);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;

    Property<bool> showWorkspaceSearch{false};
    Property<std::string> workspaceQuery;
    Property<std::vector<WorkspaceHit>> workspaceHits;
    Property<bool> workspaceSearching{false};
    WorkspaceSearchBook searchBook;
    platform::ScheduledTask searchTask;
    std::optional<Path> activeSearchRoot;

    // Makes running folder searches stale and stops them.
    void cancelWorkspaceSearch();
    void closeWorkspaceSearch() { showWorkspaceSearch.set(false); }
    void searchWorkspace(const std::string& query);
    void openWorkspaceHit(const WorkspaceHit& hit);

    // Hits of `query` (trimmed, 2 or more characters) in the files that lie
    // inside `root`, at most 80; `cancelled` is asked before and after each
    // file, also on the threads that read them. Any thread.
    static std::vector<WorkspaceHit> search(const Path& root, const std::vector<workspace::FileNode>& files,
                                            const std::string& query, const std::function<bool()>& cancelled);

private:
    void clear();
    Path searchRoot(const Path& document) const;
    void run(const Path& root, std::vector<workspace::FileNode> files, const std::string& query,
             std::uint64_t generation);

    WorkspaceSession& session_;
    platform::ScheduledTask openHit_;
};

} // namespace tolm::session
