/*
 * Tells an owner whether its window is mapped, not minimised and part of the active application.
 * Signals from the window, its surface and the application all end in reportNow, which works the
 * answer out afresh through isVisible and hands it to the callback, even when it has not changed.
 * The surface exists only while the window is realized, so the watch on its state starts on
 * realize and ends on unrealize.
 */
#include "App/Gtk/WindowVisibility.hpp"

#include <gdkmm/surface.h>

namespace tolm::app {

WindowVisibility::WindowVisibility(Gtk::Window& window, std::function<bool()> applicationIsActive,
                                   sigc::signal<void(bool)>* applicationActiveChanged,
                                   std::function<void(bool)> report)
    : window_(window), applicationIsActive_(std::move(applicationIsActive)), report_(std::move(report))
{
    connections_.push_back(window_.signal_realize().connect([this] { watchSurface(); }));
    connections_.push_back(window_.signal_unrealize().connect([this] { unwatchSurface(); }));
    connections_.push_back(window_.signal_map().connect([this] { reportNow(); }));
    connections_.push_back(window_.signal_unmap().connect([this] { reportNow(); }));
    if (applicationActiveChanged != nullptr) {
        connections_.push_back(applicationActiveChanged->connect([this](bool) { reportNow(); }));
    }
    // A window realized earlier has already sent its signal, so the watch starts here; nothing is
    // reported until something changes.
    if (window_.get_realized()) {
        watchSurface();
    }
}

bool WindowVisibility::isVisible() const
{
    if (!window_.get_mapped() || !applicationIsActive_()) {
        return false;
    }
    // With no toplevel surface to ask, a mapped window counts as not minimised.
    return !surface_ || (gdk_toplevel_get_state(GDK_TOPLEVEL(surface_.get())) & GDK_TOPLEVEL_STATE_MINIMIZED) == 0;
}

void WindowVisibility::watchSurface()
{
    unwatchSurface();
    auto surface = window_.get_surface();
    if (!surface || !GDK_IS_TOPLEVEL(surface->gobj())) {
        return;
    }
    surface_ = platform::GObjectPtr<GdkSurface>::retained(surface->gobj());
    stateHandler_ = platform::ScopedSignalHandler::connect(
        surface_.get(), "notify::state", G_CALLBACK(+[](WindowVisibility* self) { self->reportNow(); }), this,
        G_CONNECT_SWAPPED);
}

void WindowVisibility::unwatchSurface()
{
    // The handler goes first, while the surface it is connected to is still held.
    stateHandler_.disconnect();
    surface_.reset();
}

void WindowVisibility::reportNow()
{
    report_(isVisible());
}

} // namespace tolm::app
