#include "Reader/Gtk/ExportSavePanel.hpp"

#include "Platform/GObjectPtr.hpp"

#include <gtk/gtk.h>

namespace tolm::reader {
namespace {

constexpr const char* kDarkPagesChoice = "dark-pages";

struct Answer {
    std::function<void(const std::filesystem::path&, bool)> chosen;
    bool offersDarkPages = false;
};

} // namespace

void ExportSavePanel::presentSavePanel(const session::SavePanelRequest& request,
                                       std::function<void(const std::filesystem::path&, bool)> chosen)
{
    GtkFileChooserNative* panel =
        gtk_file_chooser_native_new(request.title.c_str(), parent_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(panel), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel);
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
    g_signal_connect_data(
        panel, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, Answer* answer) {
            GtkFileChooser* fileChooser = GTK_FILE_CHOOSER(dialog);
            GFile* file = response == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_file(fileChooser) : nullptr;
            char* path = file != nullptr ? g_file_get_path(file) : nullptr;
            const bool darkPages = answer->offersDarkPages &&
                                   g_strcmp0(gtk_file_chooser_get_choice(fileChooser, kDarkPagesChoice), "true") == 0;
            if (path != nullptr) {
                answer->chosen(path, darkPages);
            }
            g_free(path);
            g_clear_object(&file);
            // The panel is ours to release once it has answered.
            g_object_unref(dialog);
        }),
        new Answer{std::move(chosen), request.offersDarkPages}, [](gpointer data, GClosure*) { delete static_cast<Answer*>(data); },
        GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(panel));
}

} // namespace tolm::reader
