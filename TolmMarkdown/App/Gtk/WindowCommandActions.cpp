/*
 * Creates one action on the window for each window-scoped menu command and keeps its enabled state
 * in step with the session. Activation asks for the focused window at that moment, while session
 * signals lead to refresh(), which recomputes states and titles together. The constructor fills
 * actions_ before it starts following, because refresh() works from that map.
 */
#include "App/Gtk/WindowCommandActions.hpp"

#include "App/MenuCommandState.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Workspace/ListedFolder.hpp"

namespace tolm::app {

WindowCommandActions::WindowCommandActions(Gtk::ApplicationWindow& window, session::WorkspaceSession& session,
                                           Hooks hooks)
    : session_(session)
    , hooks_(std::move(hooks))
{
    for (const auto& info : menuCommands()) {
        if (info.scope != CommandScope::window) {
            continue;
        }
        const MenuCommand command = info.command;
        auto action = Gio::SimpleAction::create(std::string(info.action));
        // The window holds its own reference to the action, while the handler keeps a bare this,
        // so this object must live as long as the action can be activated.
        action->signal_activate().connect([this, command](const Glib::VariantBase&) {
            if (command == MenuCommand::closeWindow) {
                hooks_.closeWindow();
            } else {
                performMenuCommand(command, hooks_.focused());
            }
        });
        window.add_action(action);
        actions_[command] = action;
    }
    followSession();
    followListedFolders();
    // New actions start out enabled, so this first pass disables those that do not apply. It also
    // finds titles_ empty and calls titlesChanged, which must therefore work during construction.
    refresh();
}

void WindowCommandActions::followSession()
{
    const auto now = [this](const auto&) { refresh(); };
    auto& s = session_;
    connections_.emplace_back(s.document.signalChanged().connect(now));
    connections_.emplace_back(s.sourceEditing().interaction.signalChanged().connect(now));
    connections_.emplace_back(s.phase.signalChanged().connect(now));
    connections_.emplace_back(s.focusMode.signalChanged().connect(now));
    connections_.emplace_back(s.findAndReplace().findBarVisible.signalChanged().connect(now));
    connections_.emplace_back(s.editingPreview().showEditingPreview.signalChanged().connect(now));
    connections_.emplace_back(s.history.signalChanged().connect(now));
    connections_.emplace_back(s.sidebarState().showSidebar.signalChanged().connect(now));
    connections_.emplace_back(s.folderListing().isSingleFile.signalChanged().connect(now));
    connections_.emplace_back(s.folderListing().singleFileTree.signalChanged().connect(now));
    connections_.emplace_back(s.sidebarState().selectedFolderPath.signalChanged().connect(now));
    connections_.emplace_back(s.readingPosition().activeHeadingID.signalChanged().connect(now));
    // A new folder list brings other trees, so their connections are renewed before the refresh.
    connections_.emplace_back(s.folderListing().folders.signalChanged().connect([this](const auto&) {
        followListedFolders();
        refresh();
    }));
}

void WindowCommandActions::followListedFolders()
{
    // Cleared first, so that folders gone from the list are no longer followed and those that
    // stayed are not connected twice.
    folderConnections_.clear();
    const auto now = [this](const auto&) { refresh(); };
    for (const auto& folder : session_.folderListing().folders.get()) {
        folderConnections_.emplace_back(folder->tree.signalChanged().connect(now));
    }
}

void WindowCommandActions::refresh()
{
    const auto focused = hooks_.focused();
    std::vector<std::string> titles;
    for (auto& [command, action] : actions_) {
        action->set_enabled(isMenuCommandEnabled(command, focused));
        titles.push_back(menuCommandTitle(command, focused));
    }
    // Both lists follow the map's key order, so comparing them by position is enough. The hook
    // runs when a title differs, not for a mere change of enabled state.
    if (titles != titles_) {
        titles_ = std::move(titles);
        hooks_.titlesChanged();
    }
}

} // namespace tolm::app
