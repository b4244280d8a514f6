/*
 * Drives the print, PDF and HTML export commands of one session against fakes: the panels keep
 * each save request until a test answers it, and the page exporter keeps each PDF request until a
 * test calls its done callback. A PDF thus passes through separate stages, from command to panel
 * answer to finished bytes to background write, and tests change the session between them. HTML
 * skips the exporter, as its page is built and written in a background job. Results are read from
 * the files on disk, the session's alert and the recorded usage events.
 */
#include "Reader/ExportedHTMLPage.hpp"
#include "Session/ExportCommands.hpp"
#include "Session/SourceEditing.hpp"
#include "SessionFixture.hpp"
#include "Support/FakeExportPanels.hpp"
#include "Support/FakeRenderedPageExporter.hpp"
#include "Support/FileContents.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolm::session {
namespace {

using Failure = PageExportFailure;

class ExportCommandsTests : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        exporter = std::make_shared<test::FakeRenderedPageExporter>();
        session().renderedPageExporter = exporter;
        commands = std::make_unique<ExportCommands>(session(), panels, &reader::exportedHTMLPage);
        document = write("docs/a.b.md", "# Title\n\nBody text.\n");
        openAndFinish(document);
        // Several tests compare the whole event list, so whatever opening the document recorded
        // must not be in it.
        usage.events.clear();
    }

    // Confirms the newest panel with `file` and runs the write task it starts.
    void choose(const std::filesystem::path& file, bool darkPages = false)
    {
        // Guards the back() below against an empty list. A fatal assertion leaves only this
        // helper, so the calling test carries on after it.
        ASSERT_FALSE(panels.panels.empty());
        panels.panels.back().chosen(file, darkPages);
        scheduler.runPosted();
    }

    // One test resets this pointer to stand for a page that has gone; nothing may be read through
    // it after that.
    std::shared_ptr<test::FakeRenderedPageExporter> exporter;
    test::FakeExportPanels panels;
    // Held by pointer so that a test can destroy the commands while a PDF is still being made.
    // Declared after the panels it is given, so it is also destroyed before them.
    std::unique_ptr<ExportCommands> commands;
    std::filesystem::path document;
    // These values come back in the second line of the exported HTML, where 18 is written as
    // 18.0px, 720 as 720.0px and true as 1.
    const ExportedArticleShell shell{"dark", "mono", true, 18, 720, 1.6};
};

TEST_F(ExportCommandsTests, CommandsNeedAReadyDocumentWithTextThatIsReadOrSearched)
{
    EXPECT_TRUE(commands->canExport());
    session().sourceEditing().interaction.set(DocumentInteraction::searching);
    EXPECT_TRUE(commands->canExport());
    // Both states refuse an export even though the document is still ready and has text.
    for (const auto interaction : {DocumentInteraction::editing, DocumentInteraction::externalChange}) {
        session().sourceEditing().interaction.set(interaction);
        EXPECT_FALSE(commands->canExport());
    }
    // Back to reading, so that the loading phase alone accounts for the refusal that follows.
    session().sourceEditing().interaction.set(DocumentInteraction::reading);
    session().phase.set(SessionPhase::loading());
    EXPECT_FALSE(commands->canExport());

    // This document loads normally but holds only spaces, tabs and line breaks, which does not
    // count as text.
    openAndFinish(write("docs/blank.md", "  \n\n\t\n \n"));
    usage.events.clear();
    EXPECT_FALSE(commands->canExport());
    // The commands are called although canExport() is false: each has to refuse by itself, with no
    // panel, no print and no usage event.
    commands->printDocument();
    commands->exportPDF();
    commands->exportHTML(shell);
    EXPECT_TRUE(panels.panels.empty());
    EXPECT_EQ(exporter->prints, 0);
    EXPECT_TRUE(usage.events.empty());
}

TEST_F(ExportCommandsTests, PanelsProposeTheDocumentsNameInItsFolder)
{
    commands->exportPDF();
    commands->exportHTML(shell);
    ASSERT_EQ(panels.panels.size(), 2u);
    // Only the last extension gives way, so "a.b.md" becomes "a.b.pdf" and keeps its inner dot.
    EXPECT_EQ(panels.panels[0].request,
              (SavePanelRequest{"Export as PDF", "application/pdf", "a.b.pdf", document.parent_path(), true}));
    EXPECT_EQ(panels.panels[1].request,
              (SavePanelRequest{"Export as HTML", "text/html", "a.b.html", document.parent_path(), false}));

    // A name without an extension just gains one. A leading dot does not begin an extension, the
    // same rule std::filesystem::path::stem() follows, so ".hidden" stays whole and becomes
    // ".hidden.pdf".
    const std::vector<std::pair<std::string, std::string>> names = {{"README.md", "README.pdf"},
                                                                    {"notes", "notes.pdf"},
                                                                    {"Guide.markdown", "Guide.pdf"},
                                                                    {".hidden", ".hidden.pdf"}};
    for (const auto& [name, proposed] : names) {
        EXPECT_EQ(proposedExportName(name, ".pdf"), proposed);
    }
}

