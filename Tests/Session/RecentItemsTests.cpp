/*
 * Follows an entry of the recent list from the click to the opened document or the recovery
 * prompt. remember records a path and returns its entry; a probe in a background job then looks
 * for the file, and the outcome is a load, with the entry repaired if need be, or a prompt
 * answered with cancel, recover or remove. Tests change the disk between remember and the opening,
 * so the order of those steps matters.
 */
#include "FolderFixture.hpp"

#include "Platform/BookmarkStore.hpp"
#include "Session/RecentItems.hpp"
#include "Support/AsNobody.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using rendering::RecentFileAccess;

class RecentItemsTest : public FolderFixture {
protected:
    // The path must exist when a bookmark is wanted, since value() throws if none could be made.
    // Without a bookmark, a path that is not there can be recorded too. The entry just recorded is
    // the first in the list.
    services::RecentItem remember(const fs::path& url, bool withBookmark = true)
    {
        platform::DefaultsData bookmark;
        if (withBookmark) bookmark = platform::BookmarkStore::make(url, platform::BookmarkStore::Options::none).value();
        recents->record(url.filename().string(), url.string(), fs::is_directory(url), bookmark);
        return recents->items().get().front();
    }
    void openRecent(const services::RecentItem& item)
    {
        session().recentItems().openRecent(item);
        scheduler.runAllBackgroundJobs();
    }
    std::string alert()
    {
        const auto& recovery = session().recentItems().recentRecovery.get();
        return recovery ? recovery->title() + " / " + recovery->recoverButton() : "";
    }
};

TEST_F(RecentItemsTest, AMovedFileOpensAtItsNewPlaceAndKeepsItsDate)
{
    const fs::path old = write("notes/old.md", "# Old\n");
    const services::RecentItem item = remember(old);
    const fs::path moved = files.path() / "notes/new.md";
    // The entry still names the old path; the bookmark made there is what leads to the file after
    // the rename.
    fs::rename(old, moved);
    session().recentItems().openRecent(item);
    scheduler.runBackgroundJob(0);  // the probe; the entry is repaired before the document loads
    ASSERT_EQ(recents->items().get().size(), 1u);
    const services::RecentItem entry = recents->items().get().front();
    EXPECT_EQ(entry.path, moved.string());
    EXPECT_EQ(entry.displayName, "new.md");
    // The entry is repaired in place, not recorded as a new visit, so its date stays.
    EXPECT_EQ(entry.openedAt, item.openedAt);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, moved);
    EXPECT_EQ(session().usageSources.documentSource, "recent");
    EXPECT_EQ(session().recentItems().recentStates.get().at(moved.string()), RecentFileAccess::ready(moved.string(), false));
}

TEST_F(RecentItemsTest, ItemsThatCannotOpenOfferTheirRecovery)
{
    const fs::path deleted = write("notes/deleted.md");
    const fs::path folder = files.makeFolder("kept folder");
    const services::RecentItem deletedItem = remember(deleted);
    const services::RecentItem folderWithoutBookmark = remember(folder, false);
    const services::RecentItem nowhere = remember(files.path() / "gone/x.md", false);
    // Removed after remember, which needs the file to make its bookmark.
    fs::remove(deleted);
    struct Case {
        services::RecentItem item;
        std::string alert;
    };
    // Three ways to fail: a bookmark whose file is gone, a folder that exists but has no bookmark,
    // and a path with neither file nor bookmark.
    const Case cases[] = {{deletedItem, "File not found / Locate"},
                          {folderWithoutBookmark, "Folder needs access / Choose Folder"},
                          {nowhere, "Can't open file / Locate"}};
    for (const Case& c : cases) {
        openRecent(c.item);
        EXPECT_EQ(alert(), c.alert) << c.item.path;
        EXPECT_FALSE(session().document.get());
        session().recentItems().answerRecentRecovery(RecentRecovery::Answer::cancel);
        EXPECT_EQ(session().recentItems().recentRecovery.get(), std::nullopt);
    }
    EXPECT_EQ(session().recentItems().recentStates.get().at(deleted.string()), RecentFileAccess::missing(deleted.string(), true));
    // Cancelling removes nothing from the list and opens no panel.
    EXPECT_EQ(recents->items().get().size(), 3u);
    EXPECT_TRUE(panels.requests.empty());

    openRecent(deletedItem);
    const std::string message = session().recentItems().recentRecovery.get()->message();
    EXPECT_EQ(message, "deleted.md is no longer at its saved location. It may have been moved or deleted. Locate it, "
                       "or remove it from Recents.");
    session().recentItems().answerRecentRecovery(RecentRecovery::Answer::recover);
    scheduler.runAllBackgroundJobs();
    // The request holds the message, the folder to start in and the old path; notes still exists,
    // so the panel starts there.
    EXPECT_EQ(panels.requests, std::vector<std::string>{"file " + message + " " + (files.path() / "notes").string() +
                                                        " " + deleted.string()});
    openRecent(nowhere);
    session().recentItems().answerRecentRecovery(RecentRecovery::Answer::recover);
    scheduler.runAllBackgroundJobs();
    EXPECT_TRUE(panels.requests.back().ends_with(" - " + nowhere.path));  // its folder is gone: no start folder

    openRecent(deletedItem);
    session().recentItems().answerRecentRecovery(RecentRecovery::Answer::remove);
    // Removing drops the entry, three to two, and its known state with it.
    EXPECT_EQ(recents->items().get().size(), 2u);
    EXPECT_FALSE(session().recentItems().recentStates.get().contains(deleted.string()));
}

