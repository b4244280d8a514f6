/*
 * Checks writeFileAtomically against a real folder: regular files are replaced as a whole, links
 * are followed and stay links, and special files are either written in place or refused. Errors
 * come back as a value that tests false, never as a half-written target. Most tests also list the
 * folder afterwards, because a temporary file left behind would be the sign of an unfinished
 * replacement.
 */
#include "Platform/AtomicFileWrite.hpp"
#include "Support/FileSizeLimit.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so line ends are compared as written. A file that cannot be opened gives an
// empty text, the same as an empty file.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found.push_back(entry.path().filename().string());
    }
    // The directory iterator has no fixed order, so the names are sorted to make them comparable.
    std::sort(found.begin(), found.end());
    return found;
}

// Uses lstat, so a link is reported as a link and not as its target. If the call fails, the
// failure is recorded and the mode is 0, which matches no file type.
mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
}

class AtomicFileWriteTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
};

TEST_F(AtomicFileWriteTest, MakesANewFileWithTheGivenModeLessTheUmask)
{
    // The umask belongs to the whole process. It is put back right after the write and before the
    // first ASSERT, so a failure cannot leave it changed for later tests.
    const mode_t previous = ::umask(022);
    const fs::path file = folder.path() / "new.txt";
    const auto written = writeFileAtomically(file, "hello", fs::perms(0666));
    ::umask(previous);
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_EQ(contents(file), "hello");
    // 0666 without the bits of 022 is 0644. The mask 07777 cuts off the file type, which lstat
    // returns in the same number.
    EXPECT_EQ(modeOf(file) & 07777, 0644u);
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"new.txt"});

    // Private unless asked otherwise.
    ASSERT_TRUE(writeFileAtomically(folder.path() / "settings.json", "{}"));
    EXPECT_EQ(modeOf(folder.path() / "settings.json") & 07777, 0600u);
}

TEST_F(AtomicFileWriteTest, ReplacesAFileKeepingItsMode)
{
    // The old text is longer than the new one, so writing over it without truncating would leave
    // its tail behind.
    const fs::path file = folder.write("notes.md", "old text that is longer");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(file, "new"));
    EXPECT_EQ(contents(file), "new");
    // Neither the default of 0600 nor a umask may show here: the mode of the replaced file wins.
    EXPECT_EQ(modeOf(file) & 07777, 0640u);
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"notes.md"});
}

TEST_F(AtomicFileWriteTest, KeepsTheOwnerWhenAllowedTo)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a privileged process can write a file that another user owns";
    }
    const fs::path file = folder.write("theirs.md", "old");
    // A replacement is a new file and would belong to the writing process, so the owner and the
    // group have to be carried over.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeFileAtomically(file, "new"));
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
}

TEST_F(AtomicFileWriteTest, WritesThroughSymbolicLinksWhichStayLinks)
{
    const fs::path real = folder.write("real/target.md", "old");
    const fs::path link = folder.path() / "link.md";
    // A relative target counts from the folder of the link, not from the current directory. The
    // second link is absolute, so the chain covers both kinds.
    fs::create_symlink("real/target.md", link);
    const fs::path chained = folder.path() / "chained.md";
    fs::create_symlink(link, chained);

    ASSERT_TRUE(writeFileAtomically(chained, "through two links"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chained));
    EXPECT_EQ(contents(real), "through two links");
    // The target's own folder is checked, since a temporary file has to be on the same file system
    // to be renamed over it.
    EXPECT_EQ(names(real.parent_path()), std::vector<std::string>{"target.md"});

    // A dangling link gets the file it names.
    const fs::path dangling = folder.path() / "dangling.md";
    fs::create_symlink("real/later.md", dangling);
    ASSERT_TRUE(writeFileAtomically(dangling, "made"));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(contents(folder.path() / "real/later.md"), "made");

    // A loop is an error, not a hang.
    fs::create_symlink("loop-b", folder.path() / "loop-a");
    fs::create_symlink("loop-a", folder.path() / "loop-b");
    const auto looped = writeFileAtomically(folder.path() / "loop-a", "x");
    ASSERT_FALSE(looped);
    // A loop never reaches a file, so following links must end with this error after a limited
    // number of steps.
    EXPECT_EQ(looped.error(), std::errc::too_many_symbolic_link_levels);
}

