/*
 * Checks how a window's session opens documents: a request on the main thread queues a background
 * load, and its result is later applied to the shown document, phase, history, reading position,
 * recents and usage events. The scheduler is driven by hand, so a test can assert on the state
 * between request and result before it runs the queued jobs. openAndFinish takes a document
 * through both halves for tests that care about the end state. The fakes record calls and events
 * as plain strings in order, so the tests pin both the wording and the sequence. These records
 * pile up during a test, which is why some tests clear usage.events before the step they measure.
 */
#include "Platform/BookmarkStore.hpp"
#include "Platform/SecurityScope.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "SessionFixture.hpp"
#include "Support/AsNobody.hpp"
#include "Usage/UsageVocabulary.hpp"

#include "Session/FindAndReplace.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolm::session {
namespace {

class DocumentOpening : public SessionFixture {
protected:
    // Matches the start of an event, so a test can leave out fields it doesn't care about. Fields
    // come in alphabetical order, so a prefix that reaches open_source must also spell out
    // document_context and the has_ flags before it.
    bool usageHas(std::string_view prefix) const
    {
        return std::any_of(usage.events.begin(), usage.events.end(),
                           [&](const std::string& event) { return event.starts_with(prefix); });
    }
    // Puts the session in the state of an unsaved edit without using the editor. It changes a copy
    // and sets it back whole, so the change goes through the observable value. A document must
    // already be shown, because the optional is dereferenced without a check.
    void makeDirty()
    {
        OpenDocument edited = *session().document.get();
        edited.draft = "changed";
        edited.isDirty = true;
        session().document.set(edited);
    }
};

TEST_F(DocumentOpening, ASuccessfulLoadBringsTheWindowUpToDate)
{
    const auto root = files.path() / "w";
    const auto file = write("w/notes/guide.md", "# Guide\n\nText\n\n## Install\n");
    folders->roots = {root};
    auto& s = session();
    // Seeds a position kept by this window under the normalized path; it is found again below
    // although the open asks for the path in another spelling.
    s.readingPosition().scrollFractions[file.string()] = 0.4;

    // The detour through ".." checks normalization: the document URL, the selection, history and
    // recents must all end up with the plain path held in file.
    s.documentOpener().openDocument(files.path() / "w/notes/../notes/guide.md", true, std::nullopt, false, "sidebar");
    // Nothing was shown before, so the window goes to loading at once. The jobs have not run yet,
    // so this sees the state between request and result.
    EXPECT_EQ(s.phase.get(), SessionPhase::loading());
    EXPECT_EQ(s.loadGeneration.get(), 1);
    scheduler.runAllBackgroundJobs();

    const OpenDocument& document = *s.document.get();
    EXPECT_EQ(document.url, file);
    EXPECT_EQ(document.displayName, "guide.md");
    EXPECT_EQ(document.relativePath, "notes/guide.md");
    EXPECT_EQ(document.source, "# Guide\n\nText\n\n## Install\n");
    // The two headings are "# Guide" and "## Install". With no heading asked for, the first one
    // becomes active, hence "guide" below.
    EXPECT_EQ(document.rendered.headings.size(), 2u);
    EXPECT_EQ(document.generation, 1);
    EXPECT_TRUE(document.modifiedAt.has_value());
    EXPECT_FALSE(document.identity.empty());
    EXPECT_EQ(s.phase.get(), SessionPhase::ready());
    EXPECT_EQ(s.sidebarState().selectedFilePath.get(), file.string());
    EXPECT_EQ(s.readingPosition().activeHeadingID.get(), "guide");
    EXPECT_EQ(s.readingPosition().pendingFraction.get(), 0.4); // this window's own position wins over the stored one
    EXPECT_EQ(s.readingPosition().scrollToken.get(), 1);
    // The watcher starts from the text just loaded, so that text counts as already seen.
    EXPECT_EQ(s.documentWatching().seenDiskRevision, document.source);
    EXPECT_EQ(s.history.get().current, (HistoryLocation{file.string(), std::nullopt}));
    EXPECT_EQ(preferences->lastDocumentPath().get(), file.string());
    ASSERT_EQ(recents->items().get().size(), 1u);
    EXPECT_EQ(recents->items().get()[0].path, file.string());
    EXPECT_EQ(platform::BookmarkStore::resolve(recents->items().get()[0].bookmark),
              (platform::BookmarkStore::Resolved{file, false}));
    EXPECT_EQ(watching->calls, std::vector<std::string>{"watch"});
    EXPECT_EQ(folders->calls, (std::vector<std::string>{"expandAncestors " + file.string()}));
    // Comparing the whole list also proves that one opening sends exactly one event.
    EXPECT_EQ(usage.events,
              std::vector<std::string>{
                  "track documentOpened document_context=user has_math=false has_mermaid=false "
                  "has_tables=false open_source=sidebar size_bucket=under_10kb workspace_mode=single_file"});
    EXPECT_EQ(monitor->calls.back(), "resetClock " + file.string());
    EXPECT_EQ(s.usageSources.documentSource, "sidebar");
}

TEST_F(DocumentOpening, AnotherDocumentReplacesTheShownOneOnlyWhenItArrives)
{
    const auto a = write("a.md", "# A\n");
    // Holds one mermaid block, one formula and one table, so that all three has_ flags in the
    // usage event turn true.
    const auto b = write("b.md", "```mermaid\ngraph\n```\n\n$x$\n\n|a|\n|-|\n|1|\n");
    // Stored outside the window. The window has no position of its own for b.md, so 0.5 is what
    // gets restored, and that restoring is reported as a usage event too.
    positions->record(0.5, b);
    openAndFinish(a);
    auto& s = session();
    s.documentOpener().openDocument(b, true, std::nullopt, false, "sidebar");
    // While a document is on screen a new load does not switch the phase to loading; the old
    // document stays until the result is applied.
    EXPECT_EQ(s.phase.get(), SessionPhase::ready());
    EXPECT_EQ(s.document.get()->url, a);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(s.document.get()->url, b);
    EXPECT_EQ(s.document.get()->generation, 2);
    EXPECT_EQ(s.readingPosition().pendingFraction.get(), 0.5);
    // The back stack gets a.md when b.md is applied, because the history moves with the document
    // that is shown.
    EXPECT_EQ(s.history.get().backStack, std::vector{(HistoryLocation{a.string(), std::nullopt})});
    EXPECT_TRUE(usageHas("track documentOpened document_context=user has_math=true has_mermaid=true has_tables=true"));
    EXPECT_TRUE(usageHas("featureUsed reading_position restored unknown"));
}

TEST_F(DocumentOpening, TheNewestOpenWinsWhateverOrderTheLoadsFinishIn)
{
    const auto a = write("a.md", "A");
    const auto b = write("b.md", "B");
    auto& s = session();
    s.documentOpener().openDocument(a, true);
    s.documentOpener().openDocument(b, true);
    EXPECT_EQ(s.loadGeneration.get(), 2);
    EXPECT_EQ(scheduler.backgroundJobCount(), 1u);  // the first load's result can no longer apply
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(s.document.get()->url, b);
    // Two loads were asked for but one document was applied: loadGeneration counts requests and
    // reaches 2, while the document's generation counts arrivals and stays at 1.
    EXPECT_EQ(s.document.get()->generation, 1);
}

TEST_F(DocumentOpening, ALoadFinishingAfterTheWindowClosedChangesNothing)
{
    const auto a = write("a.md", "A");
    session().documentOpener().openDocument(a, true);
    // The job is still queued when the session goes away, so it must cope with having no session
    // to report to. The recents list outlives the session, which makes it the place where a late
    // result would show.
    closeSession();
    scheduler.runAllBackgroundJobs();
    EXPECT_TRUE(recents->items().get().empty());
}

TEST_F(DocumentOpening, ANonMarkdownURLOnlyPutsTheSelectionBack)
{
    const auto a = write("a.md", "A");
    const auto text = write("notes.txt", "x");
    openAndFinish(a);
    auto& s = session();
    // Acts as a click in the sidebar, which has moved the selection before the open is refused.
    s.sidebarState().selectedFilePath.set(text.string());
    s.documentOpener().openDocument(text, true);
    EXPECT_EQ(s.sidebarState().selectedFilePath.get(), a.string());
    // The 1 comes from opening a.md. The text file is turned away on the main thread by its
    // extension, so no generation is used up and no job is queued.
    EXPECT_EQ(s.loadGeneration.get(), 1);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
}

// Whether the path names a folder is asked on the load's worker, so the
// request goes ahead on the main thread; once the worker finds a folder it is
// dropped without a message, and the window shows what it showed before.
TEST_F(DocumentOpening, AFolderNamedLikeADocumentIsDroppedOnceTheWorkerFindsIt)
{
    const auto a = write("a.md", "A");
    const auto book = files.makeFolder("book.md");
    auto& s = session();
    s.sidebarState().selectedFilePath.set(book.string());
    s.documentOpener().openDocument(book, true);
    EXPECT_EQ(s.phase.get(), SessionPhase::loading());
    scheduler.runAllBackgroundJobs();
    // With no document to fall back on, the phase returns to empty and the selection is cleared.
    EXPECT_EQ(s.phase.get(), SessionPhase::empty());
    EXPECT_EQ(s.document.get(), std::nullopt);
    EXPECT_EQ(s.sidebarState().selectedFilePath.get(), std::nullopt);

    // Second round, with a document shown: dropping the folder must now lead back to a.md and the
    // ready phase instead of to an empty window.
    openAndFinish(a);
    s.sidebarState().selectedFilePath.set(book.string());
    openAndFinish(book);
    EXPECT_EQ(s.document.get()->url, a);
    EXPECT_EQ(s.phase.get(), SessionPhase::ready());
    EXPECT_EQ(s.sidebarState().selectedFilePath.get(), a.string());
    // The dropped folder leaves no trace: no history step, no entry in recents beyond a.md, and no
    // failure event.
    EXPECT_FALSE(s.history.get().canGoBack());
    EXPECT_EQ(recents->items().get().size(), 1u);
    EXPECT_FALSE(usageHas("operationFailed"));
}

// Access to a document outside the listed folders is looked at on the
// load's worker: with the way to the file barred while the open is asked, as
// a hung mount would bar it, the access made once the worker can look has
// started.
TEST_F(DocumentOpening, AccessToADocumentOutsideTheFoldersIsTakenOnTheWorker)
{
    const auto inside = write("w/a.md", "A");
    const auto outside = write("elsewhere/b.md", "B");
    folders->roots = {files.path() / "w"};
    auto& s = session();
    // The request itself has to run inside the callback, since that is the stretch in which a look
    // at the disk from the main thread would fail. A false result means the privileges could not
    // be dropped, so the test is skipped rather than failed.
    if (!test::AsNobody::whileBarred(files.path(), [&] {
        s.documentOpener().openDocument(outside, true);
    })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    // The request has taken no access yet; the scope appears once the job has run and its result
    // is applied.
    EXPECT_EQ(s.fileScope.get(), nullptr);
    scheduler.runAllBackgroundJobs();
    ASSERT_NE(s.fileScope.get(), nullptr);
    EXPECT_EQ(s.fileScope.get()->url(), outside);
    EXPECT_TRUE(s.fileScope.get()->started());
    EXPECT_EQ(s.document.get()->url, outside);

    openAndFinish(inside);  // the folder's access covers it
    EXPECT_EQ(s.fileScope.get(), nullptr);
}

// The usage event's document context follows links through the disk on the
// load's worker: with the way to the file barred while the main thread
// applies the load, a link into the sample project still counts as the sample.
TEST_F(DocumentOpening, TheOpenedDocumentsUsageContextIsToldOnTheWorker)
{
    write("SampleProject/guide.md", "# Guide\n");
    std::filesystem::create_directory_symlink(files.path() / "SampleProject", files.path() / "shortcut");
    // Uses the real context function, because the test depends on it following the link from
    // shortcut to SampleProject.
    usage.contexts = [](const std::filesystem::path& document) {
        return usage::usageDocumentContext(document, std::nullopt);
    };
    auto& s = session();
    s.documentOpener().openDocument(files.path() / "shortcut/guide.md", true, std::nullopt, false, "sidebar");
    // Runs just the worker's half of the load and leaves the posted half waiting, so the two can
    // run under different disk access.
    scheduler.runBackgroundWork(0);
    // The result is applied while the path is barred. If the context were worked out here, the
    // link could not be followed and the event would not say sample.
    if (!test::AsNobody::whileBarred(files.path(), [&] { scheduler.runPosted(); })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    // The space at the end of the prefix makes sure that the value is exactly "sample" and not a
    // longer word starting with it.
    EXPECT_TRUE(usageHas("track documentOpened document_context=sample "));
    EXPECT_EQ(s.usageSources.documentContext, "sample");
}

TEST_F(DocumentOpening, ADirtyDraftHoldsAnotherOpenBehindThePrompt)
{
    const auto a = write("a.md", "A");
    const auto b = write("b.md", "B");
    openAndFinish(a);
    makeDirty();
    auto& s = session();
    s.documentOpener().openDocument(a, true);
    EXPECT_EQ(s.documentSaving().pendingAction.get(), std::nullopt);  // the same document: editing goes on

    // Selecting b.md first shows that holding the open back also returns the selection to the
    // document still on screen.
    s.sidebarState().selectedFilePath.set(b.string());
    s.documentOpener().openDocument(b, false, "intro", false, "recent");
    // The pending action carries the URL, the flag and the heading but no source. The source is
    // parked in nextSource, where the later open picks it up.
    EXPECT_EQ(s.documentSaving().pendingAction.get(), PendingAction::open(b, false, "intro"));
    EXPECT_EQ(s.sidebarState().selectedFilePath.get(), a.string());
    EXPECT_EQ(s.usageSources.nextSource, "recent");
    // Still the 1 from opening a.md: the held request has not started a load.
    EXPECT_EQ(s.loadGeneration.get(), 1);

    // The prompt's answer reopens without a source of its own: the parked one counts.
    OpenDocument clean = *s.document.get();
    // Stands for the prompt being settled: once the draft is no longer dirty, the open can go
    // through.
    clean.isDirty = false;
    s.document.set(clean);
    openAndFinish(b, false, std::nullopt, false, std::nullopt);
    EXPECT_TRUE(usageHas("track documentOpened document_context=user has_math=false has_mermaid=false "
                         "has_tables=false open_source=recent"));
    // The parked source is used up by one opening, so it can't be credited to a later one.
    EXPECT_EQ(s.usageSources.nextSource, std::nullopt);
}

TEST_F(DocumentOpening, AResultArrivingOverADirtyDraftNeverReplacesIt)
{
    const auto a = write("a.md", "A");
    const auto b = write("b.md", "B");
    openAndFinish(a);
    auto& s = session();
    // The document is clean at this point, so the open passes the first check and queues a load.
    // The draft has to be checked again when the result arrives.
    s.documentOpener().openDocument(b, true, std::nullopt, false, "sidebar");
    makeDirty();  // editing began while b was loading
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(s.document.get()->url, a);
    EXPECT_EQ(s.document.get()->draft, "changed");
    // The late result is turned into the same kind of pending action as an open refused at the
    // start, with its source parked as well.
    EXPECT_EQ(s.documentSaving().pendingAction.get(), PendingAction::open(b, true, std::nullopt));
    EXPECT_EQ(s.usageSources.nextSource, "sidebar");

    // Emptied so that the check at the end can tell whether the reload left a pending action
    // behind.
    s.documentSaving().pendingAction.set(std::nullopt);
    s.documentOpener().openDocument(a, false, std::nullopt, true);  // a reload of the edited file itself is dropped too
    OpenDocument dirty = *s.document.get();
    dirty.isDirty = false;
    s.document.set(dirty);
    makeDirty();
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(s.document.get()->draft, "changed");
    // Unlike an open of another document, a reload dropped because of a draft is not kept for the
    // prompt.
    EXPECT_EQ(s.documentSaving().pendingAction.get(), std::nullopt);
}

TEST_F(DocumentOpening, OpeningTheShownDocumentAgainReadsItAgain)
{
    const auto a = write("a.md", "# One\n\n# Two\n");
    openAndFinish(a);
    usage.events.clear();
    // Asks for a heading in the document already shown. The file is still loaded again, so the
    // generation rises to 2, and the scroll token rises with it to make the view move to "two".
    openAndFinish(a, true, "two");
    auto& s = session();
    EXPECT_EQ(s.document.get()->generation, 2);
    EXPECT_EQ(s.readingPosition().pendingHeading.get(), "two");
    EXPECT_EQ(s.readingPosition().activeHeadingID.get(), "two");
    EXPECT_EQ(s.readingPosition().scrollToken.get(), 2);
    EXPECT_TRUE(usage.events.empty());  // the same path is no new opening
}

TEST_F(DocumentOpening, AReloadKeepsHistoryAndUsageOutOfIt)
{
    const auto a = write("a.md", "# One\n");
    openAndFinish(a);
    usage.events.clear();
    auto& s = session();
    const NavigationHistory history = s.history.get();
    // A one-time flag: the next reload turns it into the disk notice and clears it, so later loads
    // don't repeat the message.
    s.documentWatching().noteReloadFromDisk = true;
    // The fourth argument marks this as a reload, which is what keeps it out of the history and
    // the usage events.
    openAndFinish(a, false, "one", true, std::nullopt);
    EXPECT_EQ(s.history.get(), history);
    EXPECT_TRUE(usage.events.empty());
    EXPECT_EQ(s.documentWatching().diskNotice.get(), DiskNotice::reloaded("a.md"));
    EXPECT_FALSE(s.documentWatching().noteReloadFromDisk);
    // The order matters here: the reading anchor is restored second to last and watching starts
    // again last. The subtraction below relies on at least two recorded calls, since size() is
    // unsigned and would wrap.
    EXPECT_EQ(watching->calls.back(), "watch");
    EXPECT_EQ(watching->calls[watching->calls.size() - 2], "restoreReadingAnchor 1 one 1 " + a.string());
}

TEST_F(DocumentOpening, AFailedLoadReplacesTheDocumentWithItsError)
{
    const auto a = write("a.md", "A");
    auto& s = session();
    openAndFinish(files.path() / "missing.md");
    ASSERT_TRUE(s.phase.get().isFailed());
    EXPECT_EQ(s.phase.get().error->title, "File not found");
    EXPECT_EQ(s.phase.get().error->message, "missing.md is no longer there.");
    EXPECT_TRUE(s.phase.get().error->canLocate);
    // The history is still empty, so there is nowhere to go back to.
    EXPECT_FALSE(s.phase.get().error->canGoBack);
    EXPECT_EQ(s.document.get(), std::nullopt);
    EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed open_document not_found recoverable"});

    openAndFinish(a);
    openAndFinish(files.path() / "gone.md");
    EXPECT_FALSE(s.phase.get().error->canGoBack);  // a.md is the only location: nothing earlier
    // Now a.md lies behind b.md in the history, so the next failure can offer a way back.
    openAndFinish(write("b.md", "B"));
    // Set by hand so the failure can show that it also ends editing, as there is no document left
    // to edit.
    s.sourceEditing().interaction.set(DocumentInteraction::editing);
    openAndFinish(files.path() / "gone.md");
    EXPECT_TRUE(s.phase.get().error->canGoBack);
    EXPECT_EQ(s.document.get(), std::nullopt);
    EXPECT_EQ(s.sourceEditing().interaction.get(), DocumentInteraction::reading);
    EXPECT_EQ(watching->calls.back(), "stop");
    openAndFinish(a);
    EXPECT_EQ(s.document.get()->generation, 1);  // no document was shown before it
}

TEST_F(DocumentOpening, ErrorTexts)
{
    const std::filesystem::path url = "/docs/big.md";
    auto& s = session();
    // Asks for the texts directly, without a load, so /docs/big.md need not exist.
    const auto error = [&](const rendering::DocumentLoadError& e) {
        return s.documentOpener().userFacingError(e, url);
    };
    // The size is given in decimal megabytes: 2,500,000 bytes divided by 1,000,000 is 2.5 MB.
    EXPECT_EQ(error(rendering::DocumentLoadError::tooLarge(2'500'000)),
              (UserFacingError{"File is too large", "big.md is 2.5 MB. Tolm Markdown previews documents up to 2 MB.",
                               std::nullopt, false, false, false}));
    // The system's message comes without a full stop, and the text shown adds one.
    EXPECT_EQ(error(rendering::DocumentLoadError::unreadable("Input/output error")),
              (UserFacingError{"Can't read file", "Input/output error.", url, true, false, false}));
    EXPECT_EQ(error(rendering::DocumentLoadError::permissionDenied()),
              (UserFacingError{"Permission denied",
                               "Tolm Markdown cannot read big.md. Open the enclosing folder to grant access.", url,
                               false, true, false}));
    EXPECT_EQ(error(rendering::DocumentLoadError::unsupportedEncoding()),
              (UserFacingError{"Unsupported encoding",
                               "big.md is not valid UTF-8. Tolm Markdown does not convert other encodings.",
                               std::nullopt, false, false, false}));

    // Visiting two places puts a.md on the back stack. The not-found error takes canGoBack from
    // the session's history at the time it is built, so setting the history here is enough to turn
    // it on.
    NavigationHistory history;
    history.visit("/docs/a.md", std::nullopt);
    history.visit("/docs/b.md", std::nullopt);
    s.history.set(history);
    EXPECT_TRUE(error(rendering::DocumentLoadError::notFound()).canGoBack);
    EXPECT_EQ(error(rendering::DocumentLoadError::unsupportedType()),
              (UserFacingError{"Unsupported file", "Tolm Markdown opens .md, .markdown, and .mdown files.",
                               std::nullopt, true, false, false}));
}

TEST_F(DocumentOpening, SizeBuckets)
{
    // The sizes sit on both sides of the limits, which are binary: 10 * 1024 = 10240 is the first
    // size in 10kb_100kb, and 1024 * 1024 = 1048576 the first in over_1mb. An empty file has a
    // bucket of its own.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, "empty"}, {1, "under_10kb"}, {10239, "under_10kb"}, {10240, "10kb_100kb"},
        {1048575, "100kb_1mb"}, {1048576, "over_1mb"}};
    for (const auto& [bytes, bucket] : cases) {
        // A different name for each size makes each load a new opening; reopening the shown path
        // would send no event.
        const auto file = write("size" + std::to_string(bytes) + ".md", std::string(bytes, 'x'));
        usage.events.clear();
        openAndFinish(file);
        ASSERT_EQ(usage.events.size(), 1u);
        EXPECT_NE(usage.events[0].find("size_bucket=" + bucket + " "), std::string::npos) << bytes;
    }
}

TEST_F(DocumentOpening, TreeModeFollowsTheListedFolders)
{
    const auto inside = write("w/a.md", "A");
    const auto outside = write("elsewhere/b.md", "B");
    folders->roots = {files.path() / "w"};
    auto& s = session();
    // The null entry is enough because this test needs the list to be non-empty, not a real tree.
    s.folderListing().folders.set({nullptr}); // one listed folder
    openAndFinish(outside);
    // The file lies under none of the roots, so there is no folder to express its path against.
    EXPECT_EQ(s.document.get()->relativePath, std::nullopt);
    EXPECT_EQ(folders->calls, std::vector<std::string>{"expandAncestors " + outside.string()});  // no single-file tree
    // With a folder listed, a document outside it is not remembered as the last document.
    EXPECT_EQ(preferences->lastDocumentPath().get(), std::nullopt);

    // With no folder listed, the same outside file gets a tree of its own. It is the second
    // recorded call, hence calls[1].
    s.folderListing().folders.set({});
    openAndFinish(outside);
    EXPECT_EQ(folders->calls[1], "showSingleFileTree " + outside.string());

    // Starts in single-file mode with its notice up; opening a file under a root must end both.
    s.folderListing().isSingleFile.set(true);
    s.folderListing().singleFileNotice.set("Only this file is open.");
    openAndFinish(inside);
    EXPECT_FALSE(s.folderListing().isSingleFile.get());
    EXPECT_EQ(s.folderListing().singleFileNotice.get(), std::nullopt);
}

TEST_F(DocumentOpening, OpeningUnderAnotherRootStopsTheFolderSearch)
{
    const auto a = write("w/a.md", "A");
    const auto b = write("v/b.md", "B");
    folders->roots = {files.path() / "w", files.path() / "v"};
    auto& s = session();
    // Sets up a search under way in w: the flag, one hit, the root and a pending task. The task's
    // callback is empty because the test asks whether the task is kept or dropped, not what it
    // does.
    const auto search = [&] {
        s.folderSearch().workspaceSearching.set(true);
        s.folderSearch().workspaceHits.set({WorkspaceHit{"a.md", "a.md", 1, "A"}});
        s.folderSearch().activeSearchRoot = files.path() / "w";
        s.folderSearch().searchTask = scheduler.postAfter(std::chrono::seconds(1), [] {});
    };
    search();
    // a.md lies under w, the root being searched, so the search and its hit are left alone.
    openAndFinish(a);
    EXPECT_TRUE(s.folderSearch().workspaceSearching.get());
    EXPECT_EQ(s.folderSearch().workspaceHits.get().size(), 1u);

    // b.md belongs to v. Hits from w no longer fit, so the flag, the hits and the task all go.
    openAndFinish(b);
    EXPECT_FALSE(s.folderSearch().workspaceSearching.get());
    EXPECT_TRUE(s.folderSearch().workspaceHits.get().empty());
    EXPECT_FALSE(s.folderSearch().searchTask);
}

TEST_F(DocumentOpening, TheFindBarSearchesTheNewDocumentAgain)
{
    const auto a = write("a.md", "A");
    auto& s = session();
    s.findAndReplace().findBarVisible.set(true);
    // These values are leftovers from a search in an earlier document, set so that the load has
    // something to reset.
    s.findAndReplace().findIndex.set(3);
    s.findAndReplace().renderedFindToken.set(4);
    s.findAndReplace().replaceCaption.set("3 replaced");
    openAndFinish(a);
    EXPECT_EQ(s.sourceEditing().interaction.get(), DocumentInteraction::searching);
    EXPECT_EQ(s.findAndReplace().findIndex.get(), 0);
    // Afterwards the tokens differ, -1 for what was rendered and 1 for what is asked, so the find
    // has to be drawn again for the new text.
    EXPECT_EQ(s.findAndReplace().renderedFindToken.get(), -1);
    EXPECT_EQ(s.findAndReplace().findToken.get(), 1);
    EXPECT_EQ(s.findAndReplace().replaceCaption.get(), std::nullopt);
}

TEST_F(DocumentOpening, CopyFilePathOnlyForPlacesOfTheWindow)
{
    const auto inside = write("w/a.md", "A");
    // Has the same file name as the inside file, so the folder it lies in is what decides.
    const auto outside = write("elsewhere/a.md", "A");
    folders->roots = {files.path() / "w"};
    session().documentOpener().copyFilePath(outside);
    EXPECT_EQ(clipboard.text, std::nullopt);
    session().documentOpener().copyFilePath(inside);
    EXPECT_EQ(clipboard.text, inside.string());
    // A single event for two calls: the refused copy sends none and leaves the clipboard
    // untouched.
    EXPECT_EQ(usage.events, std::vector<std::string>{"featureUsed copy file_path unknown"});
}

} // namespace
} // namespace tolm::session
