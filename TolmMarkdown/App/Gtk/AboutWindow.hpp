#pragma once

#include "Platform/BundleInfo.hpp"
#include "Services/Gtk/WindowAppearance.hpp"

#include <gtkmm/window.h>

#include <memory>

namespace tolm::app {

// The one About window ("about-compact"): libadwaita's About window with the
// program's name, icon, version line, tagline and privacy sentence, in the
// appearance the user chose. It hides on close and comes back as it was.
class AboutWindow {
public:
    AboutWindow(const services::PreferenceStore& preferences, const services::AppearanceMonitor& monitor,
                const platform::BundleInfo& bundle = platform::BundleInfo::main());
    ~AboutWindow();

    AboutWindow(const AboutWindow&) = delete;
    AboutWindow& operator=(const AboutWindow&) = delete;

    Gtk::Window& window() { return *window_; }
    // Shows the window above `parent`, the window it was asked from.
    void present(Gtk::Window* parent);

private:
    Gtk::Window* window_;
    std::unique_ptr<services::WindowAppearance> appearance_;
};

} // namespace tolm::app
