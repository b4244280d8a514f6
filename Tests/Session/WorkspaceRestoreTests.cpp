/*
 * Checks that the folders of the last session come back from stored bookmarks. The tests make real
 * folders on disk, write bookmarks and settings into the preferences, call restore(), and then
 * read the folder list, the open document, the stored bookmarks or the recorded panel requests.
 * The stored bookmarks are both input and result, since a restore can write the list anew.
 */
#include "FolderFixture.hpp"

#include "Platform/BookmarkStore.hpp"

#include <gtest/gtest.h>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;

class WorkspaceRestoreTest : public FolderFixture {
protected:
    static platform::DefaultsData mark(const fs::path& url)
    {
        return platform::BookmarkStore::make(url, platform::BookmarkStore::Options::securityScope).value();
    }
    // A restore can leave work on the scheduler. Running it here lets the expectations follow
    // directly, without waiting.
    void restore()
    {
        folderList().restoreLastWorkspace();
        scheduler.runAllBackgroundJobs();
    }
    std::vector<std::string> listedIDs()
    {
        std::vector<std::string> ids;
        for (const auto& folder : listed()) ids.push_back(folder->id);
        return ids;
    }
};

TEST_F(WorkspaceRestoreTest, NothingHappensWhenOffOrNothingIsStored)
{
    const fs::path p = files.makeFolder("P");
    restore();
    EXPECT_TRUE(listed().empty());
    // A usable bookmark is stored now, so it is the setting that keeps the list empty in the
    // second round.
    preferences->setLastWorkspaceBookmarks({mark(p)});
    preferences->setRestoreLastWorkspace(false);
    restore();
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(panels.requests.empty());
}

TEST_F(WorkspaceRestoreTest, OverlappingFoldersRestoreOnceAndTheListIsRewritten)
{
    const fs::path p = files.makeFolder("P");
    write("P/sub/README.md", "# Sub\n");
    write("P/top.md", "# Top\n");
    // The inner folder stands first in the stored list and wins; the folder around it is dropped,
    // although it also holds top.md.
    preferences->setLastWorkspaceBookmarks({mark(p / "sub"), mark(p)});
    restore();
    EXPECT_EQ(listedIDs(), std::vector{(p / "sub").string()});
    EXPECT_EQ(preferences->lastWorkspaceBookmarks(), std::vector<platform::DefaultsData>{mark(p / "sub")});
    EXPECT_EQ(session().document.get()->url, p / "sub/README.md");
    EXPECT_EQ(session().usageSources.documentSource, "restore");
}

TEST_F(WorkspaceRestoreTest, ARenamedFolderIsFoundAtItsNewPlaceAndItsBookmarkRewritten)
{
    const fs::path old = files.makeFolder("Old");
    // Must be taken before the rename, so that the stored bytes describe the old place.
    const platform::DefaultsData stored = mark(old);
    fs::rename(old, files.path() / "New");
    preferences->setLastWorkspaceBookmarks({stored});
    restore();
    EXPECT_EQ(listedIDs(), std::vector{(files.path() / "New").string()});
    const auto rewritten = preferences->lastWorkspaceBookmarks();
    ASSERT_EQ(rewritten.size(), 1u);
    EXPECT_NE(rewritten[0], stored);
    EXPECT_EQ(platform::BookmarkStore::resolve(rewritten[0]),
              (platform::BookmarkStore::Resolved{files.path() / "New", false}));
}

TEST_F(WorkspaceRestoreTest, NothingRestorableAsksForTheFolderAndKeepsWhatWasListed)
{
    const fs::path kept = files.makeFolder("kept");
    openFolderAndScan(kept);
    const platform::DefaultsData lost = mark(files.makeFolder("gone/inner"));
    fs::remove_all(files.path() / "gone");
    // One bookmark whose folder and parent folder are both gone, and one of two bytes that mark()
    // did not make.
    preferences->setLastWorkspaceBookmarks({lost, {9, 9}});
    restore();
    EXPECT_EQ(panels.requests,
              std::vector<std::string>{"folder The last folder needs to be opened again before it can be restored. - -"});
    EXPECT_EQ(listedIDs(), std::vector{kept.string()});
    // Where nothing could be restored the stored list is left alone, so both entries are still
    // there for a later attempt.
    EXPECT_EQ(preferences->lastWorkspaceBookmarks().size(), 2u);
}

TEST_F(WorkspaceRestoreTest, SeveralFoldersOpenTheLastDocumentOnlyWhenOneHoldsIt)
{
    const fs::path one = files.makeFolder("one");
    const fs::path two = files.makeFolder("two");
    write("one/a.md", "# A\n");
    const fs::path last = write("two/b.md", "# B\n");
    preferences->setLastWorkspaceBookmarks({mark(one), mark(two)});
    preferences->setLastDocumentPath(last.string());
    restore();
    EXPECT_EQ(listedIDs(), (std::vector{one.string(), two.string()}));
    EXPECT_EQ(session().document.get()->url, last);

    // Without this the document opened by the first restore would still be set and hide the result
    // of the second.
    session().document.set(std::nullopt);
    preferences->setLastDocumentPath((files.path() / "elsewhere.md").string());
    restore();
    EXPECT_FALSE(session().document.get());
}

} // namespace
} // namespace tolm::session
