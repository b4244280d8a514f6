/*
 * Shows the update service's status text as it changes and lets the user start a check. A message
 * returned by the check is kept and shown in a dialog, and at most one dialog is open at a time.
 * The dialog pointer is set while it is open and cleared by its response, which is how later
 * checks and the destructor know whether there is one to deal with.
 */
#include "Screens/Gtk/SettingsUpdatesPane.hpp"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

namespace tolm::screens {

SettingsUpdatesPane::SettingsUpdatesPane(services::UpdateService& updates) : updates_(updates)
{
    auto* form = makeSettingsPane(*this);

    auto* status = Gtk::make_managed<Gtk::Label>(updates.status().get());
    status->set_name("settings.updateStatus");
    status->set_wrap(true);
    status->set_xalign(1);
    status->set_justify(Gtk::Justification::RIGHT);
    status->add_css_class("dim-label");
    connections_.add(updates.status().signalChanged().connect([status](const std::string& text) { status->set_text(text); }));

    auto* check = Gtk::make_managed<Gtk::Button>("Check Now");
    check->set_halign(Gtk::Align::START);
    check->signal_clicked().connect([this] { checkNow(); });

    // An empty header leaves the group without a title.
    const auto section = SettingsSection::make({});
    section.add(*SettingsRows::labelledRow("Status", *status));
    auto* checkRow = Gtk::make_managed<Gtk::Box>();
    checkRow->set_margin(12);
    checkRow->append(*check);
    section.add(*checkRow);
    form->append(*section.box);
}

SettingsUpdatesPane::~SettingsUpdatesPane()
{
    // The dialog is a window of its own, not a child of the pane, so it has to be destroyed
    // explicitly.
    if (alert_ != nullptr) {
        // Before the dialog goes, so its closing says nothing to a pane that is gone.
        alertResponse_.disconnect();
        gtk_window_destroy(GTK_WINDOW(alert_));
    }
}

void SettingsUpdatesPane::checkNow()
{
    updateMessage_ = updates_.checkForUpdates();
    if (updateMessage_) {
        showAlert();
    }
}

void SettingsUpdatesPane::showAlert()
{
    // A second message while the alert is open replaces its text instead of stacking another
    // dialog.
    if (alert_ != nullptr) {
        adw_message_dialog_set_body(alert_, updateMessage_->c_str());
        return;
    }
    // Null when the pane is not inside a window; the dialog then opens without a parent.
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    alert_ = ADW_MESSAGE_DIALOG(
        adw_message_dialog_new(window != nullptr ? window->gobj() : nullptr, "Software Updates", updateMessage_->c_str()));
    gtk_widget_set_name(GTK_WIDGET(alert_), "settings.updateAlert");
    adw_message_dialog_add_response(alert_, "ok", "OK");
    // Dismissing the dialog without the button also reports "ok", so the response handler runs
    // then too.
    adw_message_dialog_set_close_response(alert_, "ok");
    alertResponse_ = platform::ScopedSignalHandler::connect(
        alert_, "response", G_CALLBACK(&SettingsUpdatesPane::onAlertResponse), this);
    gtk_window_present(GTK_WINDOW(alert_));
}

void SettingsUpdatesPane::onAlertResponse(AdwMessageDialog*, const char*, gpointer self)
{
    // Closing the alert in any way removes the message; the dialog closes itself.
    auto* pane = static_cast<SettingsUpdatesPane*>(self);
    pane->updateMessage_.reset();
    // Makes the next message build a new dialog, and keeps the destructor away from this one.
    pane->alert_ = nullptr;
}

} // namespace tolm::screens
