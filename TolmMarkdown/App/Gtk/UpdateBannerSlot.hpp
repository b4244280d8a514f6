#pragma once

#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Session/SessionAlert.hpp"

#include <gtkmm/revealer.h>

#include <optional>
#include <string>

namespace tolm::services {
class UpdateService;
class UpdateReminderBanner;
} // namespace tolm::services

namespace tolm::app {

// The window's top-trailing corner: holds the update reminder banner while
// the update service has a reminder due, and nothing otherwise. "View
// Update" starts the user's check; a text it returns instead becomes the
// window's "Software Updates" alert.
class UpdateBannerSlot : public Gtk::Revealer {
public:
    static constexpr int kTopMargin = 14;
    static constexpr int kTrailingMargin = 20;

    UpdateBannerSlot(services::UpdateService& updates,
                     platform::Observable<std::optional<session::SessionAlert>>& alert);

    // The banner shown now, or null.
    services::UpdateReminderBanner* banner() const { return banner_; }

private:
    void reminderChanged(const std::optional<std::string>& title);

    services::UpdateService& updates_;
    platform::Observable<std::optional<session::SessionAlert>>& alert_;
    services::UpdateReminderBanner* banner_ = nullptr;
    platform::ScopedConnection reminder_;
};

} // namespace tolm::app
