#pragma once

#include "Platform/ScopedSignalHandler.hpp"
#include "Screens/Gtk/SettingsRows.hpp"
#include "Services/UpdateService.hpp"

#include <gtkmm/scrolledwindow.h>

#include <optional>
#include <string>

namespace tolm::screens {

// The Updates tab: the update status, and a check started by the user. When
// no check could start, an alert says why.
class SettingsUpdatesPane : public Gtk::ScrolledWindow {
public:
    explicit SettingsUpdatesPane(services::UpdateService& updates);
    ~SettingsUpdatesPane() override;

    void checkNow();
    // The message of the alert on screen, if one is.
    const std::optional<std::string>& updateMessage() const { return updateMessage_; }

private:
    void showAlert();
    static void onAlertResponse(AdwMessageDialog* dialog, const char* response, gpointer self);

    services::UpdateService& updates_;
    StoreConnections connections_;
    std::optional<std::string> updateMessage_;
    AdwMessageDialog* alert_ = nullptr;
    platform::ScopedSignalHandler alertResponse_;
};

} // namespace tolm::screens
