#pragma once

#include "Services/RecentItem.hpp"
#include "Workspace/Gtk/SidebarParts.hpp"
#include "Workspace/SidebarRow.hpp"

#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>

#include <filesystem>
#include <string>

namespace tolm::workspace {

// The sidebar's context menus and the "sidebar" actions their entries run
// (open, reveal, copy the path, remove a folder, the recent items' entries).
// Every entry carries its path as the action's target, so a menu stays
// right even when the rows change while it is open.
class SidebarActions {
public:
    explicit SidebarActions(const SidebarParts& parts);

    const Glib::RefPtr<Gio::SimpleActionGroup>& group() const { return group_; }
    // Nothing for rows without a menu.
    Glib::RefPtr<Gio::Menu> menuFor(const SidebarRow& row) const;
    // The title's menu: the folder's with one folder listed, the document's
    // in single-file mode, else nothing.
    Glib::RefPtr<Gio::Menu> headerMenu() const;

private:
    static Glib::RefPtr<Gio::Menu> folderMenu(const std::filesystem::path& url);
    static Glib::RefPtr<Gio::Menu> fileMenu(const std::string& path, bool withOpen);
    Glib::RefPtr<Gio::Menu> recentMenu(const std::string& path) const;
    const services::RecentItem* recentItem(const std::string& path) const;

    SidebarParts parts_;
    Glib::RefPtr<Gio::SimpleActionGroup> group_;
};

} // namespace tolm::workspace
