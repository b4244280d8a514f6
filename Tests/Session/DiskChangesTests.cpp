/*
 * Checks what an open session does when its file changes on disk: reload, offer the change, report
 * a conflict with unsaved edits, or show a failure. Some tests let real file events start the
 * check, others write the file and call the handler directly. Automatic reloads wait as background
 * jobs until the test runs them, so the job count tells whether one was started. The tests then
 * read the phase, notice, document and reading position that the session exposes.
 */
#include "Rendering/DocumentLoader.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SessionFixture.hpp"
#include "Session/SourceEditing.hpp"
#include "Support/AsNobody.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DiskChangesTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        watchFilesForReal();
        EXPECT_EQ(diskChanges->watchState(), platform::DocumentWatcher::State::idle);
        file = write("notes.md", kText);
        openAndFinish(file);
        // Cleared so that a test can compare the whole list, or its first entry, without what
        // opening the file may have recorded.
        usage.events.clear();
    }

    // Writes new bytes and lets the session look at once.
    void changeOnDisk(const std::string& text)
    {
        write("notes.md", text);
        session().documentWatching().handleDiskChange();
    }

    void setAutoReload(bool on) { preferences->setAutoReload(on); }

    // inotify queues an event within the write that caused it, so the main
    // context has it ready now; the hop it posts then runs on virtual time.
    void deliverWatcherEvents()
    {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        scheduler.runPosted();
    }

    // The heading Setup stands twice so that the second one gets the ID setup-2, which the reading
    // position test relies on.
    static constexpr const char* kText = "# Intro\n\n# Setup\n\n# Setup\n";
    fs::path file;
};

TEST_F(DiskChangesTest, ABurstOfWritesWithAutoReloadReloadsOnce)
{
    for (int write = 0; write < 3; ++write) {
        std::ofstream(file, std::ios::app) << "line " << write << "\n";
        deliverWatcherEvents();
        ASSERT_TRUE(diskChanges->diskChangeCheckPending());
        scheduler.advance(100ms);
    }
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);
    // With the 100 ms of the last round this makes 280 ms after the last write, enough for the
    // settle delay. The first write is 480 ms old by now, so the later ones must have restarted
    // the delay.
    scheduler.advance(180ms);
    EXPECT_EQ(scheduler.backgroundJobCount(), 1U);  // one reload
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->source, std::string(kText) + "line 0\nline 1\nline 2\n");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::reloaded("notes.md"));
    EXPECT_EQ(usage.events.front(), "featureUsed reload automatic_applied unknown");
}

TEST_F(DiskChangesTest, AFileFoundEmptyIsBelievedOnlyWhenStillEmptyASettleLater)
{
    changeOnDisk("");  // caught between a truncation and the write after it
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U) << "no reload yet";
    ASSERT_TRUE(diskChanges->diskChangeCheckPending());
    // The second look reads the file afresh, so it finds the finished write and the empty text is
    // never shown.
    write("notes.md", "# Written\n");
    scheduler.advance(DiskChangeMonitor::kSettleDelay);
    EXPECT_EQ(scheduler.backgroundJobCount(), 1U);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->source, "# Written\n");

    // Emptied for good: shown so one settle later.
    changeOnDisk("\n");
    // A lone newline counts as empty too, so the first look again starts no reload.
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);
    scheduler.advance(DiskChangeMonitor::kSettleDelay);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->source, "\n");
}

TEST_F(DiskChangesTest, TheProgramsOwnSaveIsNotTakenForAnotherProgramsChange)
{
    session().sourceEditing().toggleEditing();
    session().sourceEditing().updateDraft("# Mine\n");
    // The save writes the file and so causes events just as a foreign write does; the session has
    // to tell them apart, or it would check its own text as a change.
    ASSERT_TRUE(saveNow());
    deliverWatcherEvents();
    EXPECT_FALSE(diskChanges->diskChangeCheckPending());
    EXPECT_EQ(diskChanges->watchState(), platform::DocumentWatcher::State::armed);

    // The watch goes on after the save.
    std::ofstream(file, std::ios::app) << "more\n";
    deliverWatcherEvents();
    EXPECT_TRUE(diskChanges->diskChangeCheckPending());
}

