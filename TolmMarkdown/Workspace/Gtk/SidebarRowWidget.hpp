#pragma once

#include "Workspace/SidebarRow.hpp"

#include <glibmm/extraclassinit.h>
#include <gtkmm/iconpaintable.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <functional>
#include <memory>
#include <optional>

typedef struct _GtkListItem GtkListItem;

namespace tolm::workspace {

// The widget of one sidebar row on screen. The list reuses it for whichever
// row scrolls into view and may keep a few hundred of them, so it is one
// widget that draws its icons and texts itself: its height follows from the
// kind of row and the font alone, and showing a new row only changes texts.
// Messages, which wrap, are the exception: they show a label.
// Folders, folder headers and recent items act on a click (like a flat
// button); files are selected by the list.
class SidebarRowWidget : public Glib::ExtraClassInit, public Gtk::Widget {
public:
    struct Handlers {
        std::function<void(const SidebarRow&)> clicked;
        // Left/Right (and -/+) on a focused folder: collapse or expand.
        std::function<void(const SidebarRow&, bool expand)> disclosure;
        std::function<void(const SidebarRow&, Gtk::Widget&, double x, double y)> contextMenu;
    };

    SidebarRowWidget(GtkListItem* item, const Handlers& handlers);
    ~SidebarRowWidget() override;

    // Whether `row` (as the model holds it, without its texts) is shown.
    bool shows(const SidebarRow& row) const { return shown_ && row == lean_; }
    // Shows `row`, given with its texts (`described`).
    void show(const SidebarRow& row, SidebarRow described);
    // The row shown, with its texts.
    const SidebarRow& row() const { return row_; }
    // The row's place in the list now (rows before it may have come or gone).
    unsigned position() const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    static bool actsOnClick(SidebarRow::Kind kind);
    void addControllers();
    bool keyPressed(unsigned key);
    void showMessage(bool message);
    // Only what differs from `previous` (nothing: all).
    void showAccessibility(const std::optional<SidebarRow>& previous);
    // Where the row's icons and texts start.
    int contentStart() const;
    int textStart() const;
    Glib::RefPtr<Gtk::IconPaintable> icon(const char* name);

    GtkListItem* item_;
    const Handlers& handlers_;
    SidebarRow lean_;
    SidebarRow row_;
    bool shown_ = false;
    Glib::RefPtr<Pango::Layout> title_;
    Glib::RefPtr<Pango::Layout> subtitle_;
    // Made the first time this widget shows a message.
    std::unique_ptr<Gtk::Label> message_;
};

} // namespace tolm::workspace
