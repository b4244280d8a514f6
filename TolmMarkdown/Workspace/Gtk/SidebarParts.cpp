/*
 * Binds each reference to the session's own objects or services, so copies of the struct all see
 * the same live state and stay valid only as long as the session does.
 */
#include "Workspace/Gtk/SidebarParts.hpp"

#include "Session/WorkspaceSession.hpp"

namespace tolm::workspace {

SidebarParts SidebarParts::of(session::WorkspaceSession& session)
{
    return {
        .listing = session.folderListing(),
        .document = session.document,
        .phase = session.phase,
        .focusMode = session.focusMode,
        .state = session.sidebarState(),
        .recentItems = session.recentItems(),
        .recents = session.services().recents,
        .folderServices = session.folderServices(),
        .opener = session.documentOpener(),
        .scheduler = session.services().scheduler,
    };
}

} // namespace tolm::workspace
