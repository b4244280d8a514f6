/*
 * Watches the active property of the application's windows and reports when the application as a
 * whole gains or loses activity. Window events only schedule a check, which looks at the windows
 * afresh.
 */
#include "Services/Gtk/ApplicationActivity.hpp"

#include <gtkmm/window.h>

namespace tolm::services {

ApplicationActivity::ApplicationActivity(Gtk::Application& application) : application_(application)
{
    for (Gtk::Window* window : application_.get_windows()) {
        watch(*window);
    }
    connections_.push_back(application_.signal_window_added().connect([this](Gtk::Window* window) {
        watch(*window);
        scheduleCheck();
    }));
    connections_.push_back(application_.signal_window_removed().connect([this](Gtk::Window*) { scheduleCheck(); }));
    // Run directly, so isActive() is right from the start; nobody can be connected yet to hear
    // this first result.
    check();
}

void ApplicationActivity::watch(Gtk::Window& window)
{
    connections_.push_back(window.property_is_active().signal_changed().connect([this] { scheduleCheck(); }));
}

void ApplicationActivity::scheduleCheck()
{
    // One waiting check serves any number of changes, because it reads the state when it runs.
    if (!pendingCheck_) {
        pendingCheck_ = scheduler_.post([this] { check(); }, platform::Scheduler::Priority::afterRedraw);
    }
}

void ApplicationActivity::check()
{
    bool active = false;
    for (const Gtk::Window* window : application_.get_windows()) {
        active = active || window->is_active();
    }
    if (active == active_) {
        return;
    }
    // Stored before the signals go out, so a handler that calls isActive() sees the new value.
    active_ = active;
    if (active) {
        didBecomeActive_.emit();
    }
    activeChanged_.emit(active);
}

} // namespace tolm::services
