#include "App/Gtk/FilePanelView.hpp"

#include <cmath>

namespace tolm::app {

FilePanelView::FilePanelView(FilePanelLayout& layout, Gtk::Widget& dragArea, std::function<bool()> canCollapse)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL), layout_(layout), canCollapse_(std::move(canCollapse))
{
    set_name("file-panel");
    column_.set_name("file-panel-column");
    column_.add_css_class("file-panel");
    append(column_);

    divider_.set_name("file-panel-divider");
    divider_.set_size_request(8, -1);
    gtk_widget_set_cursor_from_name(GTK_WIDGET(divider_.gobj()), "ew-resize");
    gtk_accessible_update_property(GTK_ACCESSIBLE(divider_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Sidebar width", -1);
    line_.add_css_class("file-panel-divider-line");
    line_.set_size_request(1, -1);
    // The 1 px line in the middle of the 8 px strip.
    line_.set_margin_start(4);
    line_.set_margin_end(3);
    divider_.set_hexpand(false);
    divider_.append(line_);
    append(divider_);

    // Only a drag that starts on the divider counts; its offsets are the window content's.
    drag_ = Gtk::GestureDrag::create();
    drag_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    drag_->signal_drag_begin().connect([this, &dragArea](double x, double y) {
        double dividerX = 0;
        double dividerY = 0;
        if (!get_visible() || !dragArea.translate_coordinates(divider_, x, y, dividerX, dividerY) ||
            !divider_.contains(dividerX, dividerY)) {
            drag_->set_state(Gtk::EventSequenceState::DENIED);
            return;
        }
        drag_->set_state(Gtk::EventSequenceState::CLAIMED);
    });
    drag_->signal_drag_update().connect([this](double offsetX, double) {
        // At least one point of movement, as a drag must be.
        if (std::abs(offsetX) >= 1) {
            layout_.dragChanged(canCollapse_(), offsetX);
        }
    });
    drag_->signal_drag_end().connect([this](double, double) { layout_.dragEnded(); });
    dragArea.add_controller(drag_);

    connections_.push_back(layout_.width().signalChanged().connect([this](double width) { widthChanged(width); }));
    widthChanged(layout_.width().get());
}

void FilePanelView::widthChanged(double width)
{
    column_.setWidths(width, layout_.preferred());
    // Below one point the panel is out of sight and out of the accessibility tree.
    column_.set_visible(width >= 1);
}

} // namespace tolm::app
