#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Screens/Gtk/SettingsAppearancePane.hpp"
#include "Screens/Gtk/SettingsFrameGtkWindow.hpp"
#include "Screens/Gtk/SettingsGeneralPane.hpp"
#include "Screens/Gtk/SettingsUpdatesPane.hpp"
#include "Screens/SettingsViewSettings.hpp"
#include "Screens/SettingsWindowFrameCoordinator.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/RecentStore.hpp"
#include "Services/UpdateService.hpp"
#include "Usage/UsageAnalytics.hpp"

#include <adwaita.h>
#include <gtkmm/headerbar.h>
#include <gtkmm/window.h>

#include <memory>

namespace tolm::screens {

// The Settings window: General, Appearance, Updates and About tabs over the
// shared stores. It opens on the tab last shown, and brings the General
// tab's Setup section to the top whenever that is asked for.
class SettingsWindow : public Gtk::Window {
public:
    struct Stores {
        services::PreferenceStore& preferences;
        services::RecentStore& recents;
        services::UpdateService& updates;
        // In the standard defaults store, whatever store the preferences use.
        SettingsViewSettings& viewSettings;
        usage::UsageAnalytics* analytics = nullptr;
    };

    // `about` fills the About tab when given; the window takes it over.
    SettingsWindow(Stores stores, Gtk::Widget* about, platform::Scheduler& scheduler);
    ~SettingsWindow() override;

    const platform::Observable<double>& contentHeight() const { return contentHeight_; }
    const SettingsWindowFrameCoordinator& frame() const { return *coordinator_; }
    SettingsUpdatesPane& updatesPane() { return *updates_; }
    SettingsGeneralPane& generalPane() { return *general_; }

private:
    void selectStoredTab();
    void tabShown();
    void revealEditorSetupSoon();

    // The General pane's tick callback while a reveal waits for its layout:
    // removed with the window, since it calls back into it.
    struct RevealTick {
        Gtk::Widget* widget = nullptr;
        guint id = 0;

        RevealTick() = default;
        RevealTick(const RevealTick&) = delete;
        RevealTick& operator=(const RevealTick&) = delete;
        ~RevealTick()
        {
            if (id != 0) {
                widget->remove_tick_callback(id);
            }
        }
    };

    SettingsViewSettings& viewSettings_;
    platform::Observable<double> contentHeight_{520};
    Gtk::HeaderBar header_;
    AdwViewStack* tabs_;
    // Owned by the tab view.
    SettingsGeneralPane* general_;
    SettingsAppearancePane* appearance_;
    SettingsUpdatesPane* updates_;
    std::unique_ptr<SettingsFrameGtkWindow> frameWindow_;
    std::unique_ptr<SettingsWindowFrameCoordinator> coordinator_;
    platform::ScopedConnection selectedTabChanged_;
    platform::ScopedConnection editorSetupRequested_;
    RevealTick revealTick_;
    platform::ScopedSignalHandler tabHandler_;
};

} // namespace tolm::screens
