#pragma once

#include "Workspace/SidebarRow.hpp"

#include <gtkmm/singleselection.h>
#include <gtkmm/stringlist.h>

#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {

// The sidebar list's model: the visible rows as values, and a list model of
// the same length that the list view draws from. An update tells the list
// only about the span that changed, so the row widgets of every other row
// stay as they are, and only rows on screen ever get a widget.
class SidebarRowModel {
public:
    SidebarRowModel();

    void update(std::vector<SidebarRow> rows);

    const std::vector<SidebarRow>& rows() const { return rows_; }
    const SidebarRow* at(unsigned position) const;
    // The first file row showing `path`.
    std::optional<unsigned> positionOfFile(const std::string& path) const;
    const Glib::RefPtr<Gtk::SingleSelection>& selection() const { return selection_; }

private:
    std::vector<SidebarRow> rows_;
    // One empty entry per row: the rows themselves live in rows_, found by
    // position when a widget is bound.
    Glib::RefPtr<Gtk::StringList> items_;
    Glib::RefPtr<Gtk::SingleSelection> selection_;
};

} // namespace tolm::workspace
