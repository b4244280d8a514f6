/*
 * Drives the export save panel through the GTK file chooser it shows: each test presents the
 * panel, spins the main loop until a chooser is up, then answers it with a dialog response. The
 * answer comes back through the callback given to presentSavePanel, which records it in locals
 * captured by reference.
 */
#include "Reader/Gtk/ExportSavePanel.hpp"

#include "Support/FileChooserLookup.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/MainLoopWait.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <chrono>
#include <optional>

namespace tolm::reader {
namespace {

using namespace std::chrono_literals;
using test::shownFileChooser;
using test::spinUntil;

struct Chosen {
    std::filesystem::path path;
    bool darkPages = false;
};

TEST(ExportSavePanelTest, ThePDFPanelProposesTheNameInTheFolderAndReportsDarkPages)
{
    test::TemporaryFolder folder;
    Gtk::Window parent;
    ExportSavePanel panels(parent.gobj());
    std::optional<Chosen> chosen;
    panels.presentSavePanel({"Export as PDF", "application/pdf", "notes.pdf", folder.path(), true},
                            [&](const std::filesystem::path& path, bool dark) { chosen = Chosen{path, dark}; });
    GtkWidget* chooser = nullptr;
    // Assigns and tests in one step, so the wait ends with `chooser` pointing at the shown dialog.
    // The assertion stops the test before a null pointer reaches the casts below.
    ASSERT_TRUE(spinUntil([&] { return (chooser = shownFileChooser()) != nullptr; }, 30s));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Export as PDF");
    // A sheet of the window it exports from.
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), parent.gobj());
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(chooser)));
    EXPECT_STREQ(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser)), "notes.pdf");
    EXPECT_STREQ(gtk_file_chooser_get_choice(GTK_FILE_CHOOSER(chooser), "dark-pages"), "false");
    gtk_file_chooser_set_choice(GTK_FILE_CHOOSER(chooser), "dark-pages", "true");
    // The chooser takes the answer once it has read the start folder.
    ASSERT_TRUE(spinUntil(
        [&] {
            // Both calls hand over ownership, a reference and an allocated string, so each poll
            // releases them. Either may be null while the folder is still being read, and the
            // releases accept null.
            GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
            char* path = file != nullptr ? g_file_get_path(file) : nullptr;
            // The null test comes first because a path cannot be compared with a null string.
            const bool ready = path != nullptr && folder.path() / "notes.pdf" == path;
            g_free(path);
            g_clear_object(&file);
            return ready;
        },
        30s));
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(spinUntil([&] { return chosen.has_value(); }, 30s));
    EXPECT_EQ(chosen->path, folder.path() / "notes.pdf");
    EXPECT_TRUE(chosen->darkPages);
}

TEST(ExportSavePanelTest, ACancelledPanelChoosesNothing)
{
    test::TemporaryFolder folder;
    Gtk::Window parent;
    ExportSavePanel panels(parent.gobj());
    bool called = false;
    panels.presentSavePanel({"Export as HTML", "text/html", "notes.html", folder.path(), false},
                            [&](const std::filesystem::path&, bool) { called = true; });
    GtkWidget* chooser = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (chooser = shownFileChooser()) != nullptr; }, 30s));
    // The panel answers within the chooser's response, before it closes.
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    // Waiting for the chooser to go gives a late callback the chance to run before `called` is
    // checked.
    EXPECT_TRUE(spinUntil([] { return shownFileChooser() == nullptr; }, 30s));
    EXPECT_FALSE(called);
}

} // namespace
} // namespace tolm::reader