// The null device stays a device: written in place, never renamed over.
TEST_F(AtomicFileWriteTest, ACharacterDeviceIsWrittenInPlace)
{
    fs::path device = folder.path() / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        // Without the right to make a device, the system's own null device is
        // safe to try: such a process cannot replace it either.
        device = "/dev/null";
    }
    const auto written = writeFileAtomically(device, "discarded");
    ASSERT_TRUE(written) << written.error().message();
    // A rename would have put a regular file here. The device type is the proof that it was opened
    // and written instead.
    EXPECT_TRUE(S_ISCHR(modeOf(device)));
    EXPECT_TRUE(S_ISCHR(modeOf("/dev/null")));
}

TEST_F(AtomicFileWriteTest, AFIFOIsWrittenInPlaceWhenSomeoneReadsAndRefusedOtherwise)
{
    const fs::path fifo = folder.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // Opening a FIFO for writing normally waits for a reader. Without blocking it fails at once
    // with this error, so the test cannot hang.
    const auto unread = writeFileAtomically(fifo, "nobody listens");
    ASSERT_FALSE(unread);
    EXPECT_EQ(unread.error(), std::errc::no_such_device_or_address);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

    // Opened without blocking, because a reader would otherwise wait here for a writer that only
    // comes on the next line but one.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(writeFileAtomically(fifo, "heard"));
    char buffer[16] = {};
    // Exactly the five bytes of "heard". The buffer is zeroed and longer than that, so the text is
    // terminated for the comparison below.
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "heard");
    ::close(reader);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"pipe"});
}

TEST_F(AtomicFileWriteTest, OtherSpecialFilesAndFoldersAreRefusedAndLeftAlone)
{
    const fs::path socketPath = folder.path() / "socket";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds. The address was zeroed, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket file. Closing the descriptor later does not remove it, so its
    // type can still be checked.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const auto toSocket = writeFileAtomically(socketPath, "x");
    ::close(fd);
    ASSERT_FALSE(toSocket);
    EXPECT_TRUE(S_ISSOCK(modeOf(socketPath)));

    const fs::path sub = folder.makeFolder("sub");
    const auto toFolder = writeFileAtomically(sub, "x");
    ASSERT_FALSE(toFolder);
    EXPECT_EQ(toFolder.error(), std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(sub));

    // The length is given because the text would otherwise end at the NUL. System calls stop there
    // too and would write a file called "a", which the list of names below rules out.
    const auto withNUL = writeFileAtomically(folder.path() / std::string("a\0b", 3), "x");
    ASSERT_FALSE(withNUL);
    EXPECT_EQ(withNUL.error(), std::errc::invalid_argument);
    EXPECT_EQ(names(folder.path()), (std::vector<std::string>{"socket", "sub"}));
}

// A write that fails part way (here: over the process's file size limit,
// which binds a privileged process too) leaves the old file and no litter.
TEST_F(AtomicFileWriteTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile)
{
    const fs::path file = folder.write("keep.md", "old");
    const auto written = [&] {
        // The limit lasts only for this lambda, so the checks after it run without it. 64 bytes
        // against a limit of 8 make the write fail after it has begun.
        const test::FileSizeLimit limit(8);
        return writeFileAtomically(file, std::string(64, 'x'));
    }();

    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), std::errc::file_too_large);
    EXPECT_EQ(contents(file), "old");
    EXPECT_EQ(names(folder.path()), std::vector<std::string>{"keep.md"});
}

TEST_F(AtomicFileWriteTest, AMissingFolderIsAnError)
{
    // Missing parent folders are reported, not created.
    const auto written = writeFileAtomically(folder.path() / "missing" / "file.md", "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), std::errc::no_such_file_or_directory);
}

TEST_F(AtomicFileWriteTest, ALongFileNameStillGetsATemporaryFileBesideIt)
{
    // Linux file systems commonly allow 255 bytes in a name. At 250 there is no room to add a
    // longer suffix, so the temporary name cannot simply be the full name with something appended.
    const fs::path file = folder.path() / std::string(250, 'n');
    ASSERT_TRUE(writeFileAtomically(file, "long"));
    EXPECT_EQ(contents(file), "long");
    EXPECT_EQ(names(folder.path()).size(), 1u);
}

} // namespace
} // namespace tolm::platform
