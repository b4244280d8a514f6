/*
 * Turns three session values, the alert, the recent-item recovery and the pending action, into
 * modal dialogs shown one at a time. A change to one of them posts a look, showNext() picks the
 * first that is set, and present() ties the dialog to onResponse(). answered() writes the answer
 * back and looks again, so waiting questions follow one another. shown_ and dialog_ describe what
 * is on screen and are set and reset together.
 */
#include "App/Gtk/WindowAlerts.hpp"

#include "Session/DocumentSaving.hpp"
#include "Session/RecentItems.hpp"

#include <adwaita.h>

namespace tolm::app {

WindowAlerts::WindowAlerts(Alert& alert, const session::ShownDocument& document, session::RecentItems& recentItems,
                           session::DocumentSaving& saving, GtkWindow* parent)
    : alert_(alert), document_(document), recentItems_(recentItems), saving_(saving), parent_(parent)
{
    connections_.push_back(alert_.signalChanged().connect([this](const auto&) { scheduleNext(); }));
    connections_.push_back(
        recentItems_.recentRecovery.signalChanged().connect([this](const auto&) { scheduleNext(); }));
    connections_.push_back(
        saving_.pendingAction.signalChanged().connect([this](const auto&) { scheduleNext(); }));
    // A value set before these connections existed sends no signal, so the first look is asked for
    // here.
    scheduleNext();
}

WindowAlerts::~WindowAlerts()
{
    // An open dialog is a window of its own and would otherwise stay up with nothing left to take
    // its answer.
    closeShown();
}

void WindowAlerts::closeShown()
{
    // Disconnected before the destroy, so tearing the dialog down cannot come back as an answer
    // and touch the session.
    response_.disconnect();
    if (dialog_ != nullptr) {
        gtk_window_destroy(GTK_WINDOW(dialog_));
        dialog_ = nullptr;
    }
    shown_ = Shown::none;
}

std::string WindowAlerts::unsavedChangesTitle(const session::ShownDocument& document)
{
    const auto& shown = document.get();
    const std::string name = shown ? shown->url.filename().string() : std::string("this document");
    return "Do you want to save the changes you made to \u201c" + name + "\u201d?";
}

// Looked at on the next main-loop turn: the session changes several
// properties in one step (a failed save puts the pending action back and
// raises its alert).
void WindowAlerts::scheduleNext()
{
    // One posted look serves every change made before it runs, because showNext() reads the values
    // then, not now.
    if (pendingShow_) {
        return;
    }
    pendingShow_ = scheduler_.post([this] { showNext(); });
}

void WindowAlerts::showNext()
{
    // A prompt is void once the pending action is gone, a recovery once recentRecovery is empty.
    // An alert is left out of this test, so it stays on screen until answered even if its value is
    // cleared meanwhile.
    const bool answeredElsewhere = (shown_ == Shown::prompt && !saving_.pendingAction.get()) ||
                                   (shown_ == Shown::recovery && !recentItems_.recentRecovery.get());
    if (answeredElsewhere) {
        // The session let go of the question by itself; nothing is left to answer.
        closeShown();
    }
    // After closeShown() this no longer holds, so the next question opens in the same turn.
    // Otherwise the open dialog keeps its place, and answered() looks again later.
    if (shown_ != Shown::none) {
        return;
    }
    if (alert_.get()) {
        showAlert();
    } else if (recentItems_.recentRecovery.get()) {
        showRecovery();
    } else if (saving_.pendingAction.get()) {
        showPrompt();
    }
}

void WindowAlerts::showAlert()
{
    // showNext() has just checked that the value is set; the dereference here and the one in
    // showRecovery() depend on that.
    const auto& alert = *alert_.get();
    // The session's texts are shown as they are, never as markup.
    GtkWidget* dialog = adw_message_dialog_new(parent_, alert.title.c_str(), alert.message.c_str());
    adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), kOKResponse, "OK");
    adw_message_dialog_set_default_response(ADW_MESSAGE_DIALOG(dialog), kOKResponse);
    adw_message_dialog_set_close_response(ADW_MESSAGE_DIALOG(dialog), kOKResponse);
    present(dialog, Shown::alert);
}

