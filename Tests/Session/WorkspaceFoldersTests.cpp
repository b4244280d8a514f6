/*
 * Checks how a session lists, scans, looks up and removes folders, and what this does to the open
 * document, the history, the sidebar and the stored preferences. A test usually calls an operation
 * of folderList(), checks what changed at once, then runs the queued jobs of the manual scheduler
 * and checks what the workers brought. Real folders and links are made below the temporary folder
 * files. Tests that bar the way to a folder must first give up their privileges, since root passes
 * any mode bits, and are skipped where that fails.
 */
#include "FolderFixture.hpp"

#include "Platform/BookmarkStore.hpp"
#include "Platform/SecurityScope.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/FolderListing.hpp"
#include "Session/SidebarState.hpp"
#include "Support/AsNobody.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <system_error>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using workspace::FolderActivity;
using workspace::ListedFolder;

class WorkspaceFoldersTest : public FolderFixture {
protected:
    // Lists a folder without openFolder or addFolder, so no overlap is refused and the test
    // decides when a scan runs. The bookmark is empty, and the scope is made here on the calling
    // thread, not by a worker.
    std::shared_ptr<ListedFolder> listFolder(const fs::path& url)
    {
        auto folder = std::make_shared<ListedFolder>(url, platform::DefaultsData{},
                                                     std::make_shared<const platform::SecurityScope>(url));
        // The list is extended as a copy and set whole, so the folders already in it stay the same
        // objects.
        auto list = listed();
        list.push_back(folder);
        session().folderListing().folders.set(list);
        return folder;
    }
};

// A/B lies inside A and both are listed, so a file in A/B has two candidate roots and must get the
// inner one. The listing goes through listFolder because addFolder refuses such an overlap.
TEST_F(WorkspaceFoldersTest, LookupsTakeTheLongestRootAndFollowLinks)
{
    const fs::path a = files.makeFolder("A");
    const fs::path b = files.makeFolder("A/B");
    write("A/B/x.md");
    fs::create_directory_symlink(b, a / "shortcut");
    // Leads from inside A to the folder above it. The path A/up/elsewhere.md begins with A but
    // ends outside both roots, so its lookup must give null.
    fs::create_directory_symlink(files.path(), a / "up");
    const auto outer = listFolder(a);
    const auto inner = listFolder(b);
    // The links become known to the lookups through this scan.
    folderList().rescanFolders(false);
    scheduler.runAllBackgroundJobs();

    EXPECT_EQ(folderList().folderContaining(b / "x.md"), inner);
    // y.md was never written: a lookup goes by the path and does not need the file to exist.
    EXPECT_EQ(folderList().folderContaining(a / "y.md"), outer);
    EXPECT_EQ(folderList().folderContaining(a), outer);
    // Links inside a listed folder are followed as its scan found them.
    EXPECT_EQ(folderList().folderContaining(a / "shortcut/x.md"), inner);
    EXPECT_EQ(folderList().folderContaining(a / "up/elsewhere.md"), nullptr);
    EXPECT_EQ(folderList().folderContaining(files.path() / "elsewhere.md"), nullptr);

    EXPECT_TRUE(folderList().containsLocation(a / "y.md"));
    EXPECT_FALSE(folderList().containsLocation(files.path() / "elsewhere.md"));
    // This path was refused just above. Once its document is open, the location counts as
    // contained although no listed folder holds it.
    const fs::path outside = write("elsewhere.md", "# E\n");
    openAndFinish(outside);
    EXPECT_TRUE(folderList().containsLocation(outside));
}

