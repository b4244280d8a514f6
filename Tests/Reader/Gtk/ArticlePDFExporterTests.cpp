/*
 * Exports a real article from a real web view to PDF and reads the result back with qpdf. The
 * fixture renders Markdown, loads it in a window and waits until the page is ready; tests then
 * start an export and spin the main loop until its single answer arrives. Besides the PDF itself,
 * they check what an export must leave behind: the page as it was, no print folder, no entry in
 * the recent files and no busy mark that would block the next export. The failure cases each cut
 * the export short at a different stage, and the last test covers the ordinary print dialog.
 */
#include "Reader/Gtk/ArticlePDFExporter.hpp"
#include "Reader/Gtk/PagePrinter.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Support/FakeReadingViewEnvironment.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/PageScriptEvaluation.hpp"
#include "Support/TemporaryConfigHome.hpp"
#include "Support/TemporaryFolder.hpp"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace tolm::reader {
namespace {

using namespace std::chrono_literals;
using Result = ArticlePDFExporter::Result;
using Kind = session::PageExportFailure::Kind;
using test::spinUntil;

// An upper bound for a wait, not a delay: spinUntil is given a condition and this limit, so it
// matters only when something hangs.
constexpr auto kDeadline = 120s;

// Printing goes to the file printer only, without a print server.
const bool kFilePrinterOnly = (::setenv("GTK_PRINT_BACKENDS", "file", 1), true);

// Counts only this test's own folders: exports elsewhere on the machine use
// the system's temporary folder.
std::set<std::string> temporaryExportFolders(const std::filesystem::path& scratch)
{
    std::set<std::string> names;
    // Throws if the folder does not exist, so it is called on the fixture's scratch folder and not
    // on the missing one used below.
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("tolmmarkdown-pdf-")) {
            names.insert(name);
        }
    }
    return names;
}

class ArticlePDFExporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The comma expression runs setenv while globals are initialised, before any test body,
        // and then yields true. Reading the constant here ties the fixture to that setting.
        ASSERT_TRUE(kFilePrinterOnly);
        // The file stays empty; only its path is needed, because the Markdown is rendered from
        // memory.
        const auto document = folder.write("doc.md", "");
        environment.documentPath = document.string();
        std::string markdown = "# Export\n\n## Table\n\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\n";
        // Enough text to run past one sheet, so that the page checks see more than a single short
        // page.
        for (int paragraph = 0; paragraph < 80; ++paragraph) {
            markdown += "Paragraph " + std::to_string(paragraph) + " of a page long enough for two sheets.\n\n";
        }
        const auto rendered =
            rendering::renderMarkdown(markdown, document, folder.path(), rendering::MarkdownRenderMode::reader);
        ReadingPageRequest request;
        request.snapshot = {1, "light", 17, 800, 1.6, "serif", false, folder.path().string()};
        request.bodyHTML = rendered.bodyHTML;
        window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
        view = std::make_unique<ReadingWebView>(environment, request);
        gtk_window_set_child(GTK_WINDOW(window), view->widget());
        gtk_window_present(GTK_WINDOW(window));
        // An export started before the page is ready would work on an unfinished document, so each
        // test begins from this state.
        ASSERT_TRUE(spinUntil(
            [this] { return view->coordinator().state() == ReadingPageCoordinator::PageState::ready; }, kDeadline))
            << "the page did not load";
    }

    void TearDown() override
    {
        // The window lets go of the web view's widget first; the object that owns the view is
        // deleted after that.
        gtk_window_destroy(GTK_WINDOW(window));
        view.reset();
    }

    // Runs one export to its end. The callback writes into a local variable, so the loop is spun
    // here until the answer is in. The empty braces stand for the default time limits.
    std::optional<Result> exportNow(bool darkPages)
    {
        std::optional<Result> result;
        ArticlePDFExporter::exportPDF(
            view->webView(), darkPages, [&](Result answer) { result = std::move(answer); }, {}, scratch.path());
        EXPECT_TRUE(spinUntil([&] { return result.has_value(); }, kDeadline));
        return result;
    }

    // A failed export's print folder is removed by a worker, soon after the answer.
    bool printFoldersGo()
    {
        return spinUntil([this] { return temporaryExportFolders(scratch.path()).empty(); }, kDeadline);
    }

    // Serialises the live document, so comparing two results shows any element, class or attribute
    // that an export added and did not take back.
    std::string pageMarkup()
    {
        const auto markup = test::evaluateInPage(view->webView(), "document.documentElement.outerHTML", 30s);
        return std::holds_alternative<std::string>(markup) ? std::get<std::string>(markup) : "";
    }

    test::TemporaryFolder folder;
    test::TemporaryFolder scratch;
    test::FakeReadingViewEnvironment environment;
    GtkWidget* window = nullptr;
    std::unique_ptr<ReadingWebView> view;
};

