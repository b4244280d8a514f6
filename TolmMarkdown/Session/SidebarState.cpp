/*
 * Works out what the sidebar lists, expands and selects, and the breadcrumb trail of the shown
 * document. Answers depend on the folder listing's mode: a single file has a tree of its own,
 * otherwise the listed folders are searched. Paths are standardized before they are compared as
 * text, and expansion is kept as a set of path strings.
 */
#include "Session/SidebarState.hpp"

#include "Rendering/PathHelpers.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Session/FoldedText.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderServices.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"

#include <algorithm>

namespace tolm::session {

using workspace::FileNode;

std::vector<FileNode> SidebarState::filteredFiles(const FileNode& root) const
{
    std::vector<FileNode> files = root.allFiles();
    const std::string_view query = rendering::trimmedWhitespace(sidebarQuery.get());
    // A blank query filters nothing, whereas one that isn't blank but folds to nothing removes
    // every file.
    if (query.empty()) return files;
    const FoldedText folded(query);
    std::erase_if(files, [&](const FileNode& file) { return folded.empty() || folded.matches(file.name, 1).empty(); });
    return files;
}

namespace {

bool holdsFile(const std::optional<FileNode>& tree, const std::string& path)
{
    return tree && tree->holdsFile(path);
}

} // namespace

bool SidebarState::currentTreeContains(const std::string& path) const
{
    return holdsFile(session_.folderServices().currentFileTree(), path);
}

bool SidebarState::listsFile(const std::string& path) const
{
    // In single-file mode the listed folders aren't consulted, even if one of them holds the path.
    if (session_.folderListing().isSingleFile.get()) {
        return holdsFile(session_.folderListing().singleFileTree.get(), path);
    }
    const auto& folders = session_.folderListing().folders.get();
    return std::any_of(folders.begin(), folders.end(),
                       [&](const auto& folder) { return holdsFile(folder->tree.get(), path); });
}

void SidebarState::expand(const std::string& path)
{
    // Edits a copy and then replaces the whole property. Expanding a path twice leaves the set
    // unchanged.
    std::set<std::string> expanded = expandedPaths.get();
    expanded.insert(path);
    expandedPaths.assign(std::move(expanded));
}

void SidebarState::expandAncestors(const Path& url)
{
    WorkspaceSession& s = session_;
    std::optional<Path> root = s.folderServices().listedFolderContaining(url);
    // A file opened on its own lies in no listed folder, so its tree's path serves as the root.
    if (!root && s.folderListing().isSingleFile.get() && s.folderListing().singleFileTree.get()) {
        root = Path(s.folderListing().singleFileTree.get()->path);
    }
    if (!root) return;
    const std::string rootPath = rendering::standardizedPath(*root).string();
    Path current = rendering::standardizedPath(url.parent_path());
    // Climbs from the parent up to the root, which itself isn't expanded. With root "/docs" and
    // "/docs/a/b/c.md" it expands "/docs/a/b", then "/docs/a", and stops.
    while (current.string() != rootPath) {
        // A root of "/" is its own prefix; every other root is followed by "/".
        const std::string prefix = rootPath == "/" ? rootPath : rootPath + "/";
        // The trailing slash matters: "/docs2/x" starts with "/docs" but not with "/docs/".
        if (!current.string().starts_with(prefix)) return;
        expand(current.string());
        const Path parent = current.parent_path();
        // The top of the file system is its own parent, so without this check the climb could
        // repeat forever.
        if (parent == current) return;
        current = parent;
    }
}

void SidebarState::selectFolderInSidebar(const Path& url)
{
    WorkspaceSession& s = session_;
    const std::optional<Path> root = s.folderServices().listedFolderContaining(url);
    if (!root) return;
    const Path target = rendering::standardizedPath(url);
    const Path standardizedRoot = rendering::standardizedPath(*root);
    expandAncestors(target);
    // expandAncestors stops below the target, so the target is expanded separately. A target that
    // is the root needs no entry.
    if (target != standardizedRoot) expand(target.string());
    selectedFilePath.set(std::nullopt);
    // The selection is derived from the listed root, not from the folder asked for, which is
    // merely expanded.
    selectedFolderPath.set(workspace::ListedFolder::resolvedAmong(s.folderListing().folders.get(), *root));
    if (!s.focusMode.get()) showSidebar.set(true);
}

// For a file "intro.md" at "/docs/guide/intro.md" this gives "sidebar.file.guide.intro.md".
std::string SidebarState::rowIdentifier(const FileNode& node)
{
    return std::string(node.isDirectory ? "sidebar.folder." : "sidebar.file.") +
           Path(node.path).parent_path().filename().string() + "." + node.name;
}

std::string SidebarState::recentRowIdentifier(const services::RecentItem& item)
{
    return "sidebar.recent." + Path(item.path).parent_path().filename().string() + "." + item.displayName;
}

std::vector<BreadcrumbSegment> SidebarState::breadcrumbs() const
{
    const WorkspaceSession& s = session_;
    const auto& document = s.document.get();
    if (!document) return {};
    const BreadcrumbSegment file{document->url.filename().string(), document->url, BreadcrumbSegment::Kind::file};
    const auto place =
        s.folderListing().isSingleFile.get() ? std::nullopt : s.folderServices().listedPlace(document->url);
    // A document on its own, or outside the listed folders, has just its file as the trail.
    if (!place) return {file};
    const Path& root = place->root;
    std::vector<BreadcrumbSegment> segments{{root.filename().string(), root, BreadcrumbSegment::Kind::workspaceFolder}};
    std::vector<std::string> pieces;
    const std::string& relative = place->relativePath;
    // Splits at slashes and drops empty pieces: "a//b.md" gives "a" and "b.md". Without a further
    // slash, min turns npos into the text's length, and the next start lies past the end.
    for (std::size_t start = 0; start <= relative.size();) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        if (end > start) pieces.push_back(relative.substr(start, end - start));
        start = end + 1;
    }
    // An empty relative path still yields a file segment after the root.
    if (pieces.empty()) {
        segments.push_back(file);
        return segments;
    }
    Path running = root;
    // Each segment carries the path up to itself: root "/docs" with "guide/intro.md" gives the
    // directory "/docs/guide", then the file "/docs/guide/intro.md".
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        running /= pieces[i];
        const bool last = i + 1 == pieces.size();
        segments.push_back(
            {pieces[i], running, last ? BreadcrumbSegment::Kind::file : BreadcrumbSegment::Kind::directory});
    }
    return segments;
}

} // namespace tolm::session
