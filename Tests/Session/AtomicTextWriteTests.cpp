#include "Support/TemporaryFolder.hpp"
#include "Session/AtomicTextWrite.hpp"
#include "Support/AsNobody.hpp"
#include "Support/FileContents.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;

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
    ASSERT_TRUE(writeTextAtomically("new", link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(test::fileContents(target), "new");
    EXPECT_EQ(names(folder.path()), (std::vector<std::string>{"link.md", "real"}));
    EXPECT_EQ(names(folder.path() / "real"), std::vector<std::string>{"notes.md"});
}

TEST_F(AtomicTextWrite, AFailureLeavesTheFileAndNoTemporaryFile)
{
    const fs::path file = folder.write("locked/notes.md", "old");
    test::AsNobody::openToEveryone(folder.path());
    // Anyone may look into the folder, no one may add to it.
    fs::permissions(folder.path() / "locked", fs::perms(0555));
    // Root may write into any folder.
    test::AsNobody nobody;
    if (!nobody.changed()) GTEST_SKIP() << "cannot drop privileges";
    const auto result = writeTextAtomically("new", file);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), std::errc::permission_denied);
    EXPECT_EQ(test::fileContents(file), "old");
    EXPECT_EQ(names(folder.path() / "locked"), std::vector<std::string>{"notes.md"});
}

// A file-size limit makes the write fail half-way for any user, root included.
TEST_F(AtomicTextWrite, AWriteFailingHalfWayLeavesTheFileAndNoTemporaryFile)
{
    const fs::path file = folder.write("notes.md", "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = writeTextAtomically(std::string(4096, 'x'), file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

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
    EXPECT_FALSE(writeTextAtomically("text", folder.path() / "gone" / "notes.md"));
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"sub.md"});
}

} // namespace
} // namespace tolm::session
