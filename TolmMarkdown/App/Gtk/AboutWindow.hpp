#pragma once

#include "Services/Gtk/WindowAppearance.hpp"

#include <gtkmm/window.h>

#include <memory>

namespace tolm::app {

// The one About window ("about-compact"), sized to its content and in the
// appearance the user chose.
class AboutWindow : public Gtk::Window {
public:
    AboutWindow(const services::PreferenceStore& preferences, const services::AppearanceMonitor& monitor);

private:
    std::unique_ptr<services::WindowAppearance> appearance_;
};

} // namespace tolm::app
