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
    if (window_.get_realized()) {
        watchSurface();
    }
}

WindowVisibility::~WindowVisibility()
{
    for (auto& connection : connections_) {
        connection.disconnect();
    }
    unwatchSurface();
}

bool WindowVisibility::isVisible() const
{
    if (!window_.get_mapped() || !applicationIsActive_()) {
        return false;
    }
    return surface_ == nullptr || (gdk_toplevel_get_state(GDK_TOPLEVEL(surface_)) & GDK_TOPLEVEL_STATE_MINIMIZED) == 0;
}

void WindowVisibility::watchSurface()
{
    unwatchSurface();
    auto surface = window_.get_surface();
    if (!surface || !GDK_IS_TOPLEVEL(surface->gobj())) {
        return;
    }
    surface_ = GDK_SURFACE(g_object_ref(surface->gobj()));
    stateHandler_ = g_signal_connect_swapped(surface_, "notify::state", G_CALLBACK(+[](WindowVisibility* self) {
                                                 self->reportNow();
                                             }),
                                             this);
}

void WindowVisibility::unwatchSurface()
{
    if (surface_ == nullptr) {
        return;
    }
    g_signal_handler_disconnect(surface_, stateHandler_);
    stateHandler_ = 0;
    g_clear_object(&surface_);
}

void WindowVisibility::reportNow()
{
    report_(isVisible());
}

} // namespace tolm::app
