#pragma once

#include "App/FocusedWindow.hpp"
#include "App/MenuCommand.hpp"
#include "Platform/ScopedConnection.hpp"

#include <giomm/simpleaction.h>
#include <gtkmm/applicationwindow.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tolm::app {

// A main window's own menu commands ("win." actions). Their enabled states
// follow the session's parts in the same step that changes them, never a
// turn later: GTK drops a shortcut whose action is disabled, so Ctrl+S
// pressed right after typing must already meet Save enabled.
class WindowCommandActions {
public:
    struct Hooks {
        std::function<FocusedWindow()> focused;
        std::function<void()> closeWindow;
        // The titles of the changing menu items are different now.
        std::function<void()> titlesChanged;
    };

    WindowCommandActions(Gtk::ApplicationWindow& window, const MenuCommandParts& parts, Hooks hooks);

    WindowCommandActions(const WindowCommandActions&) = delete;
    WindowCommandActions& operator=(const WindowCommandActions&) = delete;

    // Sets every action's enabled state from the window as it is now.
    void refresh();

private:
    void followSession();
    void followListedFolders();

    MenuCommandParts parts_;
    Hooks hooks_;
    std::map<MenuCommand, Glib::RefPtr<Gio::SimpleAction>> actions_;
    std::vector<std::string> titles_;
    std::vector<platform::ScopedConnection> connections_;
    // A folder's scan ending changes what Next Document and Find in Folder can reach.
    std::vector<platform::ScopedConnection> folderConnections_;
};

} // namespace tolm::app
