/*
 * Covers writing a draft back to its file and the actions that wait on unsaved edits. editTo
 * brings a file into edit mode with a draft; a save then writes in a background job, after which
 * the document's source, dirty flag and generation and the watcher's seen revision follow the
 * written text. saveNow hands back the result, while after save() or a pending action answered
 * with a save a test has to run the jobs itself. The files are real, so modes, hard links and size
 * limits apply.
 */
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SessionFixture.hpp"
#include "Session/SourceEditing.hpp"
#include "Support/AsNobody.hpp"
#include "Support/FileContents.hpp"
#include "Support/FileSizeLimit.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;

class SavingTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        watchFilesForReal();
    }

    // Opens the file in edit mode and types `draft` into it.
    void editTo(const fs::path& file, const std::string& draft)
    {
        // In this order: a draft belongs to edit mode, and edit mode to a loaded document.
        openAndFinish(file);
        session().sourceEditing().toggleEditing();
        session().sourceEditing().updateDraft(draft);
    }
};

TEST_F(SavingTest, WritesTheDraftInTheFilesLineEndings)
{
    // The first file has CR LF, so the line typed with LF is written with CR LF. The second has
    // none, so the pasted CR LF and the lone CR both become LF.
    const struct {
        const char* loaded;
        const char* draft;
        const char* written;
    } cases[] = {
        {"one\r\ntwo\r\n", "one\r\ntwo\nthree\n", "one\r\ntwo\r\nthree\r\n"},
        {"x\ny\n", "x\ny\r\nz\r", "x\ny\nz\n"},
    };
    for (const auto& c : cases) {
        const fs::path file = write("notes.md", c.loaded);
        editTo(file, c.draft);
        ASSERT_TRUE(session().document.get()->isDirty) << c.draft;
        const std::int64_t generation = session().document.get()->generation;
        usage.events.clear();

        EXPECT_TRUE(saveNow());
        EXPECT_EQ(test::fileContents(file), c.written);
        const OpenDocument& saved = *session().document.get();
        // Source and draft both take the written text, not the typed one: in the first case
        // `two\n` comes back as `two\r\n`.
        EXPECT_EQ(saved.source, c.written);
        EXPECT_EQ(saved.draft, c.written);  // still editing
        EXPECT_FALSE(saved.isDirty);
        EXPECT_EQ(saved.generation, generation + 1);
        // The app's own text is noted as seen on disk, which lets the watcher tell this save from
        // another program's change.
        EXPECT_EQ(session().documentWatching().seenDiskRevision, c.written);
        EXPECT_EQ(session().phase.get(), SessionPhase::ready());
        EXPECT_EQ(usage.events, std::vector<std::string>{"featureUsed editing saved unknown"});
        // toggleEditing switches back and forth, so edit mode is left here for the next editTo to
        // enter it.
        session().sourceEditing().toggleEditing();
    }
}

TEST_F(SavingTest, ADraftThatOnlyDiffersInLineEndingsIsCleanAndNotWritten)
{
    const fs::path file = write("notes.md", "one\r\ntwo\r\n");
    editTo(file, "one\ntwo\n");
    EXPECT_FALSE(session().document.get()->isDirty);
    // The contents alone would not show a rewrite of the same bytes; the time does. The save still
    // counts as a success.
    const auto modified = fs::last_write_time(file);
    usage.events.clear();
    EXPECT_TRUE(saveNow());
    EXPECT_EQ(test::fileContents(file), "one\r\ntwo\r\n");
    EXPECT_EQ(fs::last_write_time(file), modified);
    EXPECT_TRUE(usage.events.empty());
}

// Fails quietly: the caller learns of it from the result, with no alert and no usage event.
TEST_F(SavingTest, NothingToSaveWithoutADocument)
{
    const SaveResult result = saveNow();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, SaveFailure::Kind::noDocument);
    EXPECT_FALSE(session().alert.get());
    EXPECT_TRUE(usage.events.empty());
}

