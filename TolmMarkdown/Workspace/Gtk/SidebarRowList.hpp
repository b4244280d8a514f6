#pragma once

#include "Platform/ScopedConnection.hpp"
#include "Workspace/Gtk/SidebarRowWidget.hpp"

#include <glibmm/extraclassinit.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/widget.h>

#include <optional>
#include <vector>

namespace tolm::workspace {

class SidebarRowModel;

// The sidebar's list: as tall as all its rows, but with a widget only for
// the rows in and near the scroller's visible part. It keeps a pool of row
// widgets and gives each the row that scrolls into its place, so once the
// pool holds enough for a page, a change of rows, however many, makes no
// widgets and only shows the rows on screen again. Place it in a scrolled window and give it that window's vertical
// adjustment.
class SidebarRowList : public Glib::ExtraClassInit, public Gtk::Widget {
public:
    SidebarRowList(SidebarRowModel& model, const SidebarRowWidget::Handlers& handlers);
    ~SidebarRowList() override;

    void setAdjustment(const Glib::RefPtr<Gtk::Adjustment>& adjustment);
    // The model's rows changed.
    void rowsChanged();
    void setSelected(std::optional<unsigned> position);
    std::optional<unsigned> selected() const { return selected_; }
    // Where a row lies in the list (top, height), once the list has a width.
    std::optional<std::pair<int, int>> span(unsigned position) const;
    // The height of all rows at the list's width.
    int height() const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    // GTK's focus handler of this widget class (gtkmm 4.8 wraps none).
    static gboolean focusHandler(GtkWidget* widget, GtkDirectionType direction);
    bool focus(Gtk::DirectionType direction);
    // The top of each row at `width`, and the list's height after the last.
    const std::vector<int>& offsetsAt(int width) const;
    SidebarRowWidget& widgetFor(unsigned position);
    bool moveFocus(int step);

    SidebarRowModel& model_;
    const SidebarRowWidget::Handlers& handlers_;
    Glib::RefPtr<Gtk::Adjustment> adjustment_;
    platform::ScopedConnection scrolled_;
    std::vector<SidebarRowWidget*> pool_;
    // The row each widget of the pool shows.
    std::vector<unsigned> positions_;
    std::optional<unsigned> selected_;
    // Focus asked for a row that had no widget yet.
    std::optional<unsigned> pendingFocus_;
    mutable std::vector<int> offsets_;
    mutable int offsetsWidth_ = -1;
};

} // namespace tolm::workspace
