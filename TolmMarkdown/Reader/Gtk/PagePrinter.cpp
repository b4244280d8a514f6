#include "Reader/Gtk/PagePrinter.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Reader/Gtk/ArticlePDFExporter.hpp"

#include <gtk/gtkunixprint.h>

namespace tolm::reader {
namespace {

struct LastChoice {
    platform::GObjectPtr<GtkPrintSettings> settings{gtk_print_settings_new()};
    // The user's paper; the margins start at 54 pt.
    platform::GObjectPtr<GtkPageSetup> pageSetup{[] {
        GtkPageSetup* setup = gtk_page_setup_new();
        gtk_page_setup_set_top_margin(setup, 54, GTK_UNIT_POINTS);
        gtk_page_setup_set_bottom_margin(setup, 54, GTK_UNIT_POINTS);
        gtk_page_setup_set_left_margin(setup, 54, GTK_UNIT_POINTS);
        gtk_page_setup_set_right_margin(setup, 54, GTK_UNIT_POINTS);
        return setup;
    }()};
};

LastChoice& lastChoice()
{
    static LastChoice choice;
    return choice;
}

void answered(GtkDialog* dialog, int response, WebKitWebView* view)
{
    if (response == GTK_RESPONSE_OK) {
        GtkPrintUnixDialog* printDialog = GTK_PRINT_UNIX_DIALOG(dialog);
        LastChoice& last = lastChoice();
        last.settings.reset(gtk_print_unix_dialog_get_settings(printDialog));
        if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(printDialog)) {
            gtk_print_settings_set_printer(last.settings.get(), gtk_printer_get_name(printer));
        }
        last.pageSetup =
            platform::GObjectPtr<GtkPageSetup>::retained(gtk_print_unix_dialog_get_page_setup(printDialog));
        if (!ArticlePDFExporter::isExporting(view)) {
            WebKitPrintOperation* operation = webkit_print_operation_new(view);
            webkit_print_operation_set_print_settings(operation, last.settings.get());
            webkit_print_operation_set_page_setup(operation, last.pageSetup.get());
            g_signal_connect(operation, "finished", G_CALLBACK(g_object_unref), nullptr);
            webkit_print_operation_print(operation);
        }
    }
    gtk_window_destroy(GTK_WINDOW(dialog));
}

} // namespace

void PagePrinter::printPage(WebKitWebView* view)
{
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    if (root == nullptr || !GTK_IS_WINDOW(root) || ArticlePDFExporter::isExporting(view)) {
        return;
    }
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print", GTK_WINDOW(root));
    gtk_widget_set_name(dialog, "print-dialog");
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    GtkPrintUnixDialog* printDialog = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_embed_page_setup(printDialog, TRUE);
    gtk_print_unix_dialog_set_settings(printDialog, lastChoice().settings.get());
    gtk_print_unix_dialog_set_page_setup(printDialog, lastChoice().pageSetup.get());
    g_signal_connect_data(dialog, "response", G_CALLBACK(answered), g_object_ref(view),
                          [](gpointer data, GClosure*) { g_object_unref(data); }, GConnectFlags(0));
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace tolm::reader
