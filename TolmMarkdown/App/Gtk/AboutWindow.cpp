#include "App/Gtk/AboutWindow.hpp"

#include "App/Gtk/AboutView.hpp"

namespace tolm::app {

AboutWindow::AboutWindow(const services::PreferenceStore& preferences, const services::AppearanceMonitor& monitor)
{
    set_name("about-compact");
    set_title("About Tolm Markdown");
    set_resizable(false);
    auto* view = Gtk::make_managed<AboutView>();
    set_child(*view);
    appearance_ = std::make_unique<services::WindowAppearance>(preferences, monitor, *view);
}

} // namespace tolm::app
