#pragma once

#include "Platform/Observable.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/ShownDocument.hpp"

namespace tolm::platform {
class Scheduler;
}
namespace tolm::services {
class RecentStore;
}
namespace tolm::session {
class DocumentOpener;
class FolderListing;
class FolderServices;
class RecentItems;
class SidebarState;
class WorkspaceSession;
} // namespace tolm::session

namespace tolm::workspace {

// The parts of a window's session that the sidebar shows and acts on, too
// many for one constructor. Each outlives the sidebar.
struct SidebarParts {
    static SidebarParts of(session::WorkspaceSession& session);

    const session::FolderListing& listing;
    const session::ShownDocument& document;
    const platform::Observable<session::SessionPhase>& phase;
    const platform::Observable<bool>& focusMode;
    session::SidebarState& state;
    session::RecentItems& recentItems;
    const services::RecentStore& recents;
    session::FolderServices& folderServices;
    session::DocumentOpener& opener;
    platform::Scheduler& scheduler;
};

} // namespace tolm::workspace
