#pragma once

#include "Workspace/SidebarRow.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>

typedef struct _GtkListItem GtkListItem;

namespace tolm::workspace {

// The widget of one sidebar row on screen. The list reuses it for whichever
// row scrolls into view, so it keeps one layout for every kind of row and
// only changes texts, icons, styles and accessible values when given a row.
// Folders, folder headers and recent items are flat buttons (a click acts
// at once); files and messages are plain content, selected by the list.
class SidebarRowWidget : public Gtk::Box {
public:
    struct Handlers {
        std::function<void(const SidebarRow&)> clicked;
        // Left/Right (and -/+) on a focused folder: collapse or expand.
        std::function<void(const SidebarRow&, bool expand)> disclosure;
        std::function<void(const SidebarRow&, Gtk::Widget&, double x, double y)> contextMenu;
    };

    SidebarRowWidget(GtkListItem* item, const Handlers& handlers);

    // Whether `row` (as the model holds it, without its texts) is shown.
    bool shows(const SidebarRow& row) const { return shown_ && row == lean_; }
    // Shows `row`, given with its texts (`described`).
    void show(const SidebarRow& row, SidebarRow described);
    // The row shown, with its texts.
    const SidebarRow& row() const { return row_; }
    // The row's place in the list now (rows before it may have come or gone).
    unsigned position() const;

private:
    static bool isButton(SidebarRow::Kind kind);
    void placeContent(bool inButton);
    void showStyles(const SidebarRow& row);
    void showAccessibility(const SidebarRow& row);

    GtkListItem* item_;
    const Handlers& handlers_;
    SidebarRow lean_;
    SidebarRow row_;
    bool shown_ = false;
    Gtk::Button button_;
    Gtk::Box content_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Image arrow_;
    Gtk::Image icon_;
    Gtk::Box texts_{Gtk::Orientation::VERTICAL, 1};
    Gtk::Label title_;
    Gtk::Label subtitle_;
};

} // namespace tolm::workspace
