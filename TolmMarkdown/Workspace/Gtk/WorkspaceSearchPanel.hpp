#pragma once

#include "Platform/ScopedConnection.hpp"
#include "Session/WorkspaceHit.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include <vector>

namespace tolm::session {
class FolderSearch;
}

namespace tolm::workspace {

// Find in Folder: a modal window over the document window that shows the
// session's folder search (query, hits, progress) and drives it. It holds no
// search state: closing and reopening shows the search's query and hits.
//
// Use: make one per document window, `WorkspaceSearchPanel
// panel(session.folderSearch(), window)`, and keep it as long as the window.
// It shows itself while the search's `showWorkspaceSearch` is true and hides
// when it turns false; the Find in Folder command only sets that flag.
class WorkspaceSearchPanel : public Gtk::Window {
public:
    WorkspaceSearchPanel(session::FolderSearch& search, Gtk::Window& parent);
    ~WorkspaceSearchPanel() override;

    Gtk::Entry& queryField() { return query_; }

private:
    void appear();
    void update();
    void showHits();
    void openFirstHit();
    void clear();
    Gtk::Button& makeResultRow(const session::WorkspaceHit& hit);

    session::FolderSearch& search_;
    Gtk::Entry query_;
    Gtk::Button clearButton_;
    Gtk::Stack results_;
    Gtk::Image emptyIcon_;
    Gtk::Label emptyTitle_;
    Gtk::Label emptyMessage_;
    Gtk::ScrolledWindow hitScroller_;
    Gtk::Box hitList_{Gtk::Orientation::VERTICAL};
    Gtk::Label status_;
    std::vector<session::WorkspaceHit> shownHits_;
    bool applying_ = false;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::workspace