// Lookups run on the main thread: a listed root is resolved when the folder
// is listed and again with each scan, never at every lookup.
TEST_F(WorkspaceFoldersTest, ALinkedRootIsResolvedWhenListedAndAgainWhenScanned)
{
    const fs::path first = files.makeFolder("first");
    const fs::path second = files.makeFolder("second");
    write("first/a.md");
    write("second/b.md");
    const fs::path link = files.path() / "link";
    fs::create_directory_symlink(first, link);
    openFolderAndScan(link);
    ASSERT_EQ(listed().size(), 1U);

    // The link now leads to second, but no scan has run since, so lookups must still answer for
    // first.
    fs::remove(link);
    fs::create_directory_symlink(second, link);
    EXPECT_NE(folderList().folderContaining(first / "a.md"), nullptr);
    EXPECT_EQ(folderList().folderContaining(second / "b.md"), nullptr);

    folderList().rescanFolders(false);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(folderList().folderContaining(first / "a.md"), nullptr);
    EXPECT_NE(folderList().folderContaining(second / "b.md"), nullptr);
    // The place names the root as it was listed, by the link and not by its target, and the rest
    // of the path is relative to that.
    const auto place = folderList().listedPlace(second / "b.md");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->root, link);
    EXPECT_EQ(place->relativePath, "b.md");
}

// A lookup answers from what the scans found, never from the disk: with the
// way to the folder barred after its scan, as a hung mount would bar it, the
// answers stay as they were.
TEST_F(WorkspaceFoldersTest, LookupsAfterTheScanDoNotAskTheDisk)
{
    const fs::path outerPath = files.makeFolder("outer");
    const fs::path folder = files.makeFolder("outer/notes");
    write("outer/notes/a.md");
    fs::create_directory_symlink(folder, outerPath / "link");
    openFolderAndScan(outerPath / "link");
    test::AsNobody::openToEveryone(outerPath);
    // Without search permission on outer, no path below it can be resolved, neither the link nor
    // the real folder.
    fs::permissions(outerPath, fs::perms::none);
    {
        const test::AsNobody nobody;
        if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
        std::error_code barred;
        // Proves that the bar works. Were the file still reachable, the lookups below could read
        // the disk and pass all the same. The error_code overload returns false where the other
        // would throw.
        ASSERT_FALSE(fs::exists(folder / "a.md", barred));
        // sub/b.md does not exist, so the relative path can come only from taking the listed root
        // off the given path.
        const auto place = folderList().listedPlace(outerPath / "link/sub/b.md");
        ASSERT_TRUE(place);
        EXPECT_EQ(place->relativePath, "sub/b.md");
        // Asks by the real path, while the folder was listed by its link: the match rests on the
        // target that the scan resolved.
        EXPECT_NE(folderList().folderContaining(folder / "a.md"), nullptr);
        EXPECT_EQ(folderList().folderContaining(outerPath / "other.md"), nullptr);
    }
    fs::permissions(outerPath, fs::perms::owner_all);
}

// A folder given through a link to a listed one, to a folder inside it or
// above it, is listed once: the scan that resolves it drops the later one.
TEST_F(WorkspaceFoldersTest, AFolderListedAgainThroughALinkIsDroppedWhenResolved)
{
    const fs::path w = files.makeFolder("w");
    write("w/sub/x.md", "# X\n");
    fs::create_directory_symlink(w, files.path() / "same");
    fs::create_directory_symlink(w / "sub", files.path() / "inside");
    // Leads to the folder that holds w, so the new root would contain the one already listed.
    fs::create_directory_symlink(files.path(), files.makeFolder("elsewhere") / "above");
    openFolderAndScan(w);
    for (const fs::path& again : {files.path() / "same", files.path() / "inside", files.path() / "elsewhere/above"}) {
        // By its spelling none of these paths overlaps w, so the folder can be listed at first.
        // The list is therefore checked after the jobs have run.
        folderList().addFolder(again);
        scheduler.runAllBackgroundJobs();
        ASSERT_EQ(listed().size(), 1u) << again;
        EXPECT_EQ(listed()[0]->url, w) << again;
        // The stored bookmarks must follow the list, or the dropped folder would still be
        // remembered there.
        EXPECT_EQ(preferences->lastWorkspaceBookmarks().size(), 1u) << again;
    }
    // Dropping the duplicates leaves the session ready, not loading or failed.
    EXPECT_EQ(session().phase.get(), SessionPhase::ready());
}

