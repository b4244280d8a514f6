#pragma once

#include "Services/RecentItem.hpp"
#include "Workspace/FileNode.hpp"
#include "Workspace/FileTreeToggles.hpp"
#include "Workspace/Gtk/SidebarSearchField.hpp"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/popovermenu.h>
#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/scrolledwindow.h>
#include <sigc++/connection.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::workspace {

// The window's file panel: a header (title, scanning line, filter field,
// single-file notice) over one list of the listed folders' trees, the
// filter's results, the single-file tree with the recent items, or the
// recent items alone. It only draws the session's state and calls its
// operations; expansion, selection and the filter live in the session.
//
// Use: place one in the window's file panel, made from the window's
// session, e.g. `Gtk::make_managed<workspace::SidebarView>(session)`, and let
// it fill the panel. Nothing else needs wiring: "Go to File" works through
// the session's `focusSidebarFilter`, the reveal through its
// `sidebarRevealToken`.
//
// The list is a list box of the visible rows only: the children of a
// collapsed folder are never made into rows. Rows are keyed by path.
class SidebarView : public Gtk::Box {
public:
    explicit SidebarView(session::WorkspaceSession& session,
                         FileTreeToggles& toggles = FileTreeToggles::shared());
    ~SidebarView() override;

    // Rebuilds now if a rebuild is pending (tests and benchmarks).
    void rebuildNow();
    Gtk::ListBox& list() { return list_; }
    SidebarSearchField& filterField() { return filter_; }
    // The context menu last popped up (its model says what it offers).
    Gtk::PopoverMenu& contextMenu() { return contextMenu_; }

private:
    using Path = std::filesystem::path;

    using MenuBuilder = std::function<Glib::RefPtr<Gio::Menu>()>;

    void addActions();
    void attachMenu(Gtk::Widget& widget, MenuBuilder build);
    Glib::RefPtr<Gio::Menu> headerMenu() const;
    static Glib::RefPtr<Gio::Menu> folderMenu(const Path& url);
    static Glib::RefPtr<Gio::Menu> fileMenu(const std::string& path, bool withOpen);
    Glib::RefPtr<Gio::Menu> recentMenu(const services::RecentItem& item) const;
    const services::RecentItem* recentItem(const std::string& path) const;
    void observe();
    void observeFolders();
    void scheduleRebuild();
    void rebuild();
    void updateHeader();
    void clearRows();
    void buildFolderContent();
    void buildSingleFileContent();
    void buildStartContent();
    void addTree(const std::vector<FileNode>& nodes, int depth);
    void addFilterResults(const FileNode& root, const Path& base);
    void addFolderRow(const FileNode& node, int depth);
    void addFileRow(const std::string& name, const std::string& path, const std::optional<std::string>& subtitle,
                    int depth);
    void addSectionHeader(const Path& url, const std::string& id);
    void addRecentRow(const services::RecentItem& item, const std::vector<services::RecentItem>& all);
    Gtk::Label& addMessage(const std::string& text, const std::string& name = {});
    void appendRow(Gtk::ListBoxRow& row);

    void rowSelected(Gtk::ListBoxRow* row);
    void syncSelection();
    void selectionDidChange(const std::optional<std::string>& path);
    void reveal(int attemptsLeft);
    void holdScrollPosition();
    bool hasFilterableFiles() const;
    bool isFilterEmpty() const;
    std::vector<Path> folderURLs() const;
    std::size_t holdToken() const;

    session::WorkspaceSession& session_;
    FileTreeToggles& toggles_;
    Gtk::Box header_{Gtk::Orientation::VERTICAL};
    Gtk::Image titleIcon_;
    Gtk::Label title_;
    Gtk::Box scanning_{Gtk::Orientation::HORIZONTAL, 6};
    SidebarSearchField filter_;
    Gtk::Label notice_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    Gtk::PopoverMenu contextMenu_;

    std::map<std::string, Gtk::ListBoxRow*> rowsByPath_;
    std::map<Gtk::ListBoxRow*, std::string> filePaths_;
    std::map<Gtk::ListBoxRow*, services::RecentItem> recentRows_;
    bool syncingSelection_ = false;
    std::optional<std::size_t> appliedToken_;
    std::int64_t appliedRevealToken_ = 0;
    std::vector<sigc::connection> connections_;
    std::vector<sigc::connection> folderConnections_;
    sigc::connection rebuildIdle_;
    sigc::connection holdIdle_;
    sigc::connection revealIdle_;
};

} // namespace tolm::workspace
