#pragma once

#include "App/BreadcrumbFileActions.hpp"
#include "App/WindowToolbarParts.hpp"
#include "App/WindowToolbarState.hpp"
#include "Platform/ScopedConnection.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <vector>

namespace tolm::services {
class PreferenceStore;
}

namespace tolm::app {

class BreadcrumbBar;
class ReadEditControl;

// A main window's title bar: sidebar toggle, Back and Forward; the path
// bar; Find, Read/Edit, reading appearance, Contents and the primary menu
// (the application's menus, F10). Every item follows
// the parts of the window's session it shows and calls one of their
// operations. The widgets belong to the window; this object holds the ties to
// those parts and must go before they do.
class WindowToolbar {
public:
    WindowToolbar(const WindowToolbarParts& parts, session::WindowCommands& commands,
                  session::WindowDisplay& display, services::PreferenceStore& preferences,
                  const Glib::RefPtr<Gio::MenuModel>& menu);

    WindowToolbar(const WindowToolbar&) = delete;
    WindowToolbar& operator=(const WindowToolbar&) = delete;

    // The header bar to give the window as its title bar.
    Gtk::Widget& headerBar() { return *headerBar_; }
    BreadcrumbBar& breadcrumb() { return *breadcrumb_; }

private:
    void build(services::PreferenceStore& preferences, const Glib::RefPtr<Gio::MenuModel>& menu);
    Gtk::Button* stateButton(const char* name, const char* icon, std::function<void()> action);
    void followSession();
    void refresh();

    WindowToolbarParts parts_;
    session::WindowCommands& commands_;
    BreadcrumbFileActions fileActions_;
    Gtk::Widget* headerBar_ = nullptr;
    Gtk::Button* sidebarToggle_ = nullptr;
    Gtk::Button* back_ = nullptr;
    Gtk::Button* forward_ = nullptr;
    BreadcrumbBar* breadcrumb_ = nullptr;
    Gtk::Button* find_ = nullptr;
    ReadEditControl* readEdit_ = nullptr;
    Gtk::MenuButton* appearance_ = nullptr;
    Gtk::Button* contents_ = nullptr;
    Gtk::MenuButton* primaryMenu_ = nullptr;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::app