TEST_F(ArticlePDFExporterTest, LightAndDarkExportsAreA4PagesOnTheReadingColourAndLeaveThePageAsItWas)
{
    const std::string before = pageMarkup();
    // The colours are written as the PDF's fill operator rg takes them, in fractions of 255: 254 /
    // 255 = 0.9961 and 252 / 255 = 0.9882 for the light page, and 32, 34 and 37 for the dark one.
    for (const auto& [dark, colour] :
         {std::pair{false, "1.0000 0.9961 0.9882 rg"}, std::pair{true, "0.1255 0.1333 0.1451 rg"}}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto result = exportNow(dark);
        // Two layers: the optional tells whether an answer came at all, the Result inside it
        // whether the export succeeded. The detail is read only when there is an error to ask.
        ASSERT_TRUE(result && *result) << (result && !*result ? result->error().detail : "");
        const std::string& pdf = **result;
        ASSERT_TRUE(pdf.starts_with("%PDF-"));
        QPDF document;
        // qpdf reads from this memory without copying it, so the answer has to outlive the
        // document; it is declared earlier in the same turn of the loop.
        document.processMemoryFile("export.pdf", pdf.data(), pdf.size());
        auto pages = QPDFPageDocumentHelper(document).getAllPages();
        ASSERT_GE(pages.size(), 1u);
        bool printedText = false;
        for (auto& page : pages) {
            const auto box = page.getMediaBox().getArrayAsRectangle();
            // A4 is 210 by 297 mm, which is 595.28 by 841.89 points; the tolerance of 1 covers
            // rounding.
            EXPECT_NEAR(box.urx - box.llx, 595, 1);
            EXPECT_NEAR(box.ury - box.lly, 842, 1);
            Pl_Buffer contents("contents");
            // Joins the page's content streams and decodes them, so the operators can be searched
            // as text.
            page.pipeContents(&contents);
            auto bytes = contents.getBufferSharedPointer();
            const std::string text(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
            // The whole media box, corners included, is painted before anything else.
            EXPECT_TRUE(text.starts_with("q\n" + std::string(colour) + "\n")) << text.substr(0, 80);
            // Tj and TJ are the PDF operators that show text. One page with either is enough,
            // since the flag collects over all pages.
            printedText |= text.find("Tj") != std::string::npos || text.find("TJ") != std::string::npos;
        }
        EXPECT_TRUE(printedText) << "the article's text is printed over the colour";
        // After a success the folder is gone by the time the answer comes, so there is no waiting
        // here, unlike after a failure.
        EXPECT_TRUE(temporaryExportFolders(scratch.path()).empty());
        EXPECT_FALSE(ArticlePDFExporter::isExporting(view->webView()));
    }
    // Checked after both exports, so neither the dark colours nor the preparation for printing may
    // stay in the page.
    EXPECT_EQ(pageMarkup(), before);
}

TEST_F(ArticlePDFExporterTest, DiagramsMathAndCodeFarFromTheViewAreDrawnBeforePrinting)
{
    // While reading, the diagram far below is not drawn, nor its library loaded.
    std::string markdown = "# Far\n\n";
    // Puts the diagram far below the visible part, where the page does not draw it while reading.
    for (int paragraph = 0; paragraph < 200; ++paragraph) {
        markdown += "Paragraph " + std::to_string(paragraph) + " above the diagram.\n\n";
    }
    markdown += "$x^2$\n\n```cpp\nint x;\n```\n\n```mermaid\ngraph TD; A-->B;\n```\n";
    const auto document = folder.path() / "doc.md";
    ReadingPageRequest request;
    request.snapshot = {2, "light", 17, 800, 1.6, "serif", false, folder.path().string()};
    request.bodyHTML =
        rendering::renderMarkdown(markdown, document, folder.path(), rendering::MarkdownRenderMode::reader).bodyHTML;
    // Replaces the fixture's article in the same view, so readiness has to be awaited again.
    view->update(request);
    ASSERT_TRUE(spinUntil(
        [this] { return view->coordinator().state() == ReadingPageCoordinator::PageState::ready; }, kDeadline));
    // The precondition that gives the test its meaning: if the library were loaded already, the
    // checks after the export would prove nothing.
    ASSERT_EQ(test::evaluateInPage(view->webView(), "window.mermaid === undefined", 30s), ScriptResult{true});

    const auto result = exportNow(false);
    ASSERT_TRUE(result && *result) << (result && !*result ? result->error().detail : "");
    // Each !! turns a found element into true, so one boolean says that the diagram, the formula
    // and the highlighted code are all there.
    EXPECT_EQ(test::evaluateInPage(view->webView(),
                                   "!!document.querySelector('.mermaid.rendered') && "
                                   "!!document.querySelector('.math math') && !!document.querySelector('code.hljs')",
                                   30s),
              ScriptResult{true});
}

// The recently used files as GTK last wrote them.
std::string recentlyUsedFileText()
{
    // g_object_get hands out a copy that must be freed. Without a name the stream does not open
    // and the text stays empty.
    gchar* filename = nullptr;
    g_object_get(gtk_recent_manager_get_default(), "filename", &filename, nullptr);
    std::ifstream file(filename != nullptr ? filename : "");
    g_free(filename);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(ArticlePDFExporterTest, TheTemporaryPDFIsNotLeftInTheRecentlyUsedFiles)
{
    // GTK records files under the program's name (the application sets it), and refuses any without one.
    if (g_get_prgname() == nullptr) {
        g_set_prgname("tolm-markdown-tests");
    }
    // The recent files are stored as URIs, so the prefix to look for has to be one too, with the
    // same escaping as GTK's entries.
    gchar* scratchURI = g_filename_to_uri(scratch.path().c_str(), nullptr, nullptr);
    const std::string printedPrefix = std::string(scratchURI) + "/tolmmarkdown-pdf-";
    g_free(scratchURI);

    const auto result = exportNow(false);
    ASSERT_TRUE(result && *result) << (result && !*result ? result->error().detail : "");
    // GTK adds the printed file on a later turn and writes the list a moment
    // after: once a file added after the export is written, so is the export's.
    const auto marker = folder.write("marker.md", "x");
    // Added after the export, the marker shows when the list has been written. Without it, a
    // search that finds nothing could simply have come too early.
    gchar* markerURI = g_filename_to_uri(marker.c_str(), nullptr, nullptr);
    const std::string markerText = markerURI;
    gtk_recent_manager_add_item(gtk_recent_manager_get_default(), markerURI);
    g_free(markerURI);
    ASSERT_TRUE(spinUntil([&] { return recentlyUsedFileText().find(markerText) != std::string::npos; }, kDeadline))
        << "GTK did not write the recently used files";

    EXPECT_EQ(recentlyUsedFileText().find(printedPrefix), std::string::npos);
    // Looks at the manager's own list as well as the file. Both the list and its entries belong to
    // the caller, hence the full free at the end.
    GList* items = gtk_recent_manager_get_items(gtk_recent_manager_get_default());
    for (GList* item = items; item != nullptr; item = item->next) {
        EXPECT_FALSE(std::string_view(gtk_recent_info_get_uri(static_cast<GtkRecentInfo*>(item->data)))
                         .starts_with(printedPrefix));
    }
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(gtk_recent_info_unref));
}

TEST_F(ArticlePDFExporterTest, ASecondExportWhileTheFirstRunsIsBusyAndPrintingWaits)
{
    std::optional<Result> first, second;
    // The two exports are started without turning the main loop in between, so the first is
    // certainly still running when the second asks.
    ArticlePDFExporter::exportPDF(
        view->webView(), false, [&](Result answer) { first = std::move(answer); }, {}, scratch.path());
    ArticlePDFExporter::exportPDF(
        view->webView(), false, [&](Result answer) { second = std::move(answer); }, {}, scratch.path());
    PagePrinter::printPage(view->webView());
    ASSERT_TRUE(spinUntil([&] { return second.has_value(); }, kDeadline));
    ASSERT_FALSE(*second);
    // The second is refused at once as busy instead of being queued, and the first goes on to
    // succeed.
    EXPECT_EQ(second->error().kind, Kind::busy);
    GListModel* toplevels = gtk_window_get_toplevels();
    // The one window is the fixture's own; a print dialog would be a second.
    EXPECT_EQ(g_list_model_get_n_items(toplevels), 1u) << "no print dialog during an export";

    ASSERT_TRUE(spinUntil([&] { return first.has_value(); }, kDeadline));
    EXPECT_TRUE(*first);
    EXPECT_TRUE(temporaryExportFolders(scratch.path()).empty());
}

TEST_F(ArticlePDFExporterTest, APageInNoWindowIsUnavailableAndTheNextExportCanStart)
{
    // Taking the widget out of the window drops the window's reference. This extra one is held
    // until the widget is back in a window.
    platform::GObjectPtr<GtkWidget> held = platform::GObjectPtr<GtkWidget>::retained(view->widget());
    gtk_window_set_child(GTK_WINDOW(window), nullptr);
    const auto outside = exportNow(false);
    ASSERT_TRUE(outside && !*outside);
    EXPECT_EQ(outside->error().kind, Kind::unavailable);
    // A failure answers before its folder is removed, so this has to wait.
    EXPECT_TRUE(printFoldersGo());
    // The preparation was taken back.
    EXPECT_EQ(test::evaluateInPage(view->webView(),
                                   "document.querySelectorAll('[id^=\"tolmmarkdown-print-\"], "
                                   "[data-tolmmarkdown-print-owner], .tolmmarkdown-print-table').length",
                                   30s),
              ScriptResult{0.0});

    gtk_window_set_child(GTK_WINDOW(window), view->widget());
    held.reset();
    // A failed export must clear its busy mark; otherwise this one would be refused.
    const auto inside = exportNow(false);
    EXPECT_TRUE(inside && *inside);
}

TEST_F(ArticlePDFExporterTest, AWebProcessThatDiesEndsTheExportWithAFailure)
{
    std::optional<Result> result;
    ArticlePDFExporter::exportPDF(
        view->webView(), false, [&](Result answer) { result = std::move(answer); }, {}, scratch.path());
    // The web process ends right after the start, so the page's scripts can no longer reply. The
    // export has to notice this itself and still answer.
    webkit_web_view_terminate_web_process(view->webView());
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, kDeadline));
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().kind, Kind::printFailed);
    EXPECT_FALSE(ArticlePDFExporter::isExporting(view->webView()));
    EXPECT_TRUE(printFoldersGo());
}

