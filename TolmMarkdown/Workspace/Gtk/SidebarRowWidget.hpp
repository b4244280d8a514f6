#pragma once

#include "Workspace/SidebarRow.hpp"

#include <glibmm/extraclassinit.h>
#include <gtkmm/widget.h>
#include <pangomm/context.h>
#include <pangomm/layout.h>

#include <functional>
#include <optional>

namespace tolm::workspace {

// The widget of one sidebar row on screen. The list keeps a few dozen of
// these and gives each whichever row scrolls into its place, so it is one
// widget that draws its icons and texts itself, and its height follows from
// the row and the font alone (heightOf), without laying out a text.
// Folders, folder headers and recent items act on a click, as flat buttons
// do; a click on a file chooses it.
class SidebarRowWidget : public Glib::ExtraClassInit, public Gtk::Widget {
public:
    struct Handlers {
        std::function<void(const SidebarRow&)> clicked;
        // Left/Right (and -/+) on a focused folder: collapse or expand.
        std::function<void(const SidebarRow&, bool expand)> disclosure;
        std::function<void(const SidebarRow&, Gtk::Widget&, double x, double y)> contextMenu;
    };

    explicit SidebarRowWidget(const Handlers& handlers);
    ~SidebarRowWidget() override;

    // Whether `row` (as the model holds it, without its texts) is shown.
    bool shows(const SidebarRow& row) const { return shown_ && row == lean_; }
    // Shows `row`, given with its texts (`described`).
    void show(const SidebarRow& row, SidebarRow described);
    void setSelected(bool selected);
    // Shows nothing until given a row again (the list no longer needs it).
    void clear();
    // The row shown, with its texts.
    const SidebarRow& row() const { return row_; }

    // The heights of rows in a list drawn with `context`'s font: one line,
    // two lines (a subtitle), and a message, which wraps at the list's `width`.
    struct Heights {
        int oneLine = 0;
        int twoLines = 0;
    };
    static Heights heights(const Glib::RefPtr<Pango::Context>& context);
    static int messageHeight(const SidebarRow& message, int width, const Glib::RefPtr<Pango::Context>& context);

protected:
    void size_allocate_vfunc(int width, int height, int baseline) override;
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    void addControllers();
    bool keyPressed(unsigned key);
    // Only what differs from `previous` (nothing: all).
    void showAccessibility(const std::optional<SidebarRow>& previous);

    const Handlers& handlers_;
    SidebarRow lean_;
    SidebarRow row_;
    bool shown_ = false;
    bool selected_ = false;
    bool hovered_ = false;
    Glib::RefPtr<Pango::Layout> title_;
    Glib::RefPtr<Pango::Layout> subtitle_;
};

} // namespace tolm::workspace
