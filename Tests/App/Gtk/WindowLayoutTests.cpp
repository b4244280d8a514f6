/*
 * Checks how a main window arranges its reader page, file panel, outline column, search sheet and
 * update banner, and how export and visibility follow its state. Tests change session state or
 * activate "win." actions, then read the result back from widgets; the page's heading is asked of
 * the web view by script. Page loads, folder listings and focus changes arrive through the main
 * loop and are awaited with spinUntil. Changes that must take effect at once, such as toggling the
 * outline, are checked without a wait.
 */
#include "App/Gtk/AppFixture.hpp"
#include "Session/ReadingPosition.hpp"

#include "App/Gtk/FilePanelView.hpp"
#include "App/Gtk/UpdateBannerSlot.hpp"
#include "App/Gtk/WindowVisibility.hpp"
#include "Reader/Gtk/ReaderScreen.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Services/AppServices.hpp"
#include "Services/Gtk/UpdateReminderBanner.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/ItemOpener.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowFolders.hpp"
#include "Support/FileChooserLookup.hpp"
#include "Support/FileContents.hpp"
#include "Support/PageScriptEvaluation.hpp"
#include "Workspace/Gtk/SidebarView.hpp"
#include "Workspace/Gtk/WorkspaceSearchPanel.hpp"

namespace tolm::app {
namespace {

using namespace std::chrono_literals;

// Both helpers answer with an empty string or false while there is no page, so they can be polled
// from the moment a document is opened.
class WindowLayoutTest : public AppFixture {
protected:
    // The text of the shown page's first heading, or "" while there is none.
    static std::string pageHeading(MainWindow& window)
    {
        auto* view = window.readerScreen().readingWebView();
        if (view == nullptr) {
            return {};
        }
        // querySelector gives null on a page without an h1; the fallback object turns that into an
        // empty string, so the script doesn't throw while the page is still loading.
        const auto result = test::evaluateInPage(
            view->webView(), "(document.querySelector('h1') || {textContent: ''}).textContent", 30s);
        // get_if gives null when the result holds something other than a string, where std::get
        // would throw and end the polling.
        const auto* text = std::get_if<std::string>(&result);
        return text != nullptr ? *text : std::string();
    }

