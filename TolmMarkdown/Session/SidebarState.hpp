#pragma once

#include "Platform/Observable.hpp"
#include "Services/RecentItem.hpp"
#include "Session/BreadcrumbSegment.hpp"
#include "Workspace/FileNode.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// The sidebar's state (selection, expanded folders, filter, shown) and what
// it and the path bar derive from the session: the filtered files, whether
// the current tree holds a file, expanding and selecting folders, and the
// breadcrumbs. Main thread only.
class SidebarState {
public:
    using Path = std::filesystem::path;

    template <typename T>
    using Property = platform::Observable<T>;

    explicit SidebarState(WorkspaceSession& session) : session_(session) {}
    SidebarState(const SidebarState&) = delete;
    SidebarState& operator=(const SidebarState&) = delete;

    Property<std::optional<std::string>> selectedFilePath;
    Property<std::optional<std::string>> selectedFolderPath;
    Property<std::set<std::string>> expandedPaths;
    Property<std::int64_t> sidebarRevealToken{0};
    Property<bool> showSidebar{true};
    Property<std::string> sidebarQuery;
    Property<bool> focusSidebarFilter{false};


    // The tree's files whose names hold the trimmed filter, ignoring case and
    // diacritics; every file for an empty filter.
    std::vector<workspace::FileNode> filteredFiles(const workspace::FileNode& root) const;
    bool currentTreeContains(const std::string& path) const;
    // Whether a file row of the sidebar stands for `path`: a file of any
    // listed folder's tree or of the single-file tree, with or without an
    // open document.
    bool listsFile(const std::string& path) const;
    // Expands every folder row between `url` and its tree's root; each
    // insertion notifies, also of a path already expanded.
    void expandAncestors(const Path& url);
    // Expands down to and including the folder, and selects the listed
    // folder that holds it.
    void selectFolderInSidebar(const Path& url);
    std::vector<BreadcrumbSegment> breadcrumbs() const;

    // The rows' accessibility identifiers: "sidebar.file." or
    // "sidebar.folder." + the containing folder's name + "." + the row's
    // name, and "sidebar.recent." + the containing folder's name + "." + the
    // item's display name.
    static std::string rowIdentifier(const workspace::FileNode& node);
    static std::string recentRowIdentifier(const services::RecentItem& item);

private:
    void expand(const std::string& path);

    WorkspaceSession& session_;
};

} // namespace tolm::session
