#pragma once

#include "Screens/AppearanceSliderRow.hpp"
#include "Screens/Gtk/SettingsRows.hpp"
#include "Services/PreferenceStore.hpp"

#include <gtkmm/scrolledwindow.h>

namespace tolm::screens {

// The Appearance tab: light or dark, and the reading typography.
class SettingsAppearancePane : public Gtk::ScrolledWindow {
public:
    explicit SettingsAppearancePane(services::PreferenceStore& preferences);

private:
    Gtk::Widget* sliderRow(const AppearanceSliderRow& row);

    services::PreferenceStore& preferences_;
    StoreConnections connections_;
};

} // namespace tolm::screens
