#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Platform/ScopedSignalHandler.hpp"

#include <gtkmm/window.h>
#include <sigc++/signal.h>

#include <functional>
#include <vector>

namespace tolm::app {

// Whether a window is really in front of the user, reported whenever it may
// have changed: on map and unmap, minimising and restoring, and the
// application coming to the front or leaving it. GTK 4.8 tells nothing of
// windows covered by others, so a covered window still counts as visible.
class WindowVisibility {
public:
    WindowVisibility(Gtk::Window& window, std::function<bool()> applicationIsActive,
                     sigc::signal<void(bool)>* applicationActiveChanged, std::function<void(bool)> report);

    WindowVisibility(const WindowVisibility&) = delete;
    WindowVisibility& operator=(const WindowVisibility&) = delete;

    // Mapped, not minimised, and a window of the application is active.
    bool isVisible() const;

private:
    void watchSurface();
    void unwatchSurface();
    void reportNow();

    Gtk::Window& window_;
    std::function<bool()> applicationIsActive_;
    std::function<void(bool)> report_;
    platform::GObjectPtr<GdkSurface> surface_;
    platform::ScopedSignalHandler stateHandler_;
    std::vector<platform::ScopedConnection> connections_;
};

} // namespace tolm::app
