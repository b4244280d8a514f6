/*
 * Shows or hides the update reminder banner as the update service's reminder title comes and goes.
 * The constructor calls reminderChanged() once for the title already there, and the connection
 * calls it for later ones, so banner_ and the revealer's child change in that one method.
 */
#include "App/Gtk/UpdateBannerSlot.hpp"

#include "Services/Gtk/UpdateReminderBanner.hpp"
#include "Services/UpdateService.hpp"

namespace tolm::app {

UpdateBannerSlot::UpdateBannerSlot(services::UpdateService& updates,
                                   platform::Observable<std::optional<session::SessionAlert>>& alert)
    : updates_(updates), alert_(alert)
{
    set_name("update-banner-slot");
    set_halign(Gtk::Align::END);
    set_valign(Gtk::Align::START);
    set_margin_top(kTopMargin);
    set_margin_end(kTrailingMargin);
    set_transition_type(Gtk::RevealerTransitionType::SLIDE_DOWN);
    // Hidden, the slot must not take the clicks meant for the page beneath.
    set_can_target(false);
    reminder_ = updates_.reminderVersion().signalChanged().connect(
        [this](const std::optional<std::string>& title) { reminderChanged(title); });
    reminderChanged(updates_.reminderVersion().get());
}

void UpdateBannerSlot::reminderChanged(const std::optional<std::string>& title)
{
    if (!title) {
        // The old banner stays as the child while it slides out, and a later title replaces it
        // through set_child(). banner_ goes null at once, so banner() stops reporting it before
        // the slide ends.
        set_reveal_child(false);
        set_can_target(false);
        banner_ = nullptr;
        return;
    }
    banner_ = Gtk::make_managed<services::UpdateReminderBanner>(
        *title,
        [this] {
            if (auto message = updates_.checkForUpdates()) {
                alert_.set(session::SessionAlert::make("Software Updates", *message));
            }
        },
        [this] { updates_.dismissReminder(); });
    set_child(*banner_);
    set_can_target(true);
    set_reveal_child(true);
}

} // namespace tolm::app