TEST_F(ExportCommandsTests, PrintAndPDFWaitForAReadyPage)
{
    exporter->ready = false;
    commands->printDocument();
    commands->exportPDF();
    EXPECT_TRUE(panels.panels.empty());
    exporter->ready = true;
    commands->printDocument();
    EXPECT_EQ(exporter->prints, 1);
    // Exactly one event: the print refused while the page was not ready left none behind.
    EXPECT_EQ(usage.events, std::vector<std::string>{"featureUsed print requested menu"});

    // A page gone between the panel and its answer: nothing is asked or written.
    commands->exportPDF();
    exporter.reset();
    choose(files.path() / "out.pdf", true);
    EXPECT_FALSE(std::filesystem::exists(files.path() / "out.pdf"));
}

TEST_F(ExportCommandsTests, APDFIsWrittenWithTheDarkPagesChoiceAndReplacesAnOldFile)
{
    // The target exists beforehand, so its old text shows when the replacement really happens.
    const auto target = write("out/old.pdf", "old");
    commands->exportPDF();
    choose(target, true);
    ASSERT_EQ(exporter->exports.size(), 1u);
    EXPECT_TRUE(exporter->exports[0].darkPages);
    // The fake makes no PDF itself; this call plays the page delivering its bytes. It only queues
    // the write, which is why the old text is still there until the background job runs.
    exporter->exports[0].done(std::string("%PDF-1.4 new"));
    // Written off the main thread.
    ASSERT_EQ(scheduler.backgroundJobCount(), 1u);
    EXPECT_EQ(test::fileContents(target), "old");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(test::fileContents(target), "%PDF-1.4 new");
    EXPECT_EQ(session().alert.get(), std::nullopt);
    EXPECT_EQ(usage.events, std::vector<std::string>{"track exportUsed format=pdf source=menu"});
}

