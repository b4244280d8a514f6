/*
 * Turns the stored preference and the monitored desktop setting into one colour scheme for the
 * whole application. Three signal connections lead to the same static method, which can also be
 * called without an instance. The preferences and the monitor are held by reference, so both must
 * outlive this object.
 */
#include "Services/Gtk/WindowAppearance.hpp"

#include <adwaita.h>

namespace tolm::services {

WindowAppearance::WindowAppearance(const PreferenceStore& preferences, const AppearanceMonitor& monitor,
                                   Gtk::Widget& content)
    : preferences_(preferences), monitor_(monitor)
{
    shown_ = content.signal_map().connect(
        [this] { applyAppearanceToAllWindows(preferences_.appearance().get(), monitor_); });
    preferenceChanged_ = preferences_.appearance().signalChanged().connect(
        [this](AppearancePreference preference) { applyAppearanceToAllWindows(preference, monitor_); });
    // An explicit light or dark choice ignores desktop changes, so only `system` applies the
    // scheme again.
    epochChanged_ = monitor_.epoch().signalChanged().connect([this](std::int64_t) {
        if (preferences_.appearance().get() == AppearancePreference::system) {
            applyAppearanceToAllWindows(AppearancePreference::system, monitor_);
        }
    });
    // Content that is already mapped will not emit the signal until it is hidden and shown again,
    // so it is handled here.
    if (content.get_mapped()) {
        applyAppearanceToAllWindows(preferences_.appearance().get(), monitor_);
    }
}

void WindowAppearance::applyAppearanceToAllWindows(AppearancePreference preference, const AppearanceMonitor& monitor)
{
    // A forced scheme is set even for `system`, because isDark has already settled the question.
    adw_style_manager_set_color_scheme(adw_style_manager_get_default(), isDark(preference, monitor)
                                                                            ? ADW_COLOR_SCHEME_FORCE_DARK
                                                                            : ADW_COLOR_SCHEME_FORCE_LIGHT);
}

} // namespace tolm::services
