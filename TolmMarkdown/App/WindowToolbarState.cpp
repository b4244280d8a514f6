/*
 * Derives the look of the toolbar's items from the session in one pass, and turns a Read/Edit
 * choice back into a session action. Both directions rely on showsEditing, so the mode shown and
 * the mode compared against agree. The state is a plain value, to be computed again after a
 * change.
 */
#include "App/WindowToolbarState.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::app {
namespace {

bool showsEditing(const session::WorkspaceSession& session)
{
    return session::isEditingLike(session.sourceEditing().interaction.get());
}

} // namespace

WindowToolbarState WindowToolbarState::of(const session::WorkspaceSession& session)
{
    const bool focus = session.focusMode.get();
    // Focus mode overrides the setting without changing it: with showSidebar on and focus on, this
    // is false and the texts become "Show Sidebar" and "Hidden".
    const bool sidebarShown = session.sidebarState().showSidebar.get() && !focus;
    const bool hasDocument = session.document.get().has_value();
    const auto& history = session.history.get();

    WindowToolbarState state;
    // Focus mode disables the toggle but leaves it in place.
    state.hasSidebarToggle =
        !session.folderListing().folders.get().empty() || session.folderListing().isSingleFile.get();
    state.sidebarToggleEnabled = !focus;
    state.sidebarToggleActive = sidebarShown;
    state.sidebarToggleTitle = sidebarShown ? "Hide Sidebar" : "Show Sidebar";
    state.sidebarToggleValue = sidebarShown ? "Shown" : "Hidden";
    state.backEnabled = history.canGoBack();
    state.forwardEnabled = history.canGoForward();
    state.findEnabled = hasDocument;
    state.findActive = session.findAndReplace().findBarVisible.get();
    state.readEditEnabled = hasDocument;
    state.isEditing = showsEditing(session);
    state.readEditHelp = state.isEditing ? "Edit" : "Read";
    state.contentsEnabled = hasDocument && !focus;
    // The same three conditions as in isOutlineInspectorPresented; change them together, or the
    // highlight and the column will disagree.
    state.contentsActive = hasDocument && !focus && session.readingPosition().showOutline.get();
    return state;
}

void WindowToolbarState::chooseEditing(session::WorkspaceSession& session, bool edit)
{
    // toggleEditing takes no target mode, so without this check choosing Edit while already
    // editing would switch back to reading.
    if (edit != showsEditing(session)) {
        session.sourceEditing().toggleEditing();
    }
}

} // namespace tolm::app
