/*
 * Shows the outcome of an update check as libadwaita message dialogs and opens the release page in
 * the desktop's default program. The dialogs share one builder and are attached to the window last
 * used. Nothing here waits: showing a dialog returns at once, and the user's answer arrives later
 * through the reply.
 */
#include "Services/Gtk/UpdateDialogs.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Platform/Logger.hpp"

#include <adwaita.h>
#include <gtk/gtk.h>


namespace tolm::services {
namespace {

// Builds the dialog without showing it, so the caller can add its responses before presenting it.
// A null parent is allowed and gives a dialog that stands alone.
GtkWidget* messageDialog(GtkWindow* parent, const std::string& heading, const std::string& body)
{
    GtkWidget* dialog = adw_message_dialog_new(parent, heading.c_str(), body.c_str());
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_widget_set_name(dialog, "updates.dialog");
    return dialog;
}

void showNotice(GtkWindow* parent, const std::string& heading, const std::string& body)
{
    GtkWidget* dialog = messageDialog(parent, heading, body);
    adw_message_dialog_add_response(ADW_MESSAGE_DIALOG(dialog), "ok", "OK");
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace

UpdateDialogs::UpdateDialogs(std::string runningVersion, GtkApplication* application)
    : runningVersion_(std::move(runningVersion)), application_(application)
{
}

GtkWindow* UpdateDialogs::activeWindow() const
{
    if (application_ == nullptr) {
        return nullptr;
    }
    // The window last used, even while the program is in the background: a
    // daily check's notice still belongs to one of our windows.
    GList* windows = gtk_application_get_windows(application_);
    // GTK orders the list with the most recently focused window first and keeps ownership of it,
    // so it is not freed. An empty list is null.
    return windows != nullptr ? GTK_WINDOW(windows->data) : nullptr;
}

bool UpdateDialogs::applicationIsActive() const
{
    // Looks at all toplevels of the process, so an open dialog counts as well, not just the
    // windows that belong to application_.
    GListModel* windows = gtk_window_get_toplevels();
    const guint count = g_list_model_get_n_items(windows);
    for (guint index = 0; index < count; ++index) {
        // The model hands out a new reference for each item, which the pointer releases at the end
        // of every pass.
        const platform::GObjectPtr<GtkWindow> window(static_cast<GtkWindow*>(g_list_model_get_item(windows, index)));
        if (gtk_window_is_active(window.get())) {
            return true;
        }
    }
    return false;
}

void UpdateDialogs::showUpdate(const platform::AvailableUpdate& update,
                               std::function<void(platform::UpdateChoice)> reply)
{
    GtkWidget* dialog =
        messageDialog(activeWindow(), "Tolm Markdown " + update.displayVersion + " is available",
                      "You have version " + runningVersion_ + ". The release page tells what is new and how to get it.");
    auto* message = ADW_MESSAGE_DIALOG(dialog);
    // The arguments are pairs of response id and label, and the closing null marks their end.
    adw_message_dialog_add_responses(message, kSkipResponse, "Skip This Version", kLaterResponse, "Remind Me Later",
                                     kViewResponse, "View Release Page", nullptr);
    adw_message_dialog_set_response_appearance(message, kViewResponse, ADW_RESPONSE_SUGGESTED);
    adw_message_dialog_set_default_response(message, kViewResponse);
    // Closing the dialog without pressing a button, for instance with Escape, gives the later
    // response and so ends as dismiss.
    adw_message_dialog_set_close_response(message, kLaterResponse);
    using Reply = std::function<void(platform::UpdateChoice)>;
    // The handler owns the reply and goes with the dialog: nothing to disconnect.
    g_signal_connect_data(
        dialog, "response",
        G_CALLBACK(+[](AdwMessageDialog*, const char* response, gpointer data) {
            // Held as a string so that == compares characters, not addresses. Viewing the page is
            // passed on as install; the later response, like any unknown one, falls through to
            // dismiss.
            const std::string answer = response;
            const auto choice = answer == kViewResponse   ? platform::UpdateChoice::install
                                : answer == kSkipResponse ? platform::UpdateChoice::skip
                                                          : platform::UpdateChoice::dismiss;
            (*static_cast<Reply*>(data))(choice);
        }),
        new Reply(std::move(reply)), +[](gpointer data, GClosure*) { delete static_cast<Reply*>(data); },
        GConnectFlags(0));
    gtk_window_present(GTK_WINDOW(dialog));
}

void UpdateDialogs::showUpToDate()
{
    showNotice(activeWindow(), "You're up to date", "Tolm Markdown " + runningVersion_ + " is the newest version.");
}

void UpdateDialogs::showCheckFailed(const std::string& message)
{
    showNotice(activeWindow(), "Update check failed", message);
}

void UpdateDialogs::openReleasePage(const std::string& address)
{
    // The launch finishes after this method has returned. The callback uses nothing of this
    // object, so it may run even when the object is gone.
    g_app_info_launch_default_for_uri_async(
        address.c_str(), nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            // A false result comes with error set, which makes its message readable here. The
            // callback owns the error and frees it after logging; the user sees no dialog for this
            // failure.
            if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
                platform::Logger("updates").warning(std::string("The release page could not be opened: ") + error->message);
                g_error_free(error);
            }
        },
        nullptr);
}

} // namespace tolm::services
