/*
 * Builds a folder tree with links, a look-alike sibling and a FIFO, then checks which paths a read
 * confined to one folder accepts and which error each refusal carries.
 */
#include "Platform/FileReading.hpp"

#include "Platform/SystemError.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tolm::platform {
namespace {

TEST(FileReadingTest, AConfinedReadChecksWhereTheOpenedFileReallyIs)
{
    test::TemporaryFolder folder;
    folder.write("notes/inside.png", "inside");
    folder.write("notes-2/sibling.png", "sibling");
    folder.write("outside.png", "outside");
    const auto notes = folder.path() / "notes";
    // This link's own path lies in `notes` but its target does not, whereas `alias` is another
    // name for `notes` itself. Comparing path texts would misjudge the first.
    std::filesystem::create_symlink(folder.path() / "outside.png", notes / "link.png");
    std::filesystem::create_symlink(notes, folder.path() / "alias");
    ::mkfifo((notes / "pipe.png").c_str(), 0600);

    struct Case {
        const char* name;
        std::filesystem::path path;
        std::filesystem::path folder;
        std::error_code refusal; // none when the file is read
    };
    // "notes-2" begins with the text "notes", so a plain prefix comparison would let the sibling
    // through. The FIFO has no writer, so an open that waited for one would hang the test.
    const std::vector<Case> cases = {
        {"a file inside", notes / "inside.png", notes, {}},
        {"through a linked folder", folder.path() / "alias/inside.png", folder.path() / "alias", {}},
        {"a link leading out", notes / "link.png", notes, ReadRefusal::outsideFolder},
        {"a folder whose name starts alike", folder.path() / "notes-2/sibling.png", notes, ReadRefusal::outsideFolder},
        {"the folder itself", notes, notes, ReadRefusal::outsideFolder},
        {"a FIFO", notes / "pipe.png", notes, ReadRefusal::notRegularFile},
        {"a missing folder", notes / "inside.png", folder.path() / "none", systemError(ENOENT)},
    };
    for (const Case& c : cases) {
        const auto result = readRegularFileInside(c.path, c.folder, 1024);
        // A successful read maps to an empty error_code, which equals the `{}` of the accepted
        // cases.
        EXPECT_EQ(result ? std::error_code() : result.error(), c.refusal) << c.name;
    }
    EXPECT_EQ(readRegularFileInside(notes / "inside.png", notes, 1024).value().bytes, "inside");
}

} // namespace
} // namespace tolm::platform
