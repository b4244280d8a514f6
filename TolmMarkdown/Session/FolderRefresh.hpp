#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"

#include <chrono>
#include <set>
#include <string>

namespace tolm::session {

class FolderScans;
class WorkspaceSession;

// Scans listed folders again, out of sight, once the window learns that
// something in them moved or vanished: the open document's file went away,
// an open found nothing, or the window became active again (the user may
// have changed files elsewhere). Requests a burst apart make one scan of
// each folder they name; the selection and the expanded folders stay.
class FolderRefresh {
public:
    // Long enough for a rename or a deleted folder's burst of events to end.
    static constexpr std::chrono::milliseconds kSettleDelay{250};

    FolderRefresh(WorkspaceSession& session, FolderScans& scans);
    FolderRefresh(const FolderRefresh&) = delete;
    FolderRefresh& operator=(const FolderRefresh&) = delete;

    // `folderID` is a listed folder's identity.
    void refreshFolder(const std::string& folderID);
    void refreshAllFolders();

private:
    void schedule();
    void run();

    WorkspaceSession& session_;
    FolderScans& scans_;
    // Listed folders' identities; every listed folder when `all_`.
    std::set<std::string> pending_;
    bool all_ = false;
    bool wasKeyWindow_ = false;
    platform::ScheduledTask settle_;
    platform::ScopedConnection keyWindow_;
};

} // namespace tolm::session
