/*
 * Checks the function that compares a file on disk with what is known about the open document and
 * names the outcome. The known part is, in order, the loaded text, whether there are unsaved
 * edits, the disk text seen last and whether automatic reload is on. A table covers the contents;
 * missing and forbidden files have tests of their own.
 */
#include "Session/DiskChange.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/AsNobody.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::session {
namespace {

namespace fs = std::filesystem;
using Kind = DiskChange::Kind;
using test::TemporaryFolder;

TEST(DiskChange, ClassifiesTheTextOnDisk)
{
    TemporaryFolder folder;
    const fs::path file = folder.path() / "notes.md";
    // Text equal to the loaded or the last seen one is nothing new. Otherwise unsaved edits decide
    // before the reload flag, so a dirty draft gives a conflict even with reload on. A single é
    // equals an e plus a combining accent, but line endings count.
    const struct {
        const char* name;
        std::string disk;
        KnownDocumentText known;
        DiskChange expected;
    } cases[] = {
        {"same bytes as loaded", "# A\n", {"# A\n", false, std::nullopt, true}, {Kind::nothingNew, ""}},
        {"same text, other composition", "caf\xC3\xA9", {"cafe\xCC\x81", false, std::nullopt, true},
         {Kind::nothingNew, ""}},
        {"already seen", "# B\n", {"# A\n", true, "# B\n", true}, {Kind::nothingNew, ""}},
        {"new, clean, auto-reload", "# B\n", {"# A\n", false, "# A\n", true}, {Kind::reload, "# B\n"}},
        {"new, clean, no auto-reload", "# B\n", {"# A\n", false, std::nullopt, false}, {Kind::changed, "# B\n"}},
        {"new, dirty draft", "# B\n", {"# A\n", true, std::nullopt, true}, {Kind::conflict, "# B\n"}},
        // Line endings are not normalized here: the file did change.
        {"CR LF where LF was", "# A\r\n", {"# A\n", false, std::nullopt, false}, {Kind::changed, "# A\r\n"}},
        {"back to the loaded text", "# A\n", {"# A\n", false, "# B\n", false}, {Kind::nothingNew, ""}},
        {"invalid UTF-8", "# \xFF\n", {"# A\n", false, std::nullopt, true}, {Kind::nothingNew, ""}},
        {"past the size limit", std::string(rendering::kMaximumDocumentBytes + 1, 'a'), {"# A\n", false, std::nullopt, true},
         {Kind::nothingNew, ""}},
    };
    for (const auto& c : cases) {
        folder.write("notes.md", c.disk);
        EXPECT_EQ(checkDiskChange(file, c.known), c.expected) << c.name;
    }
}

TEST(DiskChange, AFileThatIsGoneIsMissing)
{
    TemporaryFolder folder;
    const fs::path file = folder.write("notes.md", "x");
    fs::rename(file, folder.path() / "moved.md");
    EXPECT_EQ(checkDiskChange(file, {"x", false, std::nullopt, true}).kind, Kind::fileMissing);
    // A link that leads nowhere occupies the name, yet there is no file to read, so it counts as
    // missing too.
    fs::create_symlink(folder.path() / "nowhere.md", file);
    EXPECT_EQ(checkDiskChange(file, {"x", false, std::nullopt, true}).kind, Kind::fileMissing);
}

TEST(DiskChange, AFileThatMayNoLongerBeReadIsPermissionDenied)
{
    TemporaryFolder folder;
    const fs::path file = folder.write("notes.md", "changed");
    // The folder is opened so that the refusal comes from the file's own mode. The unprivileged
    // user is needed because root can read a file of mode 0 as well.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(file, fs::perms::none);
    test::AsNobody nobody;
    if (!nobody.changed()) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(checkDiskChange(file, {"x", false, std::nullopt, true}).kind, Kind::permissionDenied);
}

} // namespace
} // namespace tolm::session