TEST_F(WorkspaceFoldersTest, AFolderWhoseAccessDidNotStartIsNotAccessible)
{
    const fs::path locked = files.makeFolder("locked");
    // The way to locked is opened, so that its own mode is the one thing that bars it.
    test::AsNobody::openToEveryone(files.path());
    fs::permissions(locked, fs::perms::none);
    // Must come before listFolder, which makes the scope: access has to be tried as a user whom
    // the mode shuts out.
    const test::AsNobody nobody;
    if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
    const auto folder = listFolder(locked);
    EXPECT_FALSE(folder->scope->started());
    // Finding the folder that contains a path does not depend on access. The two accessible
    // lookups below also ask whether access started, and so find nothing.
    EXPECT_EQ(folderList().folderContaining(locked), folder);
    EXPECT_EQ(folderList().accessibleFolder(locked), nullptr);
    EXPECT_EQ(folderList().accessibleFolderContaining(locked), std::nullopt);
}

// Listing a folder asks the disk nothing on the main thread: with the way to
// it barred while it is opened and added, as a hung mount would bar it, the
// access and bookmarks made once the workers can look are whole.
TEST_F(WorkspaceFoldersTest, ListingAFolderWaitsForNoDisk)
{
    const fs::path notes = files.makeFolder("notes");
    const fs::path more = files.makeFolder("more");
    write("notes/a.md", "# A\n");
    // Both calls run while the path is barred. Had they looked at the folders themselves, the
    // access and bookmarks checked below would be missing. A false result means the privileges
    // could not be dropped.
    if (!test::AsNobody::whileBarred(files.path(), [&] {
        folderList().openFolder(notes, "dialog");
        folderList().addFolder(more);
    })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    // The bar is lifted by now, so the workers can reach both folders.
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(listed().size(), 2u);
    for (const auto& folder : listed()) {
        EXPECT_TRUE(folder->scope->started()) << folder->url;
        // The bookmark has to lead back to the very path that was listed.
        EXPECT_EQ(platform::BookmarkStore::resolve(folder->bookmark.get()),
                  (platform::BookmarkStore::Resolved{folder->url, false}));
    }
    EXPECT_EQ(preferences->lastWorkspaceBookmarks().size(), 2u);
    EXPECT_EQ(recents->items().get().size(), 3u);  // both folders and the first document
    EXPECT_NE(folderList().accessibleFolder(notes / "a.md"), nullptr);
}

// With no folder listed the result is idle. Ready and failed give failed, and loading and failed
// give loading. The deciding folder is once the second and once the first, so the place in the
// list does not matter.
TEST_F(WorkspaceFoldersTest, ActivityIsTheBusiestFolders)
{
    EXPECT_EQ(folderList().workspaceActivity(), FolderActivity::idle);
    const auto first = listFolder(files.makeFolder("one"));
    const auto second = listFolder(files.makeFolder("two"));
    first->activity.set(FolderActivity::ready);
    second->activity.set(FolderActivity::failed);
    EXPECT_EQ(folderList().workspaceActivity(), FolderActivity::failed);
    first->activity.set(FolderActivity::loading);
    EXPECT_EQ(folderList().workspaceActivity(), FolderActivity::loading);
}

TEST_F(WorkspaceFoldersTest, OpeningAFolderListsItAloneScansItAndOpensItsFirstDocument)
{
    const fs::path notes = files.makeFolder("notes");
    write("notes/README.md", "# Read me\n");
    write("notes/a.md", "# A\n");
    // Until a job runs, the folder is listed and loading but has no scope yet.
    folderList().openFolder(notes, "drop");
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::loading);
    EXPECT_EQ(session().phase.get(), SessionPhase::loading());
    EXPECT_EQ(listed()[0]->scope, nullptr);  // a worker looks at the folder first

    // Runs just the first look at the folder. Its result brings the access, the bookmark and the
    // recent entry, while the scan is still to come, so the activity stays at loading.
    scheduler.runBackgroundJob(0);
    EXPECT_EQ(recents->items().get().at(0).path, notes.string());
    EXPECT_TRUE(recents->items().get().at(0).isDirectory);
    // The stored list holds the same bytes as the folder's own bookmark and nothing from an
    // earlier workspace.
    EXPECT_EQ(preferences->lastWorkspaceBookmarks(), std::vector<platform::DefaultsData>{listed()[0]->bookmark.get()});
    EXPECT_FALSE(listed()[0]->bookmark.get().empty());
    EXPECT_TRUE(listed()[0]->scope->started());
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::loading);

    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::ready);
    EXPECT_EQ(listed()[0]->tree.get()->children.size(), 2u);
    // The README is preferred to a.md as the first document.
    EXPECT_EQ(session().document.get()->url, notes / "README.md");
    // The source given as "drop" for the folder is passed on to the document it opens, under
    // another name.
    EXPECT_EQ(session().usageSources.documentSource, "drag_drop");
    EXPECT_EQ(lastUsage("workspaceOpened"), "workspaceOpened drop 1 2");
}

