#pragma once

#include "Platform/ScopedConnection.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/AppearancePreference.hpp"
#include "Services/PreferenceStore.hpp"

#include <gtkmm/widget.h>

namespace tolm::services {

// Keeps every window in the appearance the user chose. libadwaita's style
// manager sets light or dark for all windows of the display at once; for
// `system` it gets the desktop's setting as the monitor knows it, so the
// whole chain follows one source (and a fake one in tests).
//
// Carried by each window's root content: applies the preference whenever the
// content is shown, when the preference changes, and, for `system`, when the
// desktop's theme changes.
class WindowAppearance {
public:
    WindowAppearance(const PreferenceStore& preferences, const AppearanceMonitor& monitor, Gtk::Widget& content);

    WindowAppearance(const WindowAppearance&) = delete;
    WindowAppearance& operator=(const WindowAppearance&) = delete;

    static void applyAppearanceToAllWindows(AppearancePreference preference, const AppearanceMonitor& monitor);

private:
    const PreferenceStore& preferences_;
    const AppearanceMonitor& monitor_;
    platform::ScopedConnection shown_;
    platform::ScopedConnection preferenceChanged_;
    platform::ScopedConnection epochChanged_;
};

} // namespace tolm::services