void WindowAlerts::showRecovery()
{
    const auto& recovery = *recentItems_.recentRecovery.get();
    GtkWidget* dialog = adw_message_dialog_new(parent_, recovery.title().c_str(), recovery.message().c_str());
    auto* message = ADW_MESSAGE_DIALOG(dialog);
    adw_message_dialog_add_response(message, kRecoverResponse, recovery.recoverButton().c_str());
    adw_message_dialog_add_response(message, kCancelResponse, "Cancel");
    adw_message_dialog_add_response(message, kRemoveResponse, "Remove from Recents");
    // Return locates; Escape cancels.
    adw_message_dialog_set_default_response(message, kRecoverResponse);
    adw_message_dialog_set_close_response(message, kCancelResponse);
    present(dialog, Shown::recovery);
}

void WindowAlerts::showPrompt()
{
    GtkWidget* dialog = adw_message_dialog_new(parent_, unsavedChangesTitle(document_).c_str(),
                                               "Your changes will be lost if you don\u2019t save them.");
    auto* message = ADW_MESSAGE_DIALOG(dialog);
    adw_message_dialog_add_response(message, kSaveResponse, "Save");
    adw_message_dialog_add_response(message, kDiscardResponse, "Don\u2019t Save");
    adw_message_dialog_add_response(message, kCancelResponse, "Cancel");
    adw_message_dialog_set_response_appearance(message, kSaveResponse, ADW_RESPONSE_SUGGESTED);
    adw_message_dialog_set_response_appearance(message, kDiscardResponse, ADW_RESPONSE_DESTRUCTIVE);
    // Return saves; Escape cancels.
    adw_message_dialog_set_default_response(message, kSaveResponse);
    adw_message_dialog_set_close_response(message, kCancelResponse);
    // Ctrl+Backspace discards, as Command-Delete does elsewhere.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(keys),
        gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_BackSpace, GDK_CONTROL_MASK),
                         gtk_callback_action_new(
                             [](GtkWidget* widget, GVariant*, gpointer) -> gboolean {
                                 adw_message_dialog_response(ADW_MESSAGE_DIALOG(widget), kDiscardResponse);
                                 return TRUE;
                             },
                             nullptr, nullptr)));
    gtk_widget_add_controller(dialog, keys);
    present(dialog, Shown::prompt);
}

void WindowAlerts::present(GtkWidget* dialog, Shown kind)
{
    dialog_ = dialog;
    shown_ = kind;
    gtk_widget_set_name(dialog, kind == Shown::prompt     ? "unsaved-changes"
                                : kind == Shown::recovery ? "recent-recovery"
                                                          : "session-alert");
    // A sheet of its window: it holds that window, not the others.
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // Connected before the window is presented, so that even the first response is caught.
    response_ = platform::ScopedSignalHandler::connect(dialog, "response", G_CALLBACK(onResponse), this);
    gtk_window_present(GTK_WINDOW(dialog));
}

void WindowAlerts::onResponse(GtkWidget*, const char* response, gpointer self)
{
    auto* alerts = static_cast<WindowAlerts*>(self);
    // The dialog closes itself after its response.
    alerts->response_.disconnect();
    // Forgotten rather than destroyed, so a later closeShown() does not touch a window that is
    // already going away.
    alerts->dialog_ = nullptr;
    alerts->answered(response);
}

void WindowAlerts::answered(const std::string& response)
{
    // The kind is saved because shown_ is cleared first: the writes below can lead to another
    // showNext(), which opens nothing while shown_ is set.
    const Shown answeredKind = shown_;
    shown_ = Shown::none;
    using Answer = session::RecentRecovery::Answer;
    if (answeredKind == Shown::alert) {
        alert_.set(std::nullopt);
    } else if (answeredKind == Shown::recovery) {
        // A response that is neither recover nor remove, Escape included, counts as cancel.
        recentItems_.answerRecentRecovery(response == kRecoverResponse  ? Answer::recover
                                          : response == kRemoveResponse ? Answer::remove
                                                                        : Answer::cancel);
    } else if (response == kSaveResponse) {
        // From here on the dialog was the prompt. The flag tells whether to save; a response other
        // than save or discard reaches the last branch, which drops the pending action without
        // resolving it.
        saving_.resolvePendingAction(true);
    } else if (response == kDiscardResponse) {
        saving_.resolvePendingAction(false);
    } else {
        saving_.pendingAction.set(std::nullopt);
    }
    // Another question may be waiting: if a failed save left both an alert and a pending action,
    // OK clears the alert, and this look finds the pending action and brings the prompt back.
    scheduleNext();
}

} // namespace tolm::app