// A file size limit makes the write fail half-way for any user, root included.
TEST_F(SavingTest, AFailedSaveKeepsTheFileAndTheDraft)
{
    const fs::path file = write("notes.md", "# Notes\n");
    editTo(file, "# Notes\n" + std::string(4096, 'x'));
    usage.events.clear();
    // The limit ends with the lambda, before the checks below, so it holds for the save alone. The
    // draft is 4104 bytes, far above the 64 allowed.
    const SaveResult result = [&] {
        const test::FileSizeLimit limit(64);
        return saveNow();
    }();

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (SaveFailure{SaveFailure::Kind::writeFailed, "File too large."}));
    ASSERT_TRUE(session().alert.get());
    EXPECT_EQ(session().alert.get()->title, "Couldn't save");
    EXPECT_EQ(session().alert.get()->message, "The document is still open. File too large.");
    EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed save failed recoverable"});
    EXPECT_EQ(test::fileContents(file), "# Notes\n");
    // The one entry is notes.md itself: the failed write leaves no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(files.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(session().document.get()->isDirty);
    EXPECT_EQ(session().document.get()->source, "# Notes\n");
}

// Read-only goes by the file's mode for every user (root may write anything)
// and by the user's own rights.
TEST_F(SavingTest, AReadOnlyFileIsRefusedAndTheDraftKept)
{
    // The first mode gives nobody the right to write. The second gives it to the owner, so the
    // refusal there depends on saving as another user.
    const struct {
        const char* name;
        fs::perms mode;
        bool asNobody;
    } cases[] = {
        {"no write permission for anyone", fs::perms(0444), false},
        {"another user's file", fs::perms(0644), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = write("notes.md", "# Notes\n");
        editTo(file, "# Notes\nmore\n");
        test::AsNobody::openToEveryone(files.path());
        fs::permissions(file, c.mode);
        usage.events.clear();
        session().alert.set(std::nullopt);
        // Kept in an optional so that the change of user can end right after the save, before the
        // checks and the clean-up.
        std::optional<test::AsNobody> nobody;
        if (c.asNobody && !nobody.emplace().changed()) {
            continue;  // cannot drop privileges
        }
        const SaveResult result = saveNow();
        nobody.reset();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, SaveFailure::Kind::readOnly);

        ASSERT_TRUE(session().alert.get());
        EXPECT_EQ(session().alert.get()->title, "Couldn't save");
        EXPECT_EQ(session().alert.get()->message, "The document is still open. The file is read-only.");
        EXPECT_EQ(usage.events, std::vector<std::string>{"operationFailed save failed recoverable"});
        EXPECT_EQ(test::fileContents(file), "# Notes\n");
        EXPECT_EQ(fs::status(file).permissions(), c.mode);
        EXPECT_EQ(std::distance(fs::directory_iterator(files.path()), fs::directory_iterator()), 1);
        EXPECT_TRUE(session().document.get()->isDirty);
        EXPECT_EQ(session().document.get()->draft, "# Notes\nmore\n");
        // A dirty draft would make toggleEditing ask first, so it is dropped before edit mode is
        // left. The mode is then set back so that the next case can write the file again.
        session().documentSaving().discardDraft();
        session().sourceEditing().toggleEditing();
        fs::permissions(file, fs::perms(0644));
    }
}

TEST_F(SavingTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    const fs::path folder = files.makeFolder("shared");
    // The old text is longer than the new one, 33 bytes to 12, so a write in place that did not
    // shorten the file would leave 21 old bytes at its end.
    const fs::path file = write("shared/notes.md", "# Notes\nan old line that is long\n");
    editTo(file, "# Notes\nnew\n");
    test::AsNobody::openToEveryone(folder);
    // Set after openToEveryone so that these modes are the ones in force. The folder takes no new
    // file, so a replacement cannot be put there, while the file itself can be written by other
    // users.
    fs::permissions(folder, fs::perms(0555));
    fs::permissions(file, fs::perms(0666));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        test::AsNobody nobody;
        if (!nobody.changed()) {
            GTEST_SKIP() << "cannot drop privileges";
        }
        EXPECT_TRUE(saveNow());
    }
    EXPECT_FALSE(session().alert.get());
    EXPECT_EQ(test::fileContents(file), "# Notes\nnew\n");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The same inode, mode and owner show that the file was written, not replaced.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_FALSE(session().document.get()->isDirty);
}