TEST_F(WorkspaceFoldersTest, TheInitialDocumentFollowsTheRule)
{
    struct Case {
        std::vector<std::string> files;
        std::optional<std::string> lastDocument;
        std::string expected;
    };
    // In order: a README at the top wins whatever its letter case, over a nested one and over
    // 0.md. Without one, the first file in tree order is taken, and folders come before files, so
    // a/z.md precedes 0.md. With two nested READMEs the one in a is opened. The last document wins
    // over the README, but if it is gone, as gone.md is, the README is taken again.
    const Case cases[] = {
        {{"a/README.md", "readme.MD", "0.md"}, std::nullopt, "readme.MD"},
        {{"a/z.md", "0.md"}, std::nullopt, "a/z.md"},
        {{"a/README.md", "b/readme.md", "0.md"}, std::nullopt, "a/README.md"},
        {{"README.md", "b.md"}, "b.md", "b.md"},
        {{"README.md", "b.md"}, "gone.md", "README.md"},
    };
    for (const Case& c : cases) {
        const test::TemporaryFolder folder;
        for (const std::string& file : c.files) folder.write(file, "# " + file + "\n");
        // Set before the folder is opened, since the choice reads it. The nullopt also clears what
        // the case before left.
        preferences->setLastDocumentPath(c.lastDocument ? std::optional((folder.path() / *c.lastDocument).string())
                                                        : std::nullopt);
        // Without this the document of the case before would still be open when the next folder is
        // opened.
        session().document.set(std::nullopt);
        openFolderAndScan(folder.path());
        ASSERT_TRUE(session().document.get()) << c.expected;
        EXPECT_EQ(session().document.get()->url, folder.path() / c.expected);
    }
}

// The text file is not listed, so the tree is there but has no children, and the phase is empty
// and not failed.
TEST_F(WorkspaceFoldersTest, AFolderWithoutDocumentsEndsEmpty)
{
    files.write("empty/notes.txt", "x");
    openFolderAndScan(files.path() / "empty");
    EXPECT_EQ(session().phase.get(), SessionPhase::empty());
    EXPECT_FALSE(session().document.get());
    EXPECT_EQ(listed()[0]->tree.get()->children.size(), 0u);
}

TEST_F(WorkspaceFoldersTest, OpeningAnotherFolderReplacesAllAndLateResultsChangeNothing)
{
    const fs::path one = files.makeFolder("one");
    const fs::path two = files.makeFolder("two");
    write("one/a.md", "# A\n");
    write("two/b.md", "# B\n");
    write("three/c.md", "# C\n");
    folderList().openFolder(one, "dialog");
    folderList().addFolder(two);
    // Keeps the two folders alive after they leave the list, so that late results could still
    // reach them and would show.
    const auto before = listed();
    folderList().openFolder(files.path() / "three", "dialog");
    // Replacing the list must let go of the running scans at once, before another job runs.
    for (const auto& folder : before) EXPECT_FALSE(folder->scanTask);
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(listed().size(), 1u);
    // The tree is still unset: whatever was queued for the replaced folders has run by now without
    // filling it.
    EXPECT_EQ(before[0]->tree.get(), std::nullopt);
    EXPECT_EQ(before[1]->tree.get(), std::nullopt);
    EXPECT_EQ(session().document.get()->url, files.path() / "three/c.md");
}

