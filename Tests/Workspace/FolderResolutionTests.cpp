/*
 * Checks how a path is turned into one relative to an opened folder, using the links a scan
 * recorded and made-up paths, with no disk access in the tests themselves. A path may start from
 * the listed root or the resolved one; one that ends outside the folder has no relative path.
 */
#include "Workspace/FolderResolution.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {
namespace {

// Listed as /home/u/notes, a link to /data/notes. Inside: "alias" leads to
// the folder's "sub", "out" leads out, "loop" to itself through "round", and
// "top" to the file system's root.
FolderResolution scanned()
{
    return FolderResolution("/home/u/notes/", "/data/notes",
                            {{"/data/notes/alias", "/data/notes/sub"},
                             {"/data/notes/out", "/etc"},
                             {"/data/notes/loop", "/data/notes/round"},
                             {"/data/notes/round", "/data/notes/loop"},
                             {"/data/notes/top", "/"}});
}

TEST(FolderResolution, JudgesPathsByTheLinksItsScanFound)
{
    struct Case {
        const char* path;
        std::optional<std::string> relative;
    };
    // An empty string means the root itself, nullopt a path outside it. For alias/c.md the
    // recorded link gives /data/notes/sub/c.md and so sub/c.md. The path through "top" leaves for
    // "/" and comes back by data/notes, which counts as inside. "notesx" shares the root's letters
    // but not its whole name.
    const std::vector<Case> cases = {
        {"/home/u/notes", ""},
        {"/data/notes/", ""},
        {"/home/u/notes/a.md", "a.md"},
        {"/home/u/notes/./x/../b/c.md", "b/c.md"},
        {"/data/notes/b/c.md", "b/c.md"},
        {"/home/u/notes/alias/c.md", "sub/c.md"},
        {"/home/u/notes/out/passwd", std::nullopt},
        {"/home/u/notes/../notes-old/a.md", std::nullopt},
        {"/data/notesx/a.md", std::nullopt},
        {"/data", std::nullopt},
        {"/home/u/notes/loop/a.md", std::nullopt},
        {"/home/u/notes/top/data/notes/a.md", "a.md"},
        {"notes/a.md", std::nullopt},
        {"", std::nullopt},
    };
    const FolderResolution resolution = scanned();
    for (const Case& c : cases) {
        EXPECT_EQ(resolution.relativePath(c.path), c.relative) << c.path;
    }
    // The length 15 keeps the NUL byte and the b after it; the path is refused, not cut to "a".
    EXPECT_EQ(resolution.relativePath(std::string("/data/notes/a\0b", 15)), std::nullopt);
    EXPECT_EQ(resolution.resolvedRoot(), "/data/notes");
    EXPECT_EQ(resolution.resolved("/home/u/notes/alias/../c.md"), "/data/notes/c.md");
}

TEST(FolderResolution, BeforeAScanTheRootIsTakenAsGiven)
{
    const FolderResolution given("/home/u/notes/");
    EXPECT_EQ(given.resolvedRoot(), "/home/u/notes");
    EXPECT_EQ(given.relativePath("/home/u/notes/a/b.md"), "a/b.md");
    EXPECT_EQ(given.relativePath("/data/notes/a.md"), std::nullopt);
    // The root "/" already ends in its separator, yet no letter of "etc" is lost.
    EXPECT_EQ(FolderResolution("/").relativePath("/etc/hosts"), "etc/hosts");
}

// A name typed composed and found decomposed on disk is the same name.
TEST(FolderResolution, CanonicallyEquivalentNamesMatch)
{
    const FolderResolution resolution("/data/caf\u00e9");
    EXPECT_EQ(resolution.relativePath("/data/cafe\u0301/a.md"), "a.md");
    // Equivalent spellings match, but a different case does not.
    EXPECT_EQ(resolution.relativePath("/data/Caf\u00e9/a.md"), std::nullopt);
}

} // namespace
} // namespace tolm::workspace
