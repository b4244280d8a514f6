#pragma once

#include "App/FocusedWindow.hpp"
#include "App/MenuCommand.hpp"

#include <giomm/menu.h>
#include <gtkmm/application.h>

#include <functional>
#include <vector>

namespace tolm::app {

// The menus (shown by each main window's primary menu button), the
// application's own actions and every accelerator. It keeps no window state: titles, the recent items and the
// commands act on whatever focused window `focused` reports when asked.
// The window commands are each main window's own "win." actions.
class TolmMarkdownCommands {
public:
    // The commands only the application can run.
    struct ApplicationHandlers {
        std::function<void()> about;
        std::function<void()> settings;
        std::function<void()> newWindow;
        std::function<void()> quit;
        std::function<void()> keyboardShortcuts;
    };

    TolmMarkdownCommands(Gtk::Application& application, std::function<FocusedWindow()> focused,
                         ApplicationHandlers handlers);
    ~TolmMarkdownCommands();

    TolmMarkdownCommands(const TolmMarkdownCommands&) = delete;
    TolmMarkdownCommands& operator=(const TolmMarkdownCommands&) = delete;

    // Rebuilds the titles that follow the focused window and the recent items.
    void refresh();

    // One submenu per menu: "Tolm Markdown", "File", "Edit", "View", "Format", "Go", "Help".
    const Glib::RefPtr<Gio::Menu>& menu() const { return menu_; }
    const Glib::RefPtr<Gio::Menu>& recentMenu() const { return recent_; }

private:
    void addApplicationActions();
    void fillRecentMenu(const FocusedWindow& focused);
    void fillViewToggles(const FocusedWindow& focused);
    void fillViewModes(const FocusedWindow& focused);
    void openRecent(int index);
    void clearRecent();

    Gtk::Application& application_;
    std::function<FocusedWindow()> focused_;
    ApplicationHandlers handlers_;
    Glib::RefPtr<Gio::Menu> menu_ = Gio::Menu::create();
    Glib::RefPtr<Gio::Menu> recent_ = Gio::Menu::create();
    Glib::RefPtr<Gio::Menu> viewToggles_ = Gio::Menu::create();
    Glib::RefPtr<Gio::Menu> viewModes_ = Gio::Menu::create();
};

} // namespace tolm::app
