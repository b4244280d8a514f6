#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"

#include <gtkmm/application.h>
#include <sigc++/signal.h>

#include <vector>

namespace tolm::services {

// Whether one of the application's windows is the active window, and the
// moment the application comes to the front: no window of it active, then
// one. Focus moving between two of its windows passes through no window
// being active; the changes of one main-loop turn are looked at together, so
// that move does not count.
class ApplicationActivity {
public:
    explicit ApplicationActivity(Gtk::Application& application);

    ApplicationActivity(const ApplicationActivity&) = delete;
    ApplicationActivity& operator=(const ApplicationActivity&) = delete;

    bool isActive() const { return active_; }
    sigc::signal<void()>& signalDidBecomeActive() { return didBecomeActive_; }
    // Every change of isActive(), with its new value.
    sigc::signal<void(bool)>& signalActiveChanged() { return activeChanged_; }

private:
    void watch(Gtk::Window& window);
    void scheduleCheck();
    void check();

    Gtk::Application& application_;
    bool active_ = false;
    sigc::signal<void()> didBecomeActive_;
    sigc::signal<void(bool)> activeChanged_;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask pendingCheck_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::services
