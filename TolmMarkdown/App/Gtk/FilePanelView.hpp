#pragma once

#include "App/FilePanelLayout.hpp"
#include "App/Gtk/FilePanelColumn.hpp"
#include "Platform/ScopedConnection.hpp"

#include <gtkmm/box.h>
#include <gtkmm/gesturedrag.h>

#include <functional>
#include <vector>

namespace tolm::app {

// The file panel column at the window's leading edge with its divider: the
// column takes the layout's width now (nothing at 0), the divider stays
// against the reading area. The drag is measured on `dragArea` (the
// window's content), so the moving divider never moves the drag's origin.
class FilePanelView : public Gtk::Box {
public:
    FilePanelView(FilePanelLayout& layout, Gtk::Widget& dragArea, std::function<bool()> canCollapse);

    // Where the sidebar's content goes.
    FilePanelColumn& column() { return column_; }
    Gtk::Widget& divider() { return divider_; }

private:
    void widthChanged(double width);

    FilePanelLayout& layout_;
    std::function<bool()> canCollapse_;
    FilePanelColumn column_;
    Gtk::Box divider_;
    Gtk::Box line_;
    Glib::RefPtr<Gtk::GestureDrag> drag_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::app
