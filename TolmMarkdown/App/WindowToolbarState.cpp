#include "App/WindowToolbarState.hpp"

#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"

namespace tolm::app {
namespace {

bool showsEditing(const session::SourceEditing& editing)
{
    return session::isEditingLike(editing.interaction.get());
}

} // namespace

WindowToolbarState WindowToolbarState::of(const WindowToolbarParts& parts)
{
    const bool focus = parts.focusMode.get();
    const bool sidebarShown = parts.sidebar.showSidebar.get() && !focus;
    const bool hasDocument = parts.document.get().has_value();
    const auto& history = parts.history.get();

    WindowToolbarState state;
    // Focus mode disables the toggle but leaves it in place.
    state.hasSidebarToggle = !parts.listing.folders.get().empty() || parts.listing.isSingleFile.get();
    state.sidebarToggleEnabled = !focus;
    state.sidebarToggleActive = sidebarShown;
    state.sidebarToggleTitle = sidebarShown ? "Hide Sidebar" : "Show Sidebar";
    state.sidebarToggleValue = sidebarShown ? "Shown" : "Hidden";
    state.backEnabled = history.canGoBack();
    state.forwardEnabled = history.canGoForward();
    state.findEnabled = hasDocument;
    state.findActive = parts.find.findBarVisible.get();
    state.readEditEnabled = hasDocument;
    state.isEditing = showsEditing(parts.editing);
    state.readEditHelp = state.isEditing ? "Edit" : "Read";
    state.contentsEnabled = hasDocument && !focus;
    state.contentsActive = hasDocument && !focus && parts.reading.showOutline.get();
    return state;
}

void WindowToolbarState::chooseEditing(session::SourceEditing& editing, bool edit)
{
    if (edit != showsEditing(editing)) {
        editing.toggleEditing();
    }
}

} // namespace tolm::app
