/*
 * Checks that a bookmark made from a path finds its item again after renames, and which error
 * comes back when it cannot. The tests build real files in a temporary folder, take bookmarks
 * while the items are in a known state, then rename, replace, delete or lock them and resolve the
 * saved data. A resolved bookmark is compared as a path with a stale flag, and several failures by
 * their standard error code.
 */
#include "Platform/BookmarkStore.hpp"
#include "Platform/SecurityScope.hpp"
#include "Support/AsNobody.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;
using BookmarkStore::Options;
using BookmarkStore::Resolved;

class BookmarkStoreTest : public ::testing::Test {
protected:
    // A failed make is recorded as a test failure, and empty data is returned in its place so that
    // the test can go on.
    DefaultsData bookmark(const fs::path& url)
    {
        auto data = BookmarkStore::make(url, Options::securityScope);
        EXPECT_TRUE(data) << url;
        return data.value_or(DefaultsData{});
    }

    test::TemporaryFolder folder;
};

TEST_F(BookmarkStoreTest, FollowsItsItemThroughRenamesAndReplacements)
{
    const fs::path file = folder.write("notes/a.md", "a");
    const fs::path subfolder = folder.makeFolder("notes/sub");
    const DefaultsData fileMark = bookmark(file);
    const DefaultsData folderMark = bookmark(subfolder);

    EXPECT_EQ(BookmarkStore::resolve(fileMark), (Resolved{file, false}));
    EXPECT_EQ(BookmarkStore::resolve(folderMark), (Resolved{subfolder, false}));

    fs::rename(file, folder.path() / "notes/b.md");
    fs::rename(subfolder, folder.path() / "notes/renamed");
    // Both items are found under their new names, so the flag is true; before the renames the same
    // data gave false.
    EXPECT_EQ(BookmarkStore::resolve(fileMark), (Resolved{folder.path() / "notes/b.md", true}));
    EXPECT_EQ(BookmarkStore::resolve(folderMark), (Resolved{folder.path() / "notes/renamed", true}));

    // A new file at the old path (as an atomic save leaves it) is the same place, stale.
    const DefaultsData renamedMark = bookmark(folder.path() / "notes/b.md");
    fs::rename(folder.write("notes/saved.tmp", "new"), folder.path() / "notes/b.md");
    EXPECT_EQ(BookmarkStore::resolve(renamedMark), (Resolved{folder.path() / "notes/b.md", true}));
}

TEST_F(BookmarkStoreTest, AGoneItemResolvesToWhereItWasWhileItsFolderRemains)
{
    const fs::path file = folder.write("notes/a.md", "a");
    const DefaultsData mark = bookmark(file);
    fs::remove(file);
    // With the file gone but its folder present, the old path comes back and is not stale. Once
    // the folder goes too, resolving fails.
    EXPECT_EQ(BookmarkStore::resolve(mark), (Resolved{file, false}));
    const SecurityScope scope(file);
    EXPECT_TRUE(scope.started());
    EXPECT_FALSE(fs::exists(file));

    fs::remove_all(folder.path() / "notes");
    EXPECT_EQ(BookmarkStore::resolve(mark).error(), std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST_F(BookmarkStoreTest, RefusesWhatIsNotABookmark)
{
    DefaultsData good = bookmark(folder.write("a.md"));
    DefaultsData truncated(good.begin(), good.end() - 1);
    DefaultsData otherVersion = good;
    otherVersion[4] = 9;
    DefaultsData relativePath = good;
    relativePath[26] = 'x';  // the path's leading "/"
    // Each case must give invalid_argument, not a missing-file error: no bytes, three bytes, one
    // byte cut from the end, byte 4 changed, and a path that no longer starts at the root.
    const DefaultsData cases[] = {{}, {1, 2, 3}, truncated, otherVersion, relativePath};
    for (const DefaultsData& data : cases) {
        EXPECT_EQ(BookmarkStore::resolve(data).error(), std::make_error_code(std::errc::invalid_argument));
    }
    EXPECT_FALSE(BookmarkStore::make("relative/a.md", Options::none));
    EXPECT_EQ(BookmarkStore::make(folder.path() / "missing.md", Options::none).error(),
              std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST_F(BookmarkStoreTest, AnUnreadableItemNeedsPermission)
{
    const fs::path file = folder.write("shared/locked.md", "secret");
    const fs::path locked = folder.makeFolder("shared/locked");
    test::AsNobody::openToEveryone(folder.path() / "shared");
    const DefaultsData fileMark = bookmark(file);
    const DefaultsData folderMark = bookmark(locked);
    // The bookmarks are taken before access is narrowed to the owner, so the errors below come
    // from permissions and not from a missing item.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(locked, fs::perms::owner_all);

    const test::AsNobody nobody;
    if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
    for (const DefaultsData& data : {fileMark, folderMark}) {
        EXPECT_EQ(BookmarkStore::resolve(data).error(), std::make_error_code(std::errc::permission_denied));
    }
    // The same locked file refuses a security-scoped bookmark but allows a plain one.
    EXPECT_FALSE(BookmarkStore::make(file, Options::securityScope));
    EXPECT_TRUE(BookmarkStore::make(file, Options::none));
    EXPECT_FALSE(SecurityScope(locked).started());
    EXPECT_TRUE(SecurityScope(folder.path() / "shared").started());
}

} // namespace
} // namespace tolm::platform
