/*
 * Gathers from one workspace session the parts that menu commands use, as references and not
 * copies. The result therefore sees later changes in the session and must not outlive it.
 */
#include "App/MenuCommandParts.hpp"

#include "Session/WorkspaceSession.hpp"

namespace tolm::app {

MenuCommandParts MenuCommandParts::of(session::WorkspaceSession& session)
{
    // Designated initialisers must keep the order in which the struct declares its members, so a
    // new part goes in the same place in both.
    return {
        .document = session.document,
        .history = session.history,
        .focusMode = session.focusMode,
        .alert = session.alert,
        .showOnboarding = session.showOnboarding,
        .editing = session.sourceEditing(),
        .find = session.findAndReplace(),
        .preview = session.editingPreview(),
        .saving = session.documentSaving(),
        .opener = session.documentOpener(),
        .folders = session.folderServices(),
        .folderSearch = session.folderSearch(),
        .recentItems = session.recentItems(),
        .phase = session.phase,
        .sidebar = session.sidebarState(),
        .reading = session.readingPosition(),
        .listing = session.folderListing(),
    };
}

} // namespace tolm::app