TEST_F(WorkspaceFoldersTest, OpeningTheFolderOfTheDocumentKeepsItAndAnyOtherClosesIt)
{
    write("w/README.md", "# A\n");
    write("w/sub/b.md", "# B\n");
    write("other/c.md", "# C\n");
    openFolderAndScan(files.path() / "w");
    // Holding the old folder also keeps its address from being used again, so the comparison below
    // really tells two objects apart.
    const auto first = listed()[0];
    openFolderAndScan(files.path() / "w");
    // Opening the same folder again lists a new object, yet the document and the history's current
    // entry stay.
    EXPECT_NE(listed()[0], first);
    EXPECT_EQ(session().document.get()->url, files.path() / "w/README.md");
    EXPECT_TRUE(session().history.get().current.has_value());

    // The document lies outside the new folder, so it is closed at once. The first document of
    // other appears after the scan.
    folderList().openFolder(files.path() / "other", "dialog");
    EXPECT_FALSE(session().document.get());
    EXPECT_FALSE(session().history.get().current.has_value());
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "other/c.md");
}

TEST_F(WorkspaceFoldersTest, UnsavedEditsHoldBackOpeningOrRemovingTheirFolder)
{
    write("w/a.md", "# A\n");
    write("other/c.md", "# C\n");
    openFolderAndScan(files.path() / "w");
    // From here the document has a draft, and an operation that would close it must wait for the
    // user's answer.
    makeDirty();
    folderList().openFolder(files.path() / "other", "dialog");
    EXPECT_EQ(session().documentSaving().pendingAction.get(),
              PendingAction::openFolder(files.path() / "other", "dialog"));
    // The held action has changed nothing yet: w is still listed.
    EXPECT_EQ(listed()[0]->id, (files.path() / "w").string());
    // A second request takes the place of the pending one, so the answer below applies to the
    // removal and other is never opened.
    folderList().removeFolder(files.path() / "w");
    EXPECT_EQ(session().documentSaving().pendingAction.get(), PendingAction::removeFolder(files.path() / "w"));
    EXPECT_EQ(session().document.get()->draft, "changed");

    // Giving up the edits runs the pending action at once: w leaves the list and its document
    // closes.
    session().documentSaving().resolvePendingAction(false);  // Don't Save
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(session().document.get());
}

TEST_F(WorkspaceFoldersTest, AddingRefusesOverlapsAndLeavesSingleFileMode)
{
    const fs::path lone = write("loose/lone.md", "# Lone\n");
    openAndFinish(lone);
    EXPECT_TRUE(session().folderListing().isSingleFile.get());
    const fs::path w = files.makeFolder("w");
    write("w/sub/x.md", "# X\n");
    folderList().addFolder(w);
    // Single file mode ends as soon as the folder is added, before its scan.
    EXPECT_FALSE(session().folderListing().isSingleFile.get());
    EXPECT_EQ(session().folderListing().singleFileNotice.get(), std::nullopt);
    // The listed folder itself, one inside it and the one above it. These overlap by their plain
    // paths, so they are refused at once, without a scan.
    for (const fs::path& refused : {w, w / "sub", files.path()}) {
        folderList().addFolder(refused);
        EXPECT_EQ(listed().size(), 1u) << refused;
    }
    scheduler.runAllBackgroundJobs();
    // Adding a folder keeps the open document, even one outside it, where openFolder would have
    // closed it.
    EXPECT_EQ(session().document.get()->url, lone);
    EXPECT_EQ(lastUsage("workspaceOpened"), "workspaceOpened add_folder 1 1");
}

