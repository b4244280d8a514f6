/*
 * Runs printing in two steps that both return at once: printPage() shows the dialog, and its OK
 * response starts print(), which hands WebKit the chosen settings. Each dialog and operation sits
 * in the pending() list with its web view until its signal arrives, and letGo() then removes it.
 * LastChoice links one print to the next, since the dialog starts from it and writes back to it.
 */
#include "Reader/Gtk/PagePrinter.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/Gtk/ArticlePDFExporter.hpp"

#include <gtk/gtkunixprint.h>

#include <list>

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

// Lives as long as the process and is shared by all windows; nothing here saves it to disk.
LastChoice& lastChoice()
{
    static LastChoice choice;
    return choice;
}

// A shown print dialog or a running print operation with the page it is
// for. Nobody waits for either, so each is held here from its start until it
// has answered, and let go on a later turn of the loop: never inside its own
// signal.
struct Pending {
    platform::GObjectPtr<GObject> object;
    platform::GObjectPtr<WebKitWebView> view;
    platform::ScopedSignalHandler answered;
    platform::ScheduledTask release;
};

// A list, because signal handlers hold raw pointers to its entries: adding or removing one entry
// does not move the others.
std::list<Pending>& pending()
{
    static std::list<Pending> all;
    return all;
}

// Takes over the object's reference and adds one to the view. The caller connects the answering
// signal afterwards, as the handler needs the address of the stored entry.
Pending& hold(platform::GObjectPtr<GObject> object, WebKitWebView* view)
{
    return pending().emplace_back(
        Pending{std::move(object), platform::GObjectPtr<WebKitWebView>::retained(view), {}, {}});
}

// Disconnects at once, so the entry cannot be let go twice, and leaves the removal to a posted
// task. The entry is matched by address.
void letGo(Pending* entry)
{
    static platform::MainContextScheduler scheduler;
    entry->answered.disconnect();
    entry->release =
        scheduler.post([entry] { pending().remove_if([entry](const Pending& held) { return &held == entry; }); });
}

// Prints with the last choice and shows no dialog of its own. The handler is connected before
// printing starts so that the finish is not missed.
void print(WebKitWebView* view)
{
    const LastChoice& last = lastChoice();
    Pending& entry = hold(platform::GObjectPtr<GObject>(G_OBJECT(webkit_print_operation_new(view))), view);
    auto* operation = WEBKIT_PRINT_OPERATION(entry.object.get());
    webkit_print_operation_set_print_settings(operation, last.settings.get());
    webkit_print_operation_set_page_setup(operation, last.pageSetup.get());
    entry.answered = platform::ScopedSignalHandler::connect(
        operation, "finished", G_CALLBACK(+[](WebKitPrintOperation*, Pending* finished) { letGo(finished); }),
        &entry);
    webkit_print_operation_print(operation);
}

} // namespace

void PagePrinter::printPage(WebKitWebView* view)
{
    GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view));
    if (root == nullptr || !GTK_IS_WINDOW(root) || ArticlePDFExporter::isExporting(view)) {
        return;
    }
    // The page draws diagrams as they near the view: while the reader
    // chooses, it draws the rest, so the printed page holds them.
    constexpr char kTypesetWholePage[] =
        "void (window.tolmmarkdownTypesetWholePage && window.tolmmarkdownTypesetWholePage())";
    // Starts the drawing without waiting for it; the script does nothing in a page that lacks the
    // function.
    webkit_web_view_evaluate_javascript(view, kTypesetWholePage, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    GtkWidget* dialog = gtk_print_unix_dialog_new("Print", GTK_WINDOW(root));
    gtk_widget_set_name(dialog, "print-dialog");
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    GtkPrintUnixDialog* printDialog = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_embed_page_setup(printDialog, TRUE);
    gtk_print_unix_dialog_set_settings(printDialog, lastChoice().settings.get());
    gtk_print_unix_dialog_set_page_setup(printDialog, lastChoice().pageSetup.get());
    // The extra reference keeps the dialog object valid after gtk_window_destroy, until the entry
    // goes.
    Pending& entry = hold(platform::GObjectPtr<GObject>::retained(G_OBJECT(dialog)), view);
    entry.answered = platform::ScopedSignalHandler::connect(
        dialog, "response", G_CALLBACK(+[](GtkDialog* shown, int response, Pending* answered) {
            // Any other response, such as cancelling or closing, leaves the last choice as it was
            // and prints nothing.
            if (response == GTK_RESPONSE_OK) {
                GtkPrintUnixDialog* chosen = GTK_PRINT_UNIX_DIALOG(shown);
                LastChoice& last = lastChoice();
                // The dialog returns new settings, which are taken over, but only lends its page
                // setup, which therefore needs a reference of its own below.
                last.settings.reset(gtk_print_unix_dialog_get_settings(chosen));
                if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chosen)) {
                    gtk_print_settings_set_printer(last.settings.get(), gtk_printer_get_name(printer));
                }
                last.pageSetup =
                    platform::GObjectPtr<GtkPageSetup>::retained(gtk_print_unix_dialog_get_page_setup(chosen));
                // The main loop ran while the dialog was open, so an export of this page may have
                // started since the first check.
                if (!ArticlePDFExporter::isExporting(answered->view.get())) {
                    print(answered->view.get());
                }
            }
            gtk_window_destroy(GTK_WINDOW(shown));
            letGo(answered);
        }),
        &entry);
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace tolm::reader
