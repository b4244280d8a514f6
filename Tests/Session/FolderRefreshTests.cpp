/*
 * Tests the rescans of listed folders that follow from events: a file that fails to open, an open
 * document that disappears, and the window becoming active again. An event only starts the settle
 * delay, so a burst of them ends in one scan per folder. The files are real: a test changes the
 * disk, fires the event, lets the delay pass on the scheduler's clock and compares the tree with
 * what is left. Where a rescan is meant to go unseen, the recorded activity changes must stay
 * empty and the error on screen must remain.
 */
#include "FolderFixture.hpp"

#include "Session/DocumentOpener.hpp"
#include "Session/DocumentWatching.hpp"
#include "Session/FolderRefresh.hpp"
#include "Session/SidebarState.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using workspace::FileNode;
using workspace::FolderActivity;

class FolderRefreshTest : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        watchFilesForReal();
        session().folderPanels = &panels;
        write("w/README.md", "# Read me\n");
        write("w/gone.md", "# Gone\n");
        write("w/sub/kept.md", "# Kept\n");
        // This first scan finishes before the activity signals are connected below, so its own
        // changes are not recorded.
        openFolderAndScan(files.path() / "w");
        session().sidebarState().expandedPaths.set({(files.path() / "w" / "sub").string()});
        // A scan that showed itself would pass through the loading state.
        for (const auto& folder : listed()) {
            // Covers only the folders listed at this point; one that a test adds later is not
            // recorded.
            activityChanges.push_back(folder->activity.signalChanged().connect(
                [this](FolderActivity activity) { activities.push_back(activity); }));
        }
    }

    // Gives bare file names without their folders, sorted so that the order of the tree does not
    // matter. A folder without a tree gives an empty list.
    std::vector<std::string> filesListed(std::size_t folder = 0)
    {
        std::vector<std::string> names;
        if (const auto& tree = listed().at(folder)->tree.get()) {
            for (const FileNode& file : tree->allFiles()) names.push_back(fs::path(file.path).filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Lets the burst settle: nothing is scanned one millisecond before the
    // delay ends; the scans start at its end.
    std::size_t scansAfterTheBurst()
    {
        scheduler.advance(FolderRefresh::kSettleDelay - 1ms);
        EXPECT_EQ(scheduler.backgroundJobCount(), 0u);
        scheduler.advance(1ms);
        // Counted before the jobs run, because running them empties the queue.
        const std::size_t started = scheduler.backgroundJobCount();
        scheduler.runAllBackgroundJobs();
        return started;
    }

    std::vector<FolderActivity> activities;
    // Declared after activities, so the connections are destroyed before the vector that their
    // callbacks append to.
    std::vector<platform::ScopedConnection> activityChanges;
};

TEST_F(FolderRefreshTest, AFailedOpenOfAVanishedFileRescansItsFolderQuietly)
{
    const fs::path gone = files.path() / "w" / "gone.md";
    fs::remove(gone);
    // Selects the file that was just deleted, so that the rescan has a stale selection to drop.
    session().sidebarState().selectedFilePath.set(gone.string());
    session().documentOpener().openDocument(gone, true, std::nullopt, false, std::string("sidebar"));
    scheduler.runAllBackgroundJobs();
    ASSERT_TRUE(session().phase.get().isFailed());
    EXPECT_EQ(session().phase.get().error->title, "File not found");
    EXPECT_EQ(session().phase.get().error->message, "gone.md is no longer there.");

    EXPECT_EQ(scansAfterTheBurst(), 1u);
    EXPECT_EQ(filesListed(), (std::vector<std::string>{"README.md", "kept.md"}));
    // The error stays on screen, the vanished file is no longer selected and
    // the expanded folders stay expanded.
    EXPECT_EQ(session().phase.get().error->title, "File not found");
    EXPECT_EQ(session().sidebarState().selectedFilePath.get(), std::nullopt);
    EXPECT_EQ(session().sidebarState().expandedPaths.get(), std::set<std::string>{(files.path() / "w" / "sub").string()});
    EXPECT_TRUE(activities.empty());
}

TEST_F(FolderRefreshTest, TheOpenDocumentGoingAwayRescansItsFolderKeepingTheSelection)
{
    const fs::path kept = files.path() / "w" / "sub" / "kept.md";
    openAndFinish(files.path() / "w" / "gone.md");
    // To the open document a rename looks like a deletion, since its old path is gone. The rescan
    // then lists the file under its new name.
    fs::rename(files.path() / "w" / "gone.md", files.path() / "w" / "renamed.md");
    // Called directly in place of a notice from the file watcher, so the test does not depend on
    // when one arrives.
    session().documentWatching().handleDiskChange();
    // This file still exists, so unlike the vanished file in the test above it has to stay
    // selected.
    session().sidebarState().selectedFilePath.set(kept.string());
    ASSERT_TRUE(session().phase.get().isFailed());
    EXPECT_EQ(session().phase.get().error->title, "File moved or deleted");

    EXPECT_EQ(scansAfterTheBurst(), 1u);
    EXPECT_EQ(filesListed(), (std::vector<std::string>{"README.md", "kept.md", "renamed.md"}));
    EXPECT_EQ(session().sidebarState().selectedFilePath.get(), kept.string());
    EXPECT_EQ(session().phase.get().error->title, "File moved or deleted");
    EXPECT_TRUE(activities.empty());
}

TEST_F(FolderRefreshTest, TheWindowBecomingActiveAgainRescansEveryListedFolder)
{
    write("x/one.md", "# One\n");
    folderList().addFolder(files.path() / "x");
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(listed().size(), 2u);

    // Its first activation comes with the window, which scans its folders anyway.
    session().isKeyWindow.set(true);
    scheduler.advance(FolderRefresh::kSettleDelay);
    EXPECT_EQ(scheduler.backgroundJobCount(), 0u);

    // One file is added to the second folder and one removed from the first, so each tree shows
    // whether its own folder was read again.
    write("x/two.md", "# Two\n");
    fs::remove(files.path() / "w" / "gone.md");
    session().isKeyWindow.set(false);
    session().isKeyWindow.set(true);
    session().isKeyWindow.set(false);
    session().isKeyWindow.set(true);  // a burst: one scan of each folder
    // Two scans for two folders: the window became active twice in the burst, but that does not
    // double them.
    EXPECT_EQ(scansAfterTheBurst(), 2u);
    EXPECT_EQ(filesListed(0), (std::vector<std::string>{"README.md", "kept.md"}));
    EXPECT_EQ(filesListed(1), (std::vector<std::string>{"one.md", "two.md"}));
    // The open document and its ready phase are untouched by the rescans.
    EXPECT_EQ(session().document.get()->url.filename(), "README.md");
    EXPECT_EQ(session().phase.get(), SessionPhase::ready());
}

TEST_F(FolderRefreshTest, AListedFolderThatVanishedFailsAndAScanOnItsWayIsLeftAlone)
{
    // A scan already running reads the folder as it is now.
    folderList().rescanFolders(false);
    // The first activation starts no refresh, so it takes a second one to start the delay while
    // the scan above is still waiting to run.
    session().isKeyWindow.set(true);
    session().isKeyWindow.set(false);
    session().isKeyWindow.set(true);
    scheduler.advance(FolderRefresh::kSettleDelay);
    EXPECT_EQ(scheduler.backgroundJobCount(), 1u);  // the rescan alone
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::ready);

    // The open document disappears along with its folder, so handleDiskChange() leads to a rescan
    // of a folder that is no longer there.
    fs::remove_all(files.path() / "w");
    session().documentWatching().handleDiskChange();
    EXPECT_EQ(scansAfterTheBurst(), 1u);
    // This outcome is not kept quiet: the folder turns to failed, its old tree is dropped so that
    // no dead entries stay listed, and the error shown is about the folder and not the file.
    EXPECT_EQ(listed()[0]->activity.get(), FolderActivity::failed);
    EXPECT_EQ(listed()[0]->tree.get(), std::nullopt);
    EXPECT_EQ(session().phase.get().error->title, "Can't open folder");
}

} // namespace
} // namespace tolm::session
