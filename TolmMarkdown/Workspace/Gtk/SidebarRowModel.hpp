#pragma once

#include "Workspace/SidebarRow.hpp"

#include <giomm/liststore.h>
#include <gtkmm/singleselection.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::rendering {
class FolderContainment;
}

namespace tolm::workspace {

// The sidebar list's model: the visible rows as values, and a list model of
// the same length that the list view draws from. An update tells the list
// only about the span that changed, and keeps that span's list items where
// both row lists have one, so the list keeps their row widgets and only
// shows them their new rows. Only rows on screen ever get a widget.
class SidebarRowModel {
public:
    SidebarRowModel();
    ~SidebarRowModel();

    void update(std::vector<SidebarRow> rows);

    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* at(unsigned position) const;
    // The row at `position` with its texts, as its widget shows it.
    std::optional<SidebarRow> describedAt(unsigned position);
    // The first file row showing `path`.
    std::optional<unsigned> positionOfFile(const std::string& path) const;
    const Glib::RefPtr<Gtk::SingleSelection>& selection() const { return selection_; }

private:
    std::optional<std::string> relativePath(const std::string& path, const std::string& folder);

    std::vector<SidebarRow> rows_;
    // One placeholder object per row: the rows themselves live in rows_,
    // found by position when a widget is bound.
    Glib::RefPtr<Gio::ListStoreBase> items_;
    Glib::RefPtr<Gtk::SingleSelection> selection_;
    // The listed folders the shown results lie in, resolved once per update.
    std::map<std::string, std::unique_ptr<rendering::FolderContainment>> containments_;
};

} // namespace tolm::workspace