TEST_F(SavingTest, SavingInAConflictOverwritesTheDiskVersion)
{
    const fs::path file = write("notes.md", "# A\n");
    editTo(file, "# A\nmine\n");
    write("notes.md", "# A\ntheirs\n");
    // The draft is unsaved, so the change on disk becomes a conflict instead of a reload.
    session().documentWatching().handleDiskChange();
    ASSERT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::externalChange);

    EXPECT_TRUE(saveNow());
    EXPECT_EQ(test::fileContents(file), "# A\nmine\n");
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    // Saving settles the conflict: the snapshot of the disk's version is dropped, and editing goes
    // on with the same draft.
    EXPECT_FALSE(session().documentWatching().diskSnapshot);
    EXPECT_EQ(session().document.get()->draft, "# A\nmine\n");
}

TEST_F(SavingTest, TheAppsOwnSaveRaisesNoNotice)
{
    const fs::path file = write("notes.md", "one\r\n");
    editTo(file, "one\ntwo\n");
    ASSERT_TRUE(saveNow());
    // The file now holds CR LF where LF was typed. The text to compare with is the one written, so
    // nothing counts as changed.
    session().documentWatching().handleDiskChange();
    EXPECT_FALSE(session().documentWatching().diskNotice.get());
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);  // no reload either
}

// Replacing the file would leave the other name on the old text.
TEST_F(SavingTest, AFileWithAnotherHardLinkKeepsItsLinks)
{
    const fs::path file = write("notes.md", "# Notes\nold\n");
    const fs::path other = files.path() / "other-name.md";
    // Both names share one inode. A save that replaced the file would give notes.md a new one with
    // a link count of 1.
    fs::create_hard_link(file, other);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    editTo(file, "# Notes\nnew\n");

    ASSERT_TRUE(saveNow());
    EXPECT_EQ(test::fileContents(file), "# Notes\nnew\n");
    EXPECT_EQ(test::fileContents(other), "# Notes\nnew\n");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2U);
}

TEST_F(SavingTest, TheWriteRunsOnAWorkerAndEditsMadeMeanwhileStayUnsaved)
{
    const fs::path file = write("notes.md", "# Notes\n");
    editTo(file, "# Notes\none\n");
    std::optional<SaveResult> answer;
    // The draft is taken when the save is asked for: the job writes `one`, though `two` has been
    // typed by the time it runs.
    session().documentSaving().save([&](const SaveResult& result) { answer = result; });
    EXPECT_FALSE(answer);
    EXPECT_EQ(test::fileContents(file), "# Notes\n");  // nothing written on the main thread
    EXPECT_TRUE(session().document.get()->isDirty);

    session().sourceEditing().updateDraft("# Notes\none\ntwo\n");
    scheduler.runAllBackgroundJobs();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(test::fileContents(file), "# Notes\none\n");
    const OpenDocument& document = *session().document.get();
    EXPECT_EQ(document.source, "# Notes\none\n");
    // The finished save moves the source on but leaves the newer draft alone, so the document
    // stays dirty.
    EXPECT_EQ(document.draft, "# Notes\none\ntwo\n");
    EXPECT_TRUE(document.isDirty);
}