TEST_F(WorkspaceFoldersTest, TheFileLimitWarnsUntilAScanUnderIt)
{
    const fs::path w = files.makeFolder("w");
    // The loop runs from 0 to 5000 and so writes 5001 files, one more than the limit.
    for (int i = 0; i <= 5000; ++i) files.write("w/f" + std::to_string(i) + ".md");
    openFolderAndScan(w);
    EXPECT_EQ(listed()[0]->scanWarning.get(), "Showing the first 5000 Markdown files.");
    // Leaves exactly 5000 files. That many are still allowed, so the next scan must clear the
    // warning.
    fs::remove(w / "f0.md");
    folderList().rescanFolders(false);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(listed()[0]->scanWarning.get(), std::nullopt);
}

TEST_F(WorkspaceFoldersTest, AFailedScanShowsTheErrorOnlyOverItsOwnDocument)
{
    write("w/a.md", "# A\n");
    const fs::path lone = write("elsewhere/b.md", "# B\n");
    openFolderAndScan(files.path() / "w");
    // The open document a.md lies in the folder that vanishes, so the failed scan may replace it
    // with the error.
    fs::remove_all(files.path() / "w");
    folderList().rescanFolders(true);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::failed);
    // The tree of the earlier, successful scan is dropped and not shown beside the failure.
    EXPECT_EQ(listed()[0]->tree.get(), std::nullopt);
    ASSERT_TRUE(session().phase.get().isFailed());
    EXPECT_EQ(session().phase.get().error->title, "Can't open folder");
    EXPECT_TRUE(session().phase.get().error->canReauthorize);
    EXPECT_EQ(lastUsage("operationFailed"), "operationFailed open_workspace failed recoverable");

    // From now on the open document lies outside w, so a failure of w must not hide it.
    openAndFinish(lone);
    fs::create_directory(files.path() / "w");
    folderList().rescanFolders(false);
    // No job has run since the folder was made again, so the workers find it gone when they run
    // below.
    fs::remove(files.path() / "w");
    folderList().rescanFolders(false);  // fails over a document that lies elsewhere
    // Clears the events of the first part, so that the empty result below covers these rescans
    // alone.
    usage.events.clear();
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().phase.get(), SessionPhase::ready());
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::failed);
    EXPECT_EQ(lastUsage("workspaceOpened"), "");  // a rescan reports nothing
}

TEST_F(WorkspaceFoldersTest, RemovingAFolderClosesItsDocumentAndForgetsItsState)
{
    write("w/README.md", "# A\n");
    write("w/sub/deep/b.md", "# B\n");
    write("v/c.md", "# C\n");
    openFolderAndScan(files.path() / "w");
    folderList().addFolder(files.path() / "v");
    scheduler.runAllBackgroundJobs();
    session().sidebarState().expandAncestors(files.path() / "w/sub/deep/b.md");
    // Neither x nor y.md exists. The call gives v some expanded state of its own, which its
    // removal must forget.
    session().sidebarState().expandAncestors(files.path() / "v/x/y.md");
    session().sidebarState().selectedFolderPath.set((files.path() / "v").string());
    EXPECT_TRUE(folderList().canRemoveSelectedFolder());

    // Removes v, which is the selected folder, and with it the selection.
    folderList().removeSelectedFolder();  // another folder: the document stays
    EXPECT_EQ(session().document.get()->url, files.path() / "w/README.md");
    EXPECT_EQ(session().sidebarState().selectedFolderPath.get(), std::nullopt);
    // Entries below v are gone and those below w remain. The root w is not among the ancestors
    // that were expanded.
    EXPECT_EQ(session().sidebarState().expandedPaths.get(), (std::set<std::string>{(files.path() / "w/sub").string(),
                                                                     (files.path() / "w/sub/deep").string()}));

    // With the last folder go its document, the stored last document and the remaining expanded
    // paths, and the phase becomes empty.
    folderList().removeFolder(files.path() / "w");
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(session().document.get());
    EXPECT_EQ(session().phase.get(), SessionPhase::empty());
    EXPECT_FALSE(session().history.get().current.has_value());
    EXPECT_EQ(preferences->lastDocumentPath().get(), std::nullopt);
    EXPECT_TRUE(session().sidebarState().expandedPaths.get().empty());
    EXPECT_TRUE(preferences->lastWorkspaceBookmarks().empty());
}

