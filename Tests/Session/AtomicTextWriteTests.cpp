/*
 * Checks the function that saves text to a file, either by replacing the file whole or, when the
 * folder does not allow that, by writing through the existing inode. The tests compare inode,
 * mode, owner and contents, and list the folder to catch a leftover temporary file. Failures are
 * forced by acting as an unprivileged user and by a file-size limit that cuts a write short. After
 * a refused or broken write to an existing file, the old text must still be there.
 */
#include "Support/TemporaryFolder.hpp"
#include "Session/AtomicTextWrite.hpp"
#include "Support/AsNobody.hpp"
#include "Support/FileContents.hpp"
#include "Support/FileSizeLimit.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;

// Sorted, because a directory iterator gives its entries in no fixed order.
std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}

class AtomicTextWrite : public ::testing::Test {
protected:
    tolm::test::TemporaryFolder folder;
};

TEST_F(AtomicTextWrite, ReplacesTheFileAndKeepsItsModeAndOwner)
{
    const fs::path file = folder.write("notes.md", "old text that is longer");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const bool root = ::geteuid() == 0;
    // Giving a file to another user takes root, so the owner is checked just in a root run.
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    }
    struct stat before {};
    ::stat(file.c_str(), &before);

    ASSERT_TRUE(writeTextAtomically("new résumé\n", file));
    EXPECT_EQ(test::fileContents(file), "new résumé\n");  // UTF-8, no byte-order mark
    struct stat after {};
    ::stat(file.c_str(), &after);
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced whole, never written in place
    // The new inode starts with a mode of its own, so 0640 has to be carried over from the old
    // file.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(after.st_uid, 1234u);
        EXPECT_EQ(after.st_gid, 5678u);
    }
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"notes.md"});
}

TEST_F(AtomicTextWrite, ALinkStaysALinkToTheReplacedFile)
{
    const fs::path target = folder.write("real/notes.md", "old");
    const fs::path link = folder.path() / "link.md";
    fs::create_symlink(target, link);
    // Renaming over the link itself would put a plain file in its place and leave the target with
    // the old text, so the link has to be resolved first.
    ASSERT_TRUE(writeTextAtomically("new", link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(test::fileContents(target), "new");
    EXPECT_EQ(names(folder.path()), (std::vector<std::string>{"link.md", "real"}));
    EXPECT_EQ(names(folder.path() / "real"), std::vector<std::string>{"notes.md"});
}

// A file no one may write is read-only for root as well, who may write
// anything; another user's file is read-only for the user.
TEST_F(AtomicTextWrite, AFileTheUserMayNotWriteIsRefusedAsReadOnly)
{
    // Renaming over a file needs write permission on the folder, not on the file, so a replace
    // would succeed in the first two cases unless the file's own mode is looked at first.
    const struct {
        const char* name;
        fs::perms mode;
        bool asNobody;
    } cases[] = {
        {"mode 0444", fs::perms(0444), false},
        {"mode 0400", fs::perms(0400), false},
        {"another user's file", fs::perms(0644), true},
    };
    test::AsNobody::openToEveryone(folder.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder.write("notes.md", "old");
        fs::permissions(file, c.mode);
        std::optional<test::AsNobody> nobody;
        if (c.asNobody && !nobody.emplace().changed()) {
            continue;  // cannot drop privileges
        }
        const auto result = writeTextAtomically("new", file);
        // Back to the test's own user before the file and folder are inspected and the file is
        // removed.
        nobody.reset();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), textWriteReadOnly());
        EXPECT_EQ(result.error().message(), "The file is read-only.");
        EXPECT_EQ(test::fileContents(file), "old");
        EXPECT_EQ(fs::status(file).permissions(), c.mode);
        EXPECT_EQ(names(folder.path()), std::vector<std::string>{"notes.md"});
        fs::remove(file);
    }
}

// Someone else's folder may hold a file the user may write: it is written
// through its own inode, longer or shorter than before, links kept.
TEST_F(AtomicTextWrite, AWritableFileInALockedFolderIsWrittenInPlace)
{
    const struct {
        const char* old;
        const char* text;
    } cases[] = {
        {"an old text longer than the new", "short"},
        {"old", "a new text longer than the old one"},
        {"old", ""},
    };
    const fs::path locked = folder.makeFolder("locked");
    const fs::path file = folder.write("locked/notes.md", "");
    const fs::path link = folder.path() / "link.md";
    fs::create_symlink(file, link);
    fs::permissions(file, fs::perms(0666));
    test::AsNobody::openToEveryone(locked);
    // The file has to exist before this step: 0555 bars the unprivileged user from creating or
    // renaming entries, so a temporary file is out of the question, while the file's own 0666
    // still lets that user write into it.
    fs::permissions(locked, fs::perms(0555));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        folder.write("locked/notes.md", c.old);
        test::AsNobody nobody;
        if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
        const auto result = writeTextAtomically(c.text, link);
        ASSERT_TRUE(result) << result.error().message();
        EXPECT_EQ(test::fileContents(file), c.text);
    }
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(names(locked), std::vector<std::string>{"notes.md"});
}

TEST_F(AtomicTextWrite, AnInPlaceWriteFailingHalfWayPutsTheOldTextBack)
{
    const fs::path locked = folder.makeFolder("locked");
    // The old text has 8 bytes and so fits under the limit of 16, which is still in force while
    // the text is put back. A text longer than the limit could not be restored here.
    const fs::path file = folder.write("locked/notes.md", "old text");
    fs::permissions(file, fs::perms(0666));
    test::AsNobody::openToEveryone(locked);
    fs::permissions(locked, fs::perms(0555));
    std::optional<tl::expected<void, std::error_code>> result;
    {
        test::AsNobody nobody;
        if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
        const test::FileSizeLimit limit(16);
        result = writeTextAtomically(std::string(4096, 'x'), file);
    }
    // The outer optional only lets the value outlive the block; it is the expected inside it that
    // must hold an error.
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error(), std::errc::file_too_large);
    EXPECT_EQ(test::fileContents(file), "old text");
}

// A file-size limit makes the write fail half-way for any user, root included.
TEST_F(AtomicTextWrite, AWriteFailingHalfWayLeavesTheFileAndNoTemporaryFile)
{
    const fs::path file = folder.write("notes.md", "old");
    // The lambda ends the limit before the checks, so that it governs the write alone.
    const auto result = [&] {
        const test::FileSizeLimit limit(16);
        return writeTextAtomically(std::string(4096, 'x'), file);
    }();

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), std::errc::file_too_large);
    EXPECT_EQ(test::fileContents(file), "old");
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"notes.md"});
}

TEST_F(AtomicTextWrite, AFolderOrAMissingFolderIsRefused)
{
    folder.makeFolder("sub.md");
    EXPECT_FALSE(writeTextAtomically("text", folder.path() / "sub.md"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub.md"));
    // A missing parent folder is an error and is not created, as the listing below shows.
    EXPECT_FALSE(writeTextAtomically("text", folder.path() / "gone" / "notes.md"));
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"sub.md"});
}

} // namespace
} // namespace tolm::session