TEST_F(ExportCommandsTests, PDFFailuresShowTheirAlertAndWriteNothing)
{
    struct Case {
        const char* name;
        // Runs after the file is chosen and before the PDF bytes arrive, the stretch in which the
        // user could go on working.
        std::function<void()> meanwhile;
        // Either the PDF's bytes or the failure that the page reports.
        RenderedPageExporting::PDFResult result;
        std::filesystem::path target;
        std::string message;
    };
    const std::string changed = "The document changed before the PDF was saved.";
    const std::string unwritable = "Tolm Markdown could not write the PDF you chose.";
    const auto nothing = [] {};
    // The first three cases fail in the output itself: the page reports an error, delivers no
    // bytes, or the target's folder does not exist. The last two deliver good bytes, but the
    // session has moved on. Opening the same unchanged file again is enough to count as a change.
    const std::vector<Case> cases = {
        {"page failed", nothing, tl::unexpected(Failure{Failure::Kind::printFailed, "x"}), files.path() / "a.pdf",
         unwritable},
        {"empty bytes", nothing, std::string(), files.path() / "b.pdf", unwritable},
        {"no such folder", nothing, std::string("%PDF-"), files.path() / "none" / "c.pdf", unwritable},
        {"editing", [this] { session().sourceEditing().interaction.set(DocumentInteraction::editing); },
         std::string("%PDF-"), files.path() / "d.pdf", changed},
        {"reloaded", [this] { openAndFinish(document); }, std::string("%PDF-"), files.path() / "e.pdf", changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "editing" case leaves the session editing, where no export can start. Without this
        // the next exportPDF() would open no panel and choose() would answer the previous one
        // again.
        session().sourceEditing().interaction.set(DocumentInteraction::reading);
        usage.events.clear();
        // Emptied so that exports[0] below is this case's request.
        exporter->exports.clear();
        commands->exportPDF();
        choose(c.target);
        ASSERT_EQ(exporter->exports.size(), 1u);
        c.meanwhile();
        // Cleared a second time because meanwhile() may open a document, and only the failure
        // event is to be compared.
        usage.events.clear();
        exporter->exports[0].done(c.result);
        scheduler.runAllBackgroundJobs();
        ASSERT_TRUE(session().alert.get());
        EXPECT_EQ(session().alert.get()->title, "Could not save the PDF");
        EXPECT_EQ(session().alert.get()->message, c.message);
        EXPECT_FALSE(std::filesystem::exists(c.target));
        EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed export failed recoverable"});
    }
}

TEST_F(ExportCommandsTests, AnAnswerAfterTheWindowClosedIsIgnored)
{
    commands->exportPDF();
    choose(files.path() / "late.pdf");
    ASSERT_EQ(exporter->exports.size(), 1u);
    // The fake exporter still holds the done callback, which now outlives the object that asked
    // for it. Calling it must neither touch the destroyed commands nor write the file.
    commands.reset();
    exporter->exports[0].done(std::string("%PDF-"));
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(std::filesystem::exists(files.path() / "late.pdf"));
}

TEST_F(ExportCommandsTests, TheHTMLPageIsBuiltOffTheMainThreadAndWrittenWhole)
{
    const auto target = files.path() / "a.b.html";
    commands->exportHTML(shell);
    choose(target);
    ASSERT_EQ(scheduler.backgroundJobCount(), 1u);
    // Choosing the file only queues the job; nothing is on disk until it has run.
    EXPECT_FALSE(std::filesystem::exists(target));
    scheduler.runAllBackgroundJobs();

    const std::string page = test::fileContents(target);
    // Cuts out the text between the first and second line breaks. For "A\nB\nC" the breaks are at
    // 1 and 3, so it takes 3 - 1 - 1 = 1 character from position 2, which is "B".
    const auto secondLine =
        page.substr(page.find('\n') + 1, page.find('\n', page.find('\n') + 1) - page.find('\n') - 1);
    EXPECT_EQ(secondLine,
              "<html class=\"dark\" data-theme=\"dark\" data-reading-type=\"mono\" data-reduce-motion=\"1\" "
              "style=\"--reading-size: 18.0px; --reading-width: 720.0px; --line-height: 1.6;\">");
    EXPECT_NE(page.find("<p>Body text.</p>"), std::string::npos);
    // The closing tag at the very end shows that the page was not cut short.
    EXPECT_TRUE(page.ends_with("</html>"));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(usage.events, std::vector<std::string>{"track exportUsed format=html source=menu"});
}

// A new export is made as the user's other files are (0666 less the umask);
// a file it replaces keeps its own mode.
TEST_F(ExportCommandsTests, ExportsTakeTheUsersUsualModeAndAReplacedFileKeepsItsOwn)
{
    // The mask drops the file type bits that st_mode also carries, leaving the permission bits to
    // compare with values such as 0640.
    const auto mode = [](const std::filesystem::path& file) {
        // The word struct is needed here, because stat is also the name of the function called
        // below.
        struct stat status {};
        EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
        return status.st_mode & 07777;
    };
    // Leaves the write queued. Each call below is followed by exportHTML(), which runs every
    // waiting background job, so keep that order or run the jobs here.
    const auto exportPDF = [this](const std::filesystem::path& target) {
        commands->exportPDF();
        choose(target);
        ASSERT_FALSE(exporter->exports.empty());
        exporter->exports.back().done(std::string("%PDF-1.4"));
    };
    const auto exportHTML = [this](const std::filesystem::path& target) {
        commands->exportHTML(shell);
        choose(target);
        scheduler.runAllBackgroundJobs();
    };
    // The umask belongs to the whole process, so it is put back before the checks. With 027, a new
    // file gets 0666 less 027, which is 0640.
    const mode_t previous = ::umask(027);
    exportPDF(files.path() / "new.pdf");
    exportHTML(files.path() / "new.html");
    const auto oldPDF = write("old.pdf", "old");
    const auto oldHTML = write("old.html", "old");
    // Set explicitly, since write() ran under the changed umask. Both modes differ from 0640, so a
    // replaced file that was given a new file's mode would be noticed.
    std::filesystem::permissions(oldPDF, std::filesystem::perms(0604));
    std::filesystem::permissions(oldHTML, std::filesystem::perms(0600));
    exportPDF(oldPDF);
    exportHTML(oldHTML);
    ::umask(previous);

    EXPECT_EQ(mode(files.path() / "new.pdf"), 0640u);
    EXPECT_EQ(mode(files.path() / "new.html"), 0640u);
    EXPECT_EQ(mode(oldPDF), 0604u);
    EXPECT_EQ(mode(oldHTML), 0600u);
    EXPECT_EQ(test::fileContents(oldPDF), "%PDF-1.4");
    EXPECT_NE(test::fileContents(oldHTML), "old");
}

TEST_F(ExportCommandsTests, AnHTMLExportWhoseDocumentChangedTellsTheUser)
{
    const auto target = files.path() / "changed.html";
    commands->exportHTML(shell);
    choose(target);
    // Editing begins after the file was chosen and before the background job has run, so a change
    // this late must still stop the write.
    session().sourceEditing().interaction.set(DocumentInteraction::editing);
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_TRUE(session().alert.get());
    EXPECT_EQ(session().alert.get()->title, "Could not save the HTML");
    EXPECT_EQ(session().alert.get()->message, "The document changed before the HTML was saved.");
    EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed export failed recoverable"});

    // A write that fails has its own message.
    session().sourceEditing().interaction.set(DocumentInteraction::reading);
    // Works only because the session is reading again; while editing, no second panel would open.
    // The alert from this failure then replaces the earlier one.
    commands->exportHTML(shell);
    choose(files.path() / "none" / "x.html");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().alert.get()->message, "Tolm Markdown could not write the HTML you chose.");
}

} // namespace
} // namespace tolm::session
