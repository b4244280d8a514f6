#pragma once

#include "Screens/Gtk/SettingsRows.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/RecentStore.hpp"
#include "Usage/UsageAnalytics.hpp"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

namespace tolm::screens {

// The General tab: start-up, document and folder preferences, the editor
// setup command and clearing the recent items.
class SettingsGeneralPane : public Gtk::ScrolledWindow {
public:
    SettingsGeneralPane(services::PreferenceStore& preferences, services::RecentStore& recents, usage::UsageAnalytics* analytics);

    // Brings the Setup section's top to the top of the pane, without animation.
    void scrollToSetup();

private:
    services::RecentStore& recents_;
    StoreConnections connections_;
    Gtk::Box* form_ = nullptr;
    Gtk::Widget* setupSection_ = nullptr;
    Gtk::Button* clearRecents_ = nullptr;
};

} // namespace tolm::screens