    // The page is shown and ready to print or export.
    static bool pageReady(MainWindow& window)
    {
        const auto exporter = window.session().renderedPageExporter.lock();
        return exporter && exporter->isReadyForExport();
    }
};

TEST_F(WindowLayoutTest, TheReaderScreenShowsTheDocumentsRenderedPage)
{
    auto& window = openWindow();
    ASSERT_NE(test::findByName(window, "reader-screen"), nullptr);
    show(window, "Doc.md", "# Shown Here\n\nText.\n");
    EXPECT_TRUE(test::spinUntil([&] { return pageHeading(window) == "Shown Here"; }, 60s));
}

TEST_F(WindowLayoutTest, AWindowOnAFolderListsItsFilesInTheFilePanel)
{
    auto& window = openWindow();
    const auto folder = files.write("Project/guide.md", "# Guide\n").parent_path();
    files.write("Project/notes.md", "# Notes\n");
    window.session().itemOpener().open({folder}, "test");
    ASSERT_TRUE(test::spinUntil(
        [&] { return window.host().folders().listedFolderURLs() == std::vector<std::filesystem::path>{folder}; }));
    auto* sidebar = test::findByName<workspace::SidebarView>(window.filePanel(), "sidebar");
    ASSERT_NE(sidebar, nullptr) << "the file panel holds no sidebar";
    EXPECT_TRUE(test::spinUntil([&] {
        // Row names join folder and file with dots: Project/guide.md is looked up as
        // sidebar.file.Project.guide.md.
        return test::findByName(*sidebar, "sidebar.file.Project.guide.md") != nullptr &&
               test::findByName(*sidebar, "sidebar.file.Project.notes.md") != nullptr;
    }));
    // The sidebar keeps its width inside the 250 point column.
    EXPECT_TRUE(test::spinUntil([&] {
        return sidebar->get_mapped() && test::boundsIn(*sidebar, window.filePanel().column()).size.width == 250;
    }));
    // The divider draws the panel's edge line; the theme's sidebar border would be a second one beside it.
    GtkBorder border{};
    // Border widths aren't negative, so a sum of 0 means that neither side has one.
    gtk_style_context_get_border(gtk_widget_get_style_context(GTK_WIDGET(sidebar->gobj())), &border);
    EXPECT_EQ(border.left + border.right, 0);
}

TEST_F(WindowLayoutTest, TheContentsColumnListsTheHeadingsWhileTheOutlineIsOn)
{
    auto& window = openWindow();
    window.session().readingPosition().showOutline.set(true);
    show(window, "Doc.md", "# Title\n\n## First Part\n\n### Second Part\n\nText.\n");
    auto& column = window.outlineColumn();
    EXPECT_TRUE(test::spinUntil([&] {
        return column.get_mapped() && test::findLabel(column, "First Part") != nullptr &&
               test::findLabel(column, "Second Part") != nullptr;
    }));
    EXPECT_TRUE(test::spinUntil([&] { return column.get_width() == MainWindow::kOutlineColumnWidth; }));

    settle();
    window.activate_action("win.toggle-outline");
    // The action flips the session's setting and the column follows within the same call, so
    // neither check spins the loop first.
    EXPECT_FALSE(window.session().readingPosition().showOutline.get());
    EXPECT_FALSE(column.get_visible());
    window.activate_action("win.toggle-outline");
    EXPECT_TRUE(column.get_visible());
    // Focus mode closes it and keeps the setting.
    settle();
    window.activate_action("win.toggle-focus-mode");
    EXPECT_FALSE(column.get_visible());
    EXPECT_TRUE(window.session().readingPosition().showOutline.get());
}

TEST_F(WindowLayoutTest, ExportAsHTMLFromTheMenuWritesTheChosenFile)
{
    auto& window = openWindow();
    EXPECT_FALSE(actionEnabled(window, "export-html"));
    show(window, "Report.md", "# Quarterly Report\n\nNumbers.\n");
    ASSERT_TRUE(test::spinUntil([&] { return pageReady(window); }, 60s));
    settle();
    ASSERT_TRUE(actionEnabled(window, "export-html"));
    EXPECT_TRUE(actionEnabled(window, "export-pdf"));
    EXPECT_TRUE(actionEnabled(window, "print"));

    window.activate_action("win.export-html");
    GtkWidget* chooser = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (chooser = test::shownFileChooser()) != nullptr; }, 30s));
    // The suggested name is the document's with its extension replaced: Report.md becomes
    // Report.html.
    EXPECT_STREQ(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser)), "Report.html");
    const auto destination = files.path() / "Report.html";
    // The chooser takes the answer once it has read the start folder.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            // The test never sets a folder, so this wait also proves that the chooser starts in
            // files.path(). Each poll gets a new GFile reference and a new path string, and
            // releases both; the path stays null while the chooser has no file yet, which counts
            // as not ready.
            GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
            char* path = file != nullptr ? g_file_get_path(file) : nullptr;
            const bool ready = path != nullptr && destination == path;
            g_free(path);
            g_clear_object(&file);
            return ready;
        },
        30s));
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(test::spinUntil([&] { return std::filesystem::exists(destination); }, 30s));
    const auto page = test::fileContents(destination);
    EXPECT_NE(page.find("Quarterly Report"), std::string::npos);
    EXPECT_NE(page.find("<html"), std::string::npos);
    EXPECT_FALSE(window.session().alert.get().has_value());
}

TEST_F(WindowLayoutTest, PrintAndExportWaitForAReadPageWithText)
{
    auto& window = openWindow();
    show(window, "Empty.md", "  \n");
    // The expected state is the disabled one, which is also the state before anything has loaded.
    // There is no change to wait for, so the loop is settled first and the actions are checked
    // once.
    settle();
    EXPECT_FALSE(actionEnabled(window, "export-html"));
    EXPECT_FALSE(actionEnabled(window, "print"));
    show(window, "Doc.md", "# Doc\n");
    window.session().sourceEditing().toggleEditing();
    settle();
    EXPECT_FALSE(actionEnabled(window, "export-pdf"));
}

