/*
 * Opens a native save dialog from a request and passes the chosen path and the dark pages choice
 * to a callback. The panel, its callback and its signal connection are members, because the dialog
 * answers long after presentSavePanel() has returned. answered() empties those members before it
 * runs the callback, so the callback may present a new panel. Cancelling ends without a call.
 */
#include "Reader/Gtk/ExportSavePanel.hpp"

#include <gtk/gtk.h>

namespace tolm::reader {
namespace {

constexpr const char* kDarkPagesChoice = "dark-pages";

} // namespace

void ExportSavePanel::presentSavePanel(const session::SavePanelRequest& request,
                                       std::function<void(const std::filesystem::path&, bool)> chosen)
{
    // Disconnected first, so a panel about to be replaced can no longer answer into the new
    // request's state. Its callback is dropped without being called.
    response_.disconnect();
    panel_.reset(
        gtk_file_chooser_native_new(request.title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel"));
    chosen_ = std::move(chosen);
    // Remembered for answered(), which no longer has the request.
    offersDarkPages_ = request.offersDarkPages;
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(panel_.get()), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel_.get());
    const platform::GObjectPtr<GtkFileFilter> filter(gtk_file_filter_new());
    gtk_file_filter_add_mime_type(filter.get(), request.fileType.c_str());
    gtk_file_chooser_add_filter(chooser, filter.get());
    const platform::GObjectPtr<GFile> folder(g_file_new_for_path(request.startFolder.c_str()));
    gtk_file_chooser_set_current_folder(chooser, folder.get(), nullptr);
    gtk_file_chooser_set_current_name(chooser, request.proposedName.c_str());
    if (request.offersDarkPages) {
        // A boolean choice is a check box, off at first; GTK's choices carry no tooltip.
        gtk_file_chooser_add_choice(chooser, kDarkPagesChoice, session::kDarkPagesTitle, nullptr, nullptr);
        gtk_file_chooser_set_choice(chooser, kDarkPagesChoice, "false");
    }
    response_ = platform::ScopedSignalHandler::connect(
        panel_.get(), "response",
        G_CALLBACK(+[](GtkNativeDialog*, int response, ExportSavePanel* panel) { panel->answered(response); }), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(panel_.get()));
}

void ExportSavePanel::answered(int response)
{
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel_.get());
    // Any response but accept leaves the file null, and the path with it. A file without a local
    // path also gives null, so the callback is not run.
    const platform::GObjectPtr<GFile> file(response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(chooser)
                                                                           : nullptr);
    char* path = file ? g_file_get_path(file.get()) : nullptr;
    // The choice is only asked for if it was added to this panel, and it is read while panel_
    // still holds the chooser.
    const bool darkPages =
        offersDarkPages_ && g_strcmp0(gtk_file_chooser_get_choice(chooser, kDarkPagesChoice), "true") == 0;
    // Moved into a local so the function being run stays alive even if it sets chosen_ again.
    const std::function<void(const std::filesystem::path&, bool)> chosen = std::move(chosen_);
    response_.disconnect();
    // The panel is let go once it has answered, as it hides itself (it holds
    // itself while it answers); freed later, it would be drawn after its end.
    const platform::GObjectPtr<GtkFileChooserNative> answeredPanel = std::move(panel_);
    if (path != nullptr) {
        chosen(path, darkPages);
    }
    g_free(path);
}

} // namespace tolm::reader
