#pragma once

#include "Services/RecentItem.hpp"
#include "Session/ShownDocument.hpp"
#include "Workspace/SidebarRow.hpp"

#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>

#include <filesystem>
#include <string>

namespace tolm::services {
class RecentStore;
}
namespace tolm::session {
class DocumentOpener;
class FolderListing;
class FolderServices;
class RecentItems;
} // namespace tolm::session

namespace tolm::workspace {

// The sidebar's context menus and the "sidebar" actions their entries run
// (open, reveal, copy the path, remove a folder, the recent items' entries).
// Every entry carries its path as the action's target, so a menu stays
// right even when the rows change while it is open.
class SidebarActions {
public:
    // Each outlives the actions.
    SidebarActions(const session::FolderListing& listing, const session::ShownDocument& document,
                   session::FolderServices& folderServices, session::DocumentOpener& opener,
                   session::RecentItems& recentItems, const services::RecentStore& recents);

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

    const session::FolderListing& listing_;
    const session::ShownDocument& document_;
    session::FolderServices& folderServices_;
    session::DocumentOpener& opener_;
    session::RecentItems& recentItems_;
    const services::RecentStore& recents_;
    Glib::RefPtr<Gio::SimpleActionGroup> group_;
};

} // namespace tolm::workspace