// History entries that reach the removed folder through a link in another
// listed folder go with it.
TEST_F(WorkspaceFoldersTest, RemovingAFolderDropsTheHistoryLeadingIntoItThroughALink)
{
    const fs::path w = files.makeFolder("w");
    const fs::path v = files.makeFolder("v");
    write("w/a.md");
    write("v/c.md");
    fs::create_directory_symlink(w, v / "tow");
    openFolderAndScan(w);
    folderList().addFolder(v);
    // The scan of v has to run before the removal, because it is what finds where the link tow
    // leads.
    scheduler.runAllBackgroundJobs();
    NavigationHistory history;
    // The first entry is spelled below v but leads into w. The second really lies in v and must
    // survive the removal.
    history.backStack = {{(v / "tow/a.md").string(), std::nullopt}, {(v / "c.md").string(), std::nullopt}};
    history.current = HistoryLocation{(w / "a.md").string(), std::nullopt};
    session().history.set(history);

    folderList().removeFolder(w);
    EXPECT_EQ(session().history.get().backStack, (std::vector<HistoryLocation>{{(v / "c.md").string(), std::nullopt}}));
    EXPECT_EQ(session().history.get().current, std::nullopt);
}

TEST_F(WorkspaceFoldersTest, AdjacentDocumentsStopAtTheEnds)
{
    write("w/a.md", "# A\n");
    write("w/b.md", "# B\n");
    openFolderAndScan(files.path() / "w");
    EXPECT_EQ(session().document.get()->url, files.path() / "w/a.md");
    // a.md is the first file, so Previous stays there and does not wrap round to b.md.
    folderList().openAdjacentDocument(-1);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/a.md");
    folderList().openAdjacentDocument(1);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/b.md");
    // The same holds at the other end: Next from b.md does not go back to a.md.
    folderList().openAdjacentDocument(1);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/b.md");

    // A document the tree does not hold yet (made after the scan): Next
    // takes the first file, Previous the last.
    const fs::path fresh = write("w/c.md", "# C\n");
    openAndFinish(fresh);
    folderList().openAdjacentDocument(1);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/a.md");
    openAndFinish(fresh);
    // No scan has run since c.md was made, so the tree still ends with b.md.
    folderList().openAdjacentDocument(-1);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/b.md");
}

TEST_F(WorkspaceFoldersTest, ALoneDocumentShowsItsFolderWithTheNotice)
{
    const fs::path lone = write("loose/lone.md", "# Lone\n");
    openAndFinish(lone);
    // The tree is made for the lone file: its folder as the root, with that file as the one child.
    EXPECT_EQ(session().folderListing().singleFileTree.get(),
              (workspace::FileNode{"loose",
                                   (files.path() / "loose").string(),
                                   true,
                                   {workspace::FileNode{"lone.md", lone.string(), false, {}}}}));
    EXPECT_EQ(session().folderListing().singleFileNotice.get(),
              "Only this file is open. Open the folder that contains it to browse related files.");
    // No folder is listed, so there is nothing to scan, and the lone file has no neighbour to
    // open. Neither call may queue a job.
    folderList().rescanFolders(true);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
    folderList().openAdjacentDocument(1);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
    // Opening the folder itself ends single file mode, and the made-up tree gives way to the
    // scanned one.
    openFolderAndScan(files.path() / "loose");
    EXPECT_FALSE(session().folderListing().isSingleFile.get());
    EXPECT_EQ(session().folderListing().singleFileTree.get(), std::nullopt);
}

} // namespace
} // namespace tolm::session
