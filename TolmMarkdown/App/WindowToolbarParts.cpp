/*
 * Binds references to one session's parts, so the toolbar follows later changes without a new
 * call, and the result must not outlive the session.
 */
#include "App/WindowToolbarParts.hpp"

#include "Session/WorkspaceSession.hpp"

namespace tolm::app {

WindowToolbarParts WindowToolbarParts::of(session::WorkspaceSession& session)
{
    // Designated initializers must keep the order in which the fields are declared.
    return {
        .document = session.document,
        .history = session.history,
        .focusMode = session.focusMode,
        .listing = session.folderListing(),
        .sidebar = session.sidebarState(),
        .find = session.findAndReplace(),
        .editing = session.sourceEditing(),
        .reading = session.readingPosition(),
        .folders = session.folderServices(),
        .opener = session.documentOpener(),
    };
}

} // namespace tolm::app