TEST_F(SavingTest, ASaveAskedForWhileOneRunsFollowsItWithTheNewestDraft)
{
    const fs::path file = write("notes.md", "# Notes\n");
    editTo(file, "# Notes\none\n");
    std::vector<std::string> answers;
    const auto record = [&](const char* name) {
        // The name is captured by value because the callback outlives this call; the list is
        // shared by reference to show the order of the answers.
        return [&answers, name](const SaveResult& result) {
            answers.push_back(std::string(name) + (result ? " saved" : " failed"));
        };
    };
    session().documentSaving().save(record("first"));
    session().sourceEditing().updateDraft("# Notes\none\ntwo\n");
    session().documentSaving().save(record("second"));
    session().documentSaving().save(record("third"));
    ASSERT_EQ(scheduler.backgroundJobCount(), 1U);  // one write at a time

    // Finishing the first write starts one more, which takes the draft as it is by then and
    // answers both waiting callbacks in the order asked.
    scheduler.runBackgroundJob(0);
    EXPECT_EQ(answers, std::vector<std::string>{"first saved"});
    EXPECT_EQ(test::fileContents(file), "# Notes\none\n");
    ASSERT_EQ(scheduler.backgroundJobCount(), 1U);  // the waiting two, served together
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(answers, (std::vector<std::string>{"first saved", "second saved", "third saved"}));
    EXPECT_EQ(test::fileContents(file), "# Notes\none\ntwo\n");
    EXPECT_FALSE(session().document.get()->isDirty);
}

TEST_F(SavingTest, ClosingWhileASaveRunsWaitsForItAndAFailedSaveKeepsTheWindow)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing save" : "save");
        const fs::path file = write(fails ? "failing.md" : "notes.md", "# Notes\n");
        editTo(file, "# Notes\nmore\n");
        int closes = 0;
        session().closeWindow.set([&] { ++closes; });
        session().documentSaving().save();
        if (fails) {
            // Done after save() was called but before its job runs, so the write itself meets the
            // folder.
            fs::remove(file);
            fs::create_directory(file);  // a folder cannot be replaced by the save
        }
        // False means not yet: the window closes through closeWindow once the save has succeeded,
        // and stays open if it fails.
        EXPECT_FALSE(session().documentSaving().requestClose());
        EXPECT_FALSE(session().documentSaving().pendingAction.get());  // no prompt: the save is on its way
        scheduler.runAllBackgroundJobs();
        EXPECT_EQ(closes, fails ? 0 : 1);
        EXPECT_EQ(session().alert.get().has_value(), fails);
        if (!fails) {
            EXPECT_EQ(test::fileContents(file), "# Notes\nmore\n");
        }
        // The callback refers to `closes`, which ends with this round of the loop.
        session().closeWindow.set(nullptr);
        session().alert.set(std::nullopt);
    }
}

// Starts with unsaved edits in first.md, so opening another file, leaving edit mode or closing is
// held in pendingAction until it is resolved. resolvePendingAction(true) saves first,
// resolvePendingAction(false) drops the draft.
class PendingActionTest : public SavingTest {
protected:
    void SetUp() override
    {
        SavingTest::SetUp();
        first = write("first.md", "# First\n");
        second = write("second.md", "# Second\n");
        editTo(first, "# First\nedited\n");
    }

    fs::path first;
    fs::path second;
};

TEST_F(PendingActionTest, DontSaveOnAPendingOpenDropsTheDraftAndOpens)
{
    session().documentOpener().openDocument(second, true, std::nullopt, false, std::string("sidebar"));
    // The open is held back together with its arguments, so it can be carried out later as asked.
    ASSERT_EQ(session().documentSaving().pendingAction.get(), PendingAction::open(second, true, std::nullopt));
    session().documentSaving().resolvePendingAction(false);
    EXPECT_FALSE(session().documentSaving().pendingAction.get());
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, second);
    EXPECT_EQ(test::fileContents(first), "# First\n");
}

