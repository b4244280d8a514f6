#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Workspace/FileTreeToggles.hpp"
#include "Workspace/Gtk/SidebarActions.hpp"
#include "Workspace/Gtk/SidebarHeader.hpp"
#include "Workspace/Gtk/SidebarParts.hpp"
#include "Workspace/Gtk/SidebarRowList.hpp"
#include "Workspace/Gtk/SidebarRowModel.hpp"
#include "Workspace/Gtk/SidebarRowWidget.hpp"
#include "Workspace/Gtk/SidebarSearchField.hpp"

#include <gtkmm/box.h>
#include <gtkmm/popovermenu.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {

// The window's file panel: a header (title, scanning line, filter field,
// single-file notice) over one list of the listed folders' trees, the
// filter's results, the single-file tree with the recent items, or the
// recent items alone. It only draws the session's state and calls its
// operations; expansion, selection and the filter live in the sidebar state.
//
// Use: place one in the window's file panel, made from the parts of the
// window's session, e.g.
// `Gtk::make_managed<workspace::SidebarView>(workspace::SidebarParts::of(session))`,
// and let it fill the panel. Nothing else needs wiring: "Go to File" works
// through the state's `focusSidebarFilter`, the reveal through its
// `sidebarRevealToken`.
//
// The list shows the flat sequence of visible rows: the children of a
// collapsed folder are never made into rows, and only rows on screen get a
// widget, taken from a pool the list keeps.
class SidebarView : public Gtk::Box {
public:
    explicit SidebarView(const SidebarParts& parts, FileTreeToggles& toggles = FileTreeToggles::shared());
    ~SidebarView() override;

    // Rebuilds now if a rebuild is pending (tests and benchmarks).
    void rebuildNow();
    SidebarRowList& list() { return list_; }
    SidebarSearchField& filterField() { return header_.filter(); }
    // The context menu last popped up (its model says what it offers).
    Gtk::PopoverMenu& contextMenu() { return contextMenu_; }

private:
    void popUp(const Glib::RefPtr<Gio::Menu>& menu, Gtk::Widget& widget, double x, double y);
    void openFirstResult();
    void rowClicked(const SidebarRow& row);
    void observe();
    void observeFolders();
    void scheduleRebuild();
    void rebuild();
    void holdScrollPosition();
    void fileChosen(const SidebarRow& row);
    void syncSelection();
    void selectionDidChange(const std::optional<std::string>& path);
    void reveal(int attemptsLeft);
    bool hasFilterableFiles() const;
    std::optional<std::string> placeBelow(const std::string& path, const std::string& folder) const;
    std::size_t holdToken() const;

    SidebarParts parts_;
    FileTreeToggles& toggles_;
    SidebarActions actions_;
    // Declared before the list, whose row widgets call them.
    SidebarRowWidget::Handlers handlers_;
    SidebarHeader header_;
    SidebarRowModel model_;
    Gtk::ScrolledWindow scroller_;
    SidebarRowList list_;
    Gtk::PopoverMenu contextMenu_;

    std::optional<std::size_t> appliedToken_;
    std::int64_t appliedRevealToken_ = 0;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask rebuildTask_;
    platform::ScheduledTask holdTask_;
    platform::ScheduledTask revealTask_;
    std::vector<platform::ScopedConnection> connections_;
    std::vector<platform::ScopedConnection> folderConnections_;
};

} // namespace tolm::workspace