TEST_F(WindowLayoutTest, TheUsageReportFollowsTheWindowOnAndOffScreen)
{
    auto& window = openWindow();
    auto& visibility = window.visibility();
    // Focus is granted by the display server and may come late or not at all. It is asserted first
    // because the visibility checks below depend on the window being active.
    ASSERT_TRUE(test::spinUntil([&] { return window.is_active(); }, 30s)) << "the window never got the focus";
    EXPECT_TRUE(test::spinUntil([&] { return visibility.isVisible(); }));

    // Off screen without being closed.
    gtk_widget_unmap(GTK_WIDGET(window.gobj()));
    // Unmapping leaves the widget's visible flag set, so this passes only if visibility follows
    // mapping. No wait is needed, as GTK emits map and unmap during the call.
    EXPECT_FALSE(visibility.isVisible());
    gtk_widget_map(GTK_WIDGET(window.gobj()));
    EXPECT_TRUE(visibility.isVisible());

    // Another program's window takes the focus: no window of ours is active.
    Gtk::Window other;
    other.present();
    EXPECT_TRUE(test::spinUntil([&] { return !visibility.isVisible(); }, 30s));
    window.present();
    EXPECT_TRUE(test::spinUntil([&] { return visibility.isVisible(); }, 30s));
    // Destroyed only after the return was checked: closing it earlier could hand the focus back by
    // itself, and present() would no longer be what is tested.
    other.destroy();
}

TEST_F(WindowLayoutTest, ADueUpdateReminderShowsTheBannerInTheTopTrailingCorner)
{
    auto& window = openWindow();
    auto& banner = window.updateBanner();
    EXPECT_EQ(banner.banner(), nullptr);
    EXPECT_FALSE(banner.get_reveal_child());
    auto& updates = app->services().updates();
    updates.willHandleShowingUpdate(false, {"200", "2.4", "https://example.invalid/r"}, {});
    ASSERT_NE(banner.banner(), nullptr);
    EXPECT_TRUE(banner.get_reveal_child());
    EXPECT_EQ(banner.get_halign(), Gtk::Align::END);
    EXPECT_EQ(banner.get_margin_top(), 14);
    EXPECT_EQ(banner.get_margin_end(), 20);

    // Updates are not configured in tests: "View Update" shows the returned text.
    test::click(test::findButton(*banner.banner(), "View Update"));
    ASSERT_TRUE(window.session().alert.get().has_value());
    EXPECT_EQ(window.session().alert.get()->title, "Software Updates");

    updates.dismissReminder();
    EXPECT_FALSE(banner.get_reveal_child());
    // Dismissing empties the slot as well as closing the revealer, which brings it back to the
    // state checked at the start of the test.
    EXPECT_EQ(banner.banner(), nullptr);
}

TEST_F(WindowLayoutTest, FindInFolderShowsTheWindowsSearchSheet)
{
    auto& window = openWindow();
    const auto folder = files.write("Project/guide.md", "# Guide\n").parent_path();
    window.session().itemOpener().open({folder}, "test");
    ASSERT_TRUE(test::spinUntil([&] { return !window.host().folders().listedFolderURLs().empty(); }));
    settle();
    window.activate_action("win.find-in-folder");
    auto& sheet = window.workspaceSearch();
    EXPECT_TRUE(test::spinUntil([&] { return sheet.get_visible(); }));
    EXPECT_EQ(sheet.get_transient_for(), &window);
    // The sheet is closed through the session's value and not directly, which shows that the
    // window follows that value in both directions.
    window.session().folderSearch().showWorkspaceSearch.set(false);
    EXPECT_TRUE(test::spinUntil([&] { return !sheet.get_visible(); }));
}

} // namespace
} // namespace tolm::app