TEST_F(PendingActionTest, SaveOnAPendingOpenOpensOnlyAfterASuccessfulSave)
{
    session().documentOpener().openDocument(second, true, std::nullopt, false, std::string("sidebar"));
    // The open waits for the save to succeed; running the queue until it is empty takes care of
    // both the write and the load.
    session().documentSaving().resolvePendingAction(true);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(test::fileContents(first), "# First\nedited\n");
    EXPECT_EQ(session().document.get()->url, second);
}

TEST_F(PendingActionTest, AFailedSaveKeepsThePendingActionAndTheDraft)
{
    session().documentOpener().openDocument(second, true, std::nullopt, false, std::string("sidebar"));
    const auto pending = session().documentSaving().pendingAction.get();
    fs::remove(first);
    fs::create_directory(first);  // a folder cannot be replaced by the save
    session().documentSaving().resolvePendingAction(true);
    scheduler.runAllBackgroundJobs();
    // The same action is still waiting, so the prompt can be answered again, and no open has
    // started.
    EXPECT_EQ(session().documentSaving().pendingAction.get(), pending);
    ASSERT_TRUE(session().alert.get());
    EXPECT_EQ(session().alert.get()->title, "Couldn't save");
    EXPECT_EQ(scheduler.backgroundJobCount(), 0U);
    EXPECT_EQ(session().document.get()->url, first);
    EXPECT_TRUE(session().document.get()->isDirty);
}

TEST_F(PendingActionTest, DontSaveOnStopEditingLeavesTheFileUntouched)
{
    session().sourceEditing().toggleEditing();
    // Asking changes nothing yet: edit mode lasts until the answer.
    ASSERT_EQ(session().documentSaving().pendingAction.get(), PendingAction::stopEditing());
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::editing);
    session().documentSaving().resolvePendingAction(false);
    EXPECT_EQ(session().sourceEditing().interaction.get(), DocumentInteraction::reading);
    EXPECT_FALSE(session().document.get()->draft);
    EXPECT_EQ(test::fileContents(first), "# First\n");
}

TEST_F(PendingActionTest, DontSaveOnReloadReadsTheFileAgainAtTheActiveHeading)
{
    write("first.md", "# First\nchanged on disk\n");
    session().readingPosition().activeHeadingID.set("first");
    // Set by hand, so the test covers the answer and not what led to the prompt.
    session().documentSaving().pendingAction.set(PendingAction::reload());
    usage.events.clear();
    session().documentSaving().resolvePendingAction(false);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->source, "# First\nchanged on disk\n");
    EXPECT_EQ(session().readingPosition().activeHeadingID.get(), "first");
    EXPECT_EQ(usage.events.front(), "featureUsed reload manual_requested menu");
    EXPECT_FALSE(session().documentWatching().diskNotice.get());  // only the banner's reload notes it
}

TEST_F(PendingActionTest, ResolvingWithNothingPendingStillSavesOrDiscards)
{
    session().documentSaving().resolvePendingAction(true);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(test::fileContents(first), "# First\nedited\n");
    session().sourceEditing().updateDraft("# First\nagain\n");
    session().documentSaving().resolvePendingAction(false);
    // Without a pending action, dropping the draft returns it to the last saved text. Edit mode
    // goes on, so there is still a draft.
    EXPECT_EQ(session().document.get()->draft, "# First\nedited\n");
    EXPECT_FALSE(session().document.get()->isDirty);
}

TEST_F(PendingActionTest, ClosingWithUnsavedEditsAsksFirst)
{
    int closes = 0;
    session().closeWindow.set([&] { ++closes; });
    EXPECT_FALSE(session().documentSaving().requestClose());
    EXPECT_EQ(session().documentSaving().pendingAction.get(), PendingAction::close());
    EXPECT_EQ(closes, 0);
    session().documentSaving().resolvePendingAction(false);
    // Nothing has to be written, so the window closes without a job being run.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(test::fileContents(first), "# First\n");
    EXPECT_TRUE(session().documentSaving().requestClose());  // clean now
}

} // namespace
} // namespace tolm::session