// The recovery panel's start folder is looked for on a worker: with the way
// to it barred while the answer is handled, as a hung mount would bar it, the
// panel still starts in the item's folder once the worker can look.
TEST_F(RecentItemsTest, TheRecoveryPanelWaitsForNoDisk)
{
    const fs::path deleted = write("notes/deleted.md");
    const services::RecentItem item = remember(deleted);
    fs::remove(deleted);
    openRecent(item);
    // The prompt is already up; answering it is the one step taken while the path is barred. A
    // folder looked for at that moment would not be found, and the panel would have no start
    // folder.
    if (!test::AsNobody::whileBarred(files.path(), [&] {
        session().recentItems().answerRecentRecovery(RecentRecovery::Answer::recover);
    })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    scheduler.runAllBackgroundJobs();
    ASSERT_EQ(panels.requests.size(), 1u);
    EXPECT_NE(panels.requests[0].find(" " + (files.path() / "notes").string() + " "), std::string::npos);
}

TEST_F(RecentItemsTest, AnUnreadableFileNeedsAccess)
{
    const fs::path locked = write("shared/locked.md", "secret");
    test::AsNobody::openToEveryone(files.path() / "shared");
    // The bookmark is made before the mode and the user change, so what fails later is reading the
    // file, not recording it.
    const services::RecentItem item = remember(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    // Holds to the end of the test, so the probe runs without the owner's rights.
    const test::AsNobody nobody;
    if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
    session().recentItems().openRecent(item);
    scheduler.runBackgroundJob(0);
    EXPECT_EQ(alert(), "File needs access / Choose File");
    EXPECT_EQ(session().recentItems().recentRecovery.get()->message(),
              "locked.md is still at its saved location, but Tolm Markdown no longer has permission to read it. "
              "Choose the file again to restore access.");
}

TEST_F(RecentItemsTest, ARefreshRepairsAStaleBookmarkAndOnlyTheNewestApplies)
{
    const fs::path file = write("a.md", "one");
    const services::RecentItem item = remember(file);
    fs::rename(write("a.md.tmp", "two"), file);  // a new file at the same place, as another program's save leaves it
    session().recentItems().refreshRecentStates();
    session().recentItems().refreshRecentStates();
    // The second call leaves one job in the queue, not two.
    EXPECT_EQ(scheduler.backgroundJobCount(), 1u);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().recentItems().recentStates.get().at(file.string()), RecentFileAccess::ready(file.string(), true));
    const services::RecentItem repaired = recents->items().get().front();
    // The path was right, but the bookmark stood for the file that was replaced there; the new one
    // resolves to the same path.
    EXPECT_NE(repaired.bookmark, item.bookmark);
    EXPECT_EQ(platform::BookmarkStore::resolve(repaired.bookmark), (platform::BookmarkStore::Resolved{file, false}));
    EXPECT_FALSE(session().document.get());
}

} // namespace
} // namespace tolm::session