TEST_F(DiskChangesTest, AReloadKeepsTheReaderAtTheSameHeading)
{
    session().readingPosition().activeHeadingID.set("setup-2");
    // The headings move down, but both Setup entries survive, so setup-2 still exists and becomes
    // the heading to scroll to. No fraction is needed then.
    changeOnDisk("# New first\n\n# Intro\n\n# Setup\n\n# Setup\n");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().readingPosition().activeHeadingID.get(), "setup-2");
    EXPECT_EQ(session().readingPosition().pendingHeading.get(), "setup-2");
    EXPECT_FALSE(session().readingPosition().pendingFraction.get());

    // The heading is gone and none before it survives: the stored fraction.
    session().readingPosition().scrollFractions[file.string()] = 0.5;
    changeOnDisk("# Other\n");
    scheduler.runAllBackgroundJobs();
    EXPECT_FALSE(session().readingPosition().activeHeadingID.get());
    EXPECT_EQ(session().readingPosition().pendingFraction.get(), 0.5);
}

TEST_F(DiskChangesTest, ARemovedFileShowsItsNotice)
{
    fs::remove(file);
    session().documentWatching().handleDiskChange();
    const SessionPhase& phase = session().phase.get();
    ASSERT_TRUE(phase.isFailed());
    EXPECT_EQ(phase.error->title, "File moved or deleted");
    EXPECT_EQ(phase.error->message, "notes.md is no longer at the location that was open.");
    EXPECT_TRUE(phase.error->canLocate);
    EXPECT_FALSE(phase.error->canReauthorize);
    EXPECT_FALSE(phase.error->canGoBack);
    EXPECT_FALSE(phase.error->retryURL);
    // The failed phase does not discard the document: its text stays with the session while the
    // error is shown.
    EXPECT_TRUE(session().document.get());
    EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed open_document not_found recoverable"});
}

TEST_F(DiskChangesTest, GoBackIsOfferedWhenTheHistoryHasAnEarlierPlace)
{
    // Opening another file and coming back leaves earlier places in the history. With a single
    // file opened, as in the test above, there is nowhere to go back to.
    openAndFinish(write("other.md", "# Other\n"));
    openAndFinish(file);
    fs::remove(file);
    session().documentWatching().handleDiskChange();
    EXPECT_TRUE(session().phase.get().error->canGoBack);
}

TEST_F(DiskChangesTest, UnreadableNewContentChangesNothing)
{
    const auto before = session().document.get();
    // Both texts differ from the loaded one, yet neither can be loaded: the byte FF is not valid
    // UTF-8, and the other text is one byte past the limit. The session keeps the old document and
    // stays ready instead of failing.
    for (const std::string& text : {std::string("# \xFF\n"), std::string(rendering::kMaximumDocumentBytes + 1, 'a')}) {
        changeOnDisk(text);
        EXPECT_EQ(session().document.get(), before);
        EXPECT_EQ(session().phase.get(), SessionPhase::ready());
        EXPECT_FALSE(session().documentWatching().diskNotice.get());
        EXPECT_EQ(scheduler.backgroundJobCount(), 0U);
    }
}

TEST_F(DiskChangesTest, LostReadPermissionShowsThePermissionFailure)
{
    // Written while the permissions still allow it. No events are delivered in between, so the
    // session first learns of the change from the call below.
    write("notes.md", "changed");
    fs::permissions(files.path(), fs::perms::all);
    fs::permissions(file, fs::perms::none);
    {
        test::AsNobody nobody;
        if (!nobody.changed()) {
            GTEST_SKIP() << "cannot drop privileges";
        }
        session().documentWatching().handleDiskChange();
    }
    ASSERT_TRUE(session().phase.get().isFailed());
    EXPECT_EQ(session().phase.get().error->title, "Permission denied");
}