TEST_F(ArticlePDFExporterTest, APrintFolderThatCannotBeMadeFailsBeforeThePageIsTouched)
{
    const std::string before = pageMarkup();
    std::optional<Result> result;
    // The parent folder does not exist, so creating the print folder in it fails. The unchanged
    // markup afterwards shows that this happens before any preparation of the page.
    ArticlePDFExporter::exportPDF(
        view->webView(), false, [&](Result answer) { result = std::move(answer); }, {}, scratch.path() / "missing");
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, kDeadline));
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().kind, Kind::fileSystem);
    EXPECT_FALSE(ArticlePDFExporter::isExporting(view->webView()));
    EXPECT_EQ(pageMarkup(), before);
}

TEST_F(ArticlePDFExporterTest, AnUnansweredWaitEndsAtItsLimit)
{
    // No time at all for the page's scripts (the print folder has the
    // print's time): the export still answers, once.
    int answers = 0;
    std::optional<Result> result;
    ArticlePDFExporter::exportPDF(
        view->webView(), false,
        [&](Result answer) {
            ++answers;
            result = std::move(answer);
        },
        {0ms, 0ms, std::chrono::duration_cast<std::chrono::milliseconds>(kDeadline)}, scratch.path());
    ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, kDeadline));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(ArticlePDFExporter::isExporting(view->webView()));
    // The page answers scripts in order: the export's late replies come
    // before the answer to one evaluated now.
    const auto marker = test::evaluateInPage(view->webView(), "'after'", 30s);
    ASSERT_TRUE(std::holds_alternative<std::string>(marker));
    // A reply that comes after the limit must not call the callback again. The marker's answer
    // ensures that such replies have been handled before the count is read.
    EXPECT_EQ(answers, 1);
}

