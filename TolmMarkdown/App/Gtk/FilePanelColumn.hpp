#pragma once

#include <gtkmm/widget.h>

namespace tolm::app {

// The clipped column that holds the sidebar: it takes the width the panel
// has now, while its child keeps its layout at the panel's preferred width
// and slides out behind the leading edge as the column narrows.
class FilePanelColumn : public Gtk::Widget {
public:
    FilePanelColumn();
    ~FilePanelColumn() override;

    void setChild(Gtk::Widget& child);
    // `shown` is the column's width now, `preferred` the child's.
    void setWidths(double shown, double preferred);

private:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

    Gtk::Widget* child_ = nullptr;
    int shown_ = 0;
    int preferred_ = 0;
};

} // namespace tolm::app