TEST_F(DiskChangesTest, WithoutAutoReloadTheChangeIsOffered)
{
    setAutoReload(false);
    changeOnDisk("# Changed\n");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::changed("notes.md"));
    changeOnDisk("# Changed again\n");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::changed("notes.md"));
    changeOnDisk(kText);  // back to what is shown: nothing new
    // The earlier offer is not withdrawn, though: finding nothing new leaves the notice as it was.
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::changed("notes.md"));
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);

    session().documentWatching().reloadDocument();
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::reloaded("notes.md"));
}

TEST_F(DiskChangesTest, KeepEditsThenTheSameBytesAgainShowsNothing)
{
    session().sourceEditing().toggleEditing();
    session().sourceEditing().updateDraft("mine\n");
    // The token goes up with each conflict raised: one for the first text, none for the repeat and
    // one for the later text, hence token + 2 at the end.
    const auto token = session().documentWatching().externalChangeToken.get();
    changeOnDisk("theirs\n");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::conflict("notes.md"));
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::externalChange);
    EXPECT_EQ(session().documentWatching().externalChangeToken.get(), token + 1);
    EXPECT_EQ(session().documentWatching().diskSnapshot, "theirs\n");

    session().documentWatching().keepEdits();
    EXPECT_FALSE(session().documentWatching().diskNotice.get());
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    EXPECT_FALSE(session().documentWatching().diskSnapshot);
    EXPECT_EQ(session().document.get()->draft, "mine\n");
    EXPECT_TRUE(session().document.get()->isDirty);

    // keepEdits() drops the snapshot, but the text stays remembered as seen, so the same bytes do
    // not raise the conflict again.
    changeOnDisk("theirs\n");
    EXPECT_FALSE(session().documentWatching().diskNotice.get());
    changeOnDisk("theirs, later\n");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::conflict("notes.md"));
    EXPECT_EQ(session().documentWatching().externalChangeToken.get(), token + 2);
}

TEST_F(DiskChangesTest, ReloadFromDiskShowsTheVersionTheConflictWasAbout)
{
    session().sourceEditing().toggleEditing();
    session().sourceEditing().updateDraft("mine\n");
    changeOnDisk("# Theirs\n");
    const auto generation = session().document.get()->generation;
    write("notes.md", "# Later still\n");  // not read again
    // Takes the snapshot kept at the conflict rather than the file, and needs no background job:
    // the new document is there right after the call.
    session().documentWatching().reloadFromDisk();
    const OpenDocument& shown = *session().document.get();
    EXPECT_EQ(shown.source, "# Theirs\n");
    EXPECT_FALSE(shown.draft);
    EXPECT_FALSE(shown.isDirty);
    EXPECT_EQ(shown.generation, generation + 1);
    EXPECT_EQ(shown.rendered.headings.at(0).id(), "theirs");
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::reading);
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::reloaded("notes.md"));
    EXPECT_EQ(usage.events.back(), "featureUsed conflict resolution_selected unknown resolution=reload_from_disk");
}

TEST_F(DiskChangesTest, AnAutoReloadLandingOnUnsavedEditsBecomesTheConflict)
{
    session().sourceEditing().toggleEditing();
    changeOnDisk("# Theirs\n");  // clean draft: the reload starts
    ASSERT_EQ(scheduler.backgroundJobCount(), 1U);
    session().sourceEditing().updateDraft("mine\n");  // typed while the file was read
    // The draft was clean when the reload began, so the dirty state has to be looked at again when
    // the job lands; otherwise the edits typed meanwhile would be lost. The text just read becomes
    // the snapshot of the conflict.
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->draft, "mine\n");
    EXPECT_EQ(session().documentWatching().diskNotice.get(), DiskNotice::conflict("notes.md"));
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::externalChange);
    EXPECT_EQ(session().documentWatching().diskSnapshot, "# Theirs\n");
}

} // namespace
} // namespace tolm::session