TEST_F(ArticlePDFExporterTest, ThePrintDialogIsShownForThePagesWindowWithoutANestedLoop)
{
    // Returns at once and the test itself spins the loop. With a nested loop, this call would not
    // come back until the dialog was closed.
    PagePrinter::printPage(view->webView());
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(spinUntil(
        [&] {
            GListModel* toplevels = gtk_window_get_toplevels();
            for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
                // g_list_model_get_item returns a new reference, which the smart pointer takes
                // over and drops. The plain pointer kept in dialog stays valid because GTK holds
                // its open windows.
                const platform::GObjectPtr<GtkWidget> candidate(GTK_WIDGET(g_list_model_get_item(toplevels, i)));
                if (g_strcmp0(gtk_widget_get_name(candidate.get()), "print-dialog") == 0) {
                    dialog = candidate.get();
                }
            }
            // Being in the list is not enough: a window is listed from its creation, so the wait
            // goes on until it is shown.
            return dialog != nullptr && gtk_widget_get_visible(dialog);
        },
        kDeadline));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(window));
    // Cancelling stands in for the user and lets the dialog close. The count then falls back to 1,
    // the fixture's window, so nothing is left for the next test.
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(spinUntil([] { return g_list_model_get_n_items(gtk_window_get_toplevels()) == 1; }, kDeadline));
}

} // namespace
} // namespace tolm::reader
