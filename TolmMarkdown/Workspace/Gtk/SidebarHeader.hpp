#pragma once

#include "Session/ShownDocument.hpp"
#include "Workspace/FolderActivity.hpp"
#include "Workspace/Gtk/SidebarSearchField.hpp"

#include <gtkmm/box.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace tolm::session {
class FolderListing;
}

namespace tolm::workspace {

// The sidebar's fixed header: icon and title (the title line carries the
// header menu), the "Scanning folder" line, the filter field and the
// single-file notice.
class SidebarHeader : public Gtk::Box {
public:
    explicit SidebarHeader(std::function<void(const std::string&)> onFilterEdit);

    void update(const session::FolderListing& listing, const session::ShownDocument& shown, FolderActivity activity,
                const std::string& query, bool hasFilterableFiles);
    SidebarSearchField& filter() { return filter_; }
    Gtk::Widget& titleLine() { return titleLine_; }

private:
    Gtk::Box titleLine_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Image icon_;
    Gtk::Label title_;
    Gtk::Box scanning_{Gtk::Orientation::HORIZONTAL, 6};
    SidebarSearchField filter_;
    Gtk::Label notice_;
};

} // namespace tolm::workspace
