#include "Workspace/Gtk/SidebarSearchField.hpp"

#include <gtkmm/gestureclick.h>

namespace tolm::workspace {

SidebarSearchField::SidebarSearchField(std::function<void(const std::string&)> onEdit) : onEdit_(std::move(onEdit))
{
    set_name("sidebar-filter");
    g_object_set(gobj(), "placeholder-text", "Search files", nullptr);
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Search files", -1);
    // In GTK 4 a widget that cannot focus keeps its whole subtree, the inner
    // text too, out of focus and out of the Tab chain.
    set_can_focus(false);
    auto click = Gtk::GestureClick::create();
    click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    click->signal_pressed().connect([this](int, double, double) {
        if (!get_can_focus()) {
            set_can_focus(true);
            grab_focus();
        }
    });
    add_controller(click);
    signal_changed().connect([this] {
        if (!applying_) {
            onEdit_(get_text());
        }
    });
}

void SidebarSearchField::showText(const std::string& text)
{
    if (get_text().raw() == text) {
        return;
    }
    applying_ = true;
    set_text(text);
    applying_ = false;
}

void SidebarSearchField::requestFocus()
{
    set_can_focus(true);
    focusTask_ = scheduler_.post([this] { grab_focus(); }, platform::Scheduler::Priority::afterRedraw);
}

} // namespace tolm::workspace
