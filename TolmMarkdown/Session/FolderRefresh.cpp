#include "Session/FolderRefresh.hpp"

#include "Session/FolderListing.hpp"
#include "Session/FolderScans.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"

namespace tolm::session {

FolderRefresh::FolderRefresh(WorkspaceSession& session, FolderScans& scans)
    : session_(session), scans_(scans), wasKeyWindow_(session.isKeyWindow.get())
{
    keyWindow_ = session.isKeyWindow.signalChanged().connect([this](bool isKey) {
        // The first activation comes with the window itself, whose folders
        // are scanned anyway.
        if (isKey && wasKeyWindow_) refreshAllFolders();
        wasKeyWindow_ = wasKeyWindow_ || isKey;
    });
}

void FolderRefresh::refreshFolder(const std::string& folderID)
{
    pending_.insert(folderID);
    schedule();
}

void FolderRefresh::refreshAllFolders()
{
    if (session_.folderListing().folders.get().empty()) {
        return;
    }
    all_ = true;
    schedule();
}

void FolderRefresh::schedule()
{
    settle_ = session_.services().scheduler.postAfter(kSettleDelay, [this] { run(); });
}

void FolderRefresh::run()
{
    const bool all = std::exchange(all_, false);
    const std::set<std::string> named = std::exchange(pending_, {});
    if (session_.folderListing().isSingleFile.get()) {
        return;
    }
    for (const auto& folder : session_.folderListing().folders.get()) {
        // A scan on its way reads the folder as it is now; one that never
        // ran belongs to whoever listed the folder.
        const auto activity = folder->activity.get();
        if (activity == workspace::FolderActivity::loading || activity == workspace::FolderActivity::idle) continue;
        if (all || named.contains(folder->id)) scans_.refresh(folder);
    }
}

} // namespace tolm::session
