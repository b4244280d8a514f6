#include "Session/WorkspaceFolders.hpp"

#include "Platform/BookmarkStore.hpp"
#include "Platform/SecurityScope.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderRefresh.hpp"
#include "Session/FolderScans.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceRestore.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"

#include <algorithm>

namespace tolm::session {

namespace {

using workspace::FileNode;
using workspace::FolderActivity;
using workspace::ListedFolder;

} // namespace

WorkspaceFolders::WorkspaceFolders(WorkspaceSession& session)
    : session_(session)
    , listing_(session.folderListing())
    , scans_(std::make_unique<FolderScans>(session, *this))
    , refresh_(std::make_unique<FolderRefresh>(session, *scans_))
    , restore_(std::make_unique<WorkspaceRestore>(session, *this))
{
}

WorkspaceFolders::~WorkspaceFolders() = default;

WorkspaceFolders::Found WorkspaceFolders::lookUp(const Path& url, bool accessibleOnly) const
{
    Found best;
    const auto& folders = listing_.folders.get();
    const std::string resolved = ListedFolder::resolvedAmong(folders, url);
    for (const Folder& folder : folders) {
        if (accessibleOnly && !(folder->scope && folder->scope->started())) continue;
        auto relative = folder->relativePath(resolved);
        if (!relative) continue;
        if (!best.folder || folder->id.size() > best.folder->id.size()) best = {folder, std::move(*relative)};
    }
    return best;
}

WorkspaceFolders::Folder WorkspaceFolders::folderContaining(const Path& url) const { return lookUp(url, false).folder; }

WorkspaceFolders::Folder WorkspaceFolders::accessibleFolder(const Path& url) const { return lookUp(url, true).folder; }

std::optional<FolderServices::ListedPlace> WorkspaceFolders::listedPlace(const Path& url) const
{
    Found found = lookUp(url, false);
    if (!found.folder) return std::nullopt;
    return ListedPlace{found.folder->url, std::move(found.relativePath)};
}

bool WorkspaceFolders::containsLocation(const Path& url) const
{
    const auto& document = session_.document.get();
    if (document && rendering::standardizedPath(document->url) == rendering::standardizedPath(url)) return true;
    return folderContaining(url) != nullptr;
}

std::optional<FileNode> WorkspaceFolders::currentFileTree() const
{
    const auto& document = session_.document.get();
    if (!document) return std::nullopt;
    if (const Folder folder = folderContaining(document->url)) return folder->tree.get();
    return listing_.isSingleFile.get() ? listing_.singleFileTree.get() : std::nullopt;
}

FolderActivity WorkspaceFolders::workspaceActivity() const
{
    const auto& folders = listing_.folders.get();
    const auto any = [&](FolderActivity activity) {
        return std::any_of(folders.begin(), folders.end(),
                           [&](const Folder& folder) { return folder->activity.get() == activity; });
    };
    for (const FolderActivity activity : {FolderActivity::loading, FolderActivity::failed, FolderActivity::ready}) {
        if (any(activity)) return activity;
    }
    return FolderActivity::idle;
}

void WorkspaceFolders::showSingleFileTree(const Path& document)
{
    if (!listing_.folders.get().empty()) {
        return;
    }
    const Path parent = document.parent_path();
    listing_.isSingleFile.set(true);
    listing_.singleFileTree.set(FileNode{parent.filename().string(),
                                         parent.string(),
                                         true,
                                         {FileNode{document.filename().string(), document.string(), false, {}}}});
    listing_.singleFileNotice.set("Only this file is open. Open the folder that contains it to browse related files.");
}

void WorkspaceFolders::expandAncestors(const Path& url) { session_.sidebarState().expandAncestors(url); }

platform::DefaultsData WorkspaceFolders::makeFolderBookmark(const Path& folder)
{
    using platform::BookmarkStore::Options;
    if (auto scoped = platform::BookmarkStore::make(folder, Options::securityScope)) return *std::move(scoped);
    return platform::BookmarkStore::make(folder, Options::none).value_or(platform::DefaultsData{});
}

WorkspaceFolders::Folder WorkspaceFolders::makeFolder(const Path& url)
{
    return std::make_shared<ListedFolder>(url, platform::DefaultsData{}, nullptr);
}

void WorkspaceFolders::takeAccess(const Folder& folder)
{
    struct Access {
        platform::DefaultsData bookmark;
        std::shared_ptr<const platform::SecurityScope> scope;
    };
    std::erase_if(access_, [](const platform::ScheduledTask& task) { return !task; });
    access_.push_back(session_.services().scheduler.runInBackground(
        [url = folder->url] {
            return Access{makeFolderBookmark(url), std::make_shared<const platform::SecurityScope>(url)};
        },
        [this, url = folder->url, weak = std::weak_ptr(folder)](Access access) {
            // The folder was opened, whether it stays listed or not.
            session_.services().recents.record(url.filename().string(), rendering::standardizedPath(url).string(),
                                               true, access.bookmark);
            const Folder listed = weak.lock();
            if (!listed)
                return;
            listed->scope = std::move(access.scope);
            listed->bookmark.set(std::move(access.bookmark));
            const auto& folders = listing_.folders.get();
            if (std::find(folders.begin(), folders.end(), listed) != folders.end())
                persistWorkspaceBookmarks();
        }));
}

void WorkspaceFolders::persistWorkspaceBookmarks()
{
    std::vector<platform::DefaultsData> bookmarks;
    for (const Folder& folder : listing_.folders.get()) {
        if (!folder->bookmark.get().empty()) bookmarks.push_back(folder->bookmark.get());
    }
    session_.services().preferences.setLastWorkspaceBookmarks(bookmarks);
}

// Takes the document off the window: nothing of it (watch, find, editing,
// disk notices) outlives it.
void WorkspaceFolders::closeDocumentInside(const std::function<bool(const std::string&)>& inside)
{
    WorkspaceSession& s = session_;
    s.documentWatching().stopWatchingDocument();
    s.folderSearch().cancelWorkspaceSearch();
    s.folderSearch().workspaceHits.set({});
    s.folderSearch().showWorkspaceSearch.set(false);
    s.documentSaving().pendingAction.set(std::nullopt);
    if (s.findAndReplace().findBarVisible.get()) s.findAndReplace().closeFindBar();
    s.document.set(std::nullopt);
    s.fileScope.set(nullptr);
    s.sourceEditing().interaction.set(DocumentInteraction::reading);
    s.editingPreview().reset();
    s.documentWatching().showingExternalChanges.set(false);
    s.phase.set(SessionPhase::empty());
    s.sidebarState().selectedFilePath.set(std::nullopt);
    NavigationHistory history = s.history.get();
    history.removeLocations(inside);
    s.history.set(std::move(history));
}

void WorkspaceFolders::openFolder(const Path& folder, std::string_view workspaceSource)
{
    WorkspaceSession& s = session_;
    if (const auto& document = s.document.get(); document && !holdsDocument(folder, document->url)) {
        // The draft is never dropped unasked: the open waits for the prompt.
        if (document->isDirty) {
            s.documentSaving().pendingAction.set(PendingAction::openFolder(folder, std::string(workspaceSource)));
            return;
        }
        const workspace::FolderResolution parent(document->url.parent_path());
        closeDocumentInside([&](const std::string& path) { return parent.relativePath(path).has_value(); });
        s.history.set(NavigationHistory{});
    }
    for (const Folder& listed : listing_.folders.get()) {
        FolderScans::abandon(*listed);
    }
    listing_.leaveSingleFile();
    s.sidebarState().selectedFolderPath.set(std::nullopt);
    s.sidebarState().selectedFilePath.set(std::nullopt);
    s.fileScope.set(nullptr);
    const Folder opened = makeFolder(folder);
    s.folderSearch().cancelWorkspaceSearch();
    s.folderSearch().workspaceHits.set({});
    s.folderSearch().workspaceSearching.set(false);
    s.folderSearch().showWorkspaceSearch.set(false);
    listing_.folders.set({opened});
    takeAccess(opened);
    scans_->scan(opened, true, std::string(workspaceSource));
}

// Whether the folder about to be opened holds the document: on path texts,
// the document's resolved as far as the listed folders know its links.
bool WorkspaceFolders::holdsDocument(const Path& folder, const Path& document) const
{
    const auto& folders = listing_.folders.get();
    const workspace::FolderResolution opened(ListedFolder::resolvedAmong(folders, folder));
    return opened.relativePath(ListedFolder::resolvedAmong(folders, document)) ||
           workspace::FolderResolution(folder).relativePath(document.native());
}

void WorkspaceFolders::addFolder(const Path& folder)
{
    // On the paths as known now; a folder reached through a link its scan
    // resolves is caught when that scan ends (FolderScans).
    const workspace::FolderResolution candidate(folder);
    for (const Folder& listed : listing_.folders.get()) {
        if (listed->contains(folder) || candidate.relativePath(listed->url.native()) ||
            candidate.relativePath(listed->id)) {
            return;
        }
    }
    listing_.leaveSingleFile();
    const Folder added = makeFolder(folder);
    std::vector<Folder> folders = listing_.folders.get();
    folders.push_back(added);
    listing_.folders.set(std::move(folders));
    takeAccess(added);
    scans_->scan(added, false, "add_folder");
}

void WorkspaceFolders::removeFolder(const Path& folder)
{
    WorkspaceSession& s = session_;
    std::vector<Folder> folders = listing_.folders.get();
    const std::string id = ListedFolder::resolvedAmong(folders, folder);
    const auto found =
        std::find_if(folders.begin(), folders.end(), [&](const Folder& listed) { return listed->id == id; });
    if (found == folders.end()) return;
    const Folder removed = *found;
    const Path root = removed->url;
    const auto& document = s.document.get();
    const bool holdsDocument = document && removed->contains(document->url);
    if (holdsDocument && document->isDirty) {
        s.documentSaving().pendingAction.set(PendingAction::removeFolder(root));
        return;
    }
    FolderScans::abandon(*removed);
    if (holdsDocument) {
        const auto& listed = listing_.folders.get();
        closeDocumentInside([&](const std::string& path) {
            return removed->contains(ListedFolder::resolvedAmong(listed, path));
        });
        const auto& last = s.services().preferences.lastDocumentPath().get();
        if (last && removed->contains(*last)) s.services().preferences.setLastDocumentPath(std::nullopt);
    } else if (const auto& selected = s.sidebarState().selectedFilePath.get();
               selected && removed->contains(*selected)) {
        s.sidebarState().selectedFilePath.set(std::nullopt);
    }
    std::set<std::string> expanded = s.sidebarState().expandedPaths.get();
    std::erase_if(expanded, [&](const std::string& path) { return removed->contains(path); });
    s.sidebarState().expandedPaths.set(std::move(expanded));
    folders.erase(std::find(folders.begin(), folders.end(), removed));
    listing_.folders.set(std::move(folders));
    s.sidebarState().selectedFolderPath.set(std::nullopt);
    persistWorkspaceBookmarks();
}

bool WorkspaceFolders::dropIfListedTwice(const Folder& folder)
{
    std::vector<Folder> folders = listing_.folders.get();
    const auto self = std::find(folders.begin(), folders.end(), folder);
    if (self == folders.end()) return false;
    const workspace::FolderResolution mine(folder->id);
    for (auto other = folders.begin(); other != folders.end(); ++other) {
        if (other == self) continue;
        const workspace::FolderResolution theirs((*other)->id);
        if (!mine.relativePath((*other)->id) && !theirs.relativePath(folder->id)) continue;
        const auto later = std::max(self, other);
        const bool droppedThis = later == self;
        FolderScans::abandon(**later);
        folders.erase(later);
        listing_.folders.set(std::move(folders));
        persistWorkspaceBookmarks();
        return droppedThis;
    }
    return false;
}

bool WorkspaceFolders::canRemoveSelectedFolder() const
{
    const auto& selected = session_.sidebarState().selectedFolderPath.get();
    return selected && listedFolderWithID(*selected).has_value();
}

void WorkspaceFolders::removeSelectedFolder()
{
    if (const auto& selected = session_.sidebarState().selectedFolderPath.get()) {
        if (const auto folder = listedFolderWithID(*selected)) removeFolder(*folder);
    }
}

void WorkspaceFolders::rescanFolders(bool opensInitialDocument)
{
    const std::vector<Folder> folders = listing_.folders.get();
    if (folders.empty() || listing_.isSingleFile.get()) {
        return;
    }
    const bool opens = opensInitialDocument && folders.size() == 1;
    for (const Folder& folder : folders) scans_->scan(folder, opens, std::nullopt);
}

void WorkspaceFolders::refreshFolderContaining(const Path& url)
{
    if (const Folder folder = folderContaining(url)) refresh_->refreshFolder(folder->id);
}

void WorkspaceFolders::openAdjacentDocument(int offset)
{
    const auto& document = session_.document.get();
    const std::optional<FileNode> tree = currentFileTree();
    if (!document || !tree) return;
    const Folder holding = folderContaining(document->url);
    const workspace::FolderResolution parent(document->url.parent_path());
    std::vector<FileNode> candidates = tree->allFiles();
    std::erase_if(candidates, [&](const FileNode& leaf) {
        return holding ? !holding->contains(leaf.path) : !parent.relativePath(leaf.path);
    });
    if (candidates.empty()) return;
    const auto count = static_cast<std::ptrdiff_t>(candidates.size());
    const auto found = std::find_if(candidates.begin(), candidates.end(),
                                    [&](const FileNode& leaf) { return leaf.path == document->url.string(); });
    const std::ptrdiff_t index = found != candidates.end() ? found - candidates.begin() : (offset > 0 ? -1 : count);
    const std::ptrdiff_t target = index + offset;
    if (target < 0 || target >= count) return;
    session_.documentOpener().openDocument(candidates[static_cast<std::size_t>(target)].path, true, std::nullopt, false,
                                           "sidebar");
}

void WorkspaceFolders::restoreLastWorkspace() { restore_->restoreLastWorkspace(); }

std::vector<WorkspaceFolders::Path> WorkspaceFolders::listedFolderURLs() const
{
    std::vector<Path> urls;
    for (const Folder& folder : listing_.folders.get()) {
        urls.push_back(folder->url);
    }
    return urls;
}

std::optional<WorkspaceFolders::Path> WorkspaceFolders::listedFolderWithID(const std::string& id) const
{
    for (const Folder& folder : listing_.folders.get()) {
        if (folder->id == id) return folder->url;
    }
    return std::nullopt;
}

std::optional<FileNode> WorkspaceFolders::treeOfListedFolder(const Path& root) const
{
    for (const Folder& folder : listing_.folders.get()) {
        if (folder->url == root) return folder->tree.get();
    }
    return std::nullopt;
}

bool WorkspaceFolders::currentTreeContains(const Path& url) const
{
    return session_.sidebarState().currentTreeContains(url.string());
}

std::optional<services::AccessibleFolder> WorkspaceFolders::accessibleFolderContaining(const Path& file) const
{
    if (const Folder folder = accessibleFolder(file)) return services::AccessibleFolder{folder->url, true};
    return std::nullopt;
}

} // namespace tolm::session
