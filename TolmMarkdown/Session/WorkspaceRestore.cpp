/*
 * Rebuilds the window's folder list from the bookmarks kept in the preferences. Each bookmark is
 * resolved in stored order, and those that fail or overlap a folder already taken are left out.
 * Only when at least one remains is the session touched: the old scans are abandoned, single-file
 * mode and the folder search are reset, and the new list is set. The folders are then scanned
 * through WorkspaceFolders.
 */
#include "Session/WorkspaceRestore.hpp"

#include "Platform/BookmarkStore.hpp"
#include "Platform/SecurityScope.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/PreferenceStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderPanels.hpp"
#include "Session/FolderScans.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"

#include <algorithm>

namespace tolm::session {

void WorkspaceRestore::restoreLastWorkspace()
{
    WorkspaceSession& s = session_;
    services::PreferenceStore& preferences = s.services().preferences;
    if (!preferences.restoreLastWorkspace().get()) return;
    const std::vector<platform::DefaultsData> stored = preferences.lastWorkspaceBookmarks();
    if (stored.empty()) return;

    std::vector<WorkspaceFolders::Folder> restored;
    // Set when what will be listed differs from what is stored: a bookmark that did not resolve,
    // an overlapping folder or a remade bookmark.
    bool changed = false;
    for (const platform::DefaultsData& data : stored) {
        const auto resolved = platform::BookmarkStore::resolve(data);
        if (!resolved) {
            changed = true;
            continue;
        }
        const std::filesystem::path& url = resolved->url;
        // On the paths as the bookmarks give them; links are resolved by the
        // scans, which drop a folder that proves to be listed twice.
        const workspace::FolderResolution candidate(url);
        // Tested both ways: with /a/b already taken, /a/b/c is refused because it lies inside, and
        // /a because it holds /a/b. The folder stored earlier wins.
        const bool overlaps = std::any_of(restored.begin(), restored.end(), [&](const WorkspaceFolders::Folder& folder) {
            return folder->contains(url) || candidate.relativePath(folder->url.native());
        });
        if (overlaps) {
            changed = true;
            continue;
        }
        auto scope = std::make_shared<const platform::SecurityScope>(url);
        platform::DefaultsData bookmark = data;
        if (resolved->isStale) {
            // If no new bookmark can be made, the stale one is kept, so the folder is still
            // listed.
            if (platform::DefaultsData fresh = WorkspaceFolders::makeFolderBookmark(url); !fresh.empty()) {
                bookmark = std::move(fresh);
                changed = true;
            }
        }
        restored.push_back(std::make_shared<workspace::ListedFolder>(url, std::move(bookmark), std::move(scope)));
    }

    // The current list and the stored bookmarks stay as they are here, so a later start can try
    // the same bookmarks again.
    if (restored.empty()) {
        if (s.folderPanels) {
            s.folderPanels->presentOpenFolderPanel("The last folder needs to be opened again before it can be restored.",
                                                   std::nullopt, std::nullopt);
        }
        return;
    }
    for (const auto& folder : s.folderListing().folders.get()) {
        FolderScans::abandon(*folder);
    }
    s.folderListing().leaveSingleFile();
    s.folderSearch().cancelWorkspaceSearch();
    s.folderSearch().workspaceHits.set({});
    s.folderSearch().workspaceSearching.set(false);
    s.folderSearch().showWorkspaceSearch.set(false);
    s.folderListing().folders.set(restored);
    // Comes after the new list is set, because it stores the bookmarks of the folders listed at
    // that moment.
    if (changed) folders_.persistWorkspaceBookmarks();

    if (restored.size() == 1) {
        folders_.scans().scan(restored.front(), true, "restore");
        return;
    }
    for (const auto& folder : restored) folders_.scans().scan(folder, false, "restore");
    const auto& last = preferences.lastDocumentPath().get();
    // With several folders, the last document is opened only if one of the restored folders holds
    // it.
    if (last && std::any_of(restored.begin(), restored.end(), [&](const WorkspaceFolders::Folder& folder) {
            return folder->contains(*last);
        })) {
        s.documentOpener().openDocument(*last, true, std::nullopt, false, "restore");
    }
}

} // namespace tolm::session
