/*
 * Checks the path functions that decide whether a path lies in a folder and that turn relative
 * text into file paths or image addresses. The fixture builds a real folder tree with symbolic
 * links that leave it, return to it, dangle or form a loop, because containment is judged on
 * resolved paths. FolderContainment is compared with the plain functions over many paths, so the
 * two must change together. The tests at the end of the chain, for standardizing and joining, work
 * on path text and need no files.
 */
#include "Rendering/PathComponents.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;

// The tree is built anew for each test. The "docs-old" folder shares its first letters with
// "docs", so a comparison of raw text prefixes would wrongly accept it.
class PathHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        docs = folder.makeFolder("docs");
        folder.makeFolder("docs-old");
        folder.write("docs/sub/dir/file.md", "# x");
        folder.write("secret.md", "secret");
        fs::create_symlink(folder.path(), docs / "up");
        // A relative link target is read from the folder that holds the link, so this one points
        // to secret.md beside "docs".
        fs::create_symlink("../secret.md", docs / "escape.md");
        fs::create_symlink(folder.path() / "nowhere.md", docs / "dangling.md");
        fs::create_symlink("sub", docs / "inner");
        fs::create_symlink("loop-b", docs / "loop-a");
        fs::create_symlink("loop-a", docs / "loop-b");
    }

    TemporaryFolder folder;
    fs::path docs;
};

TEST_F(PathHelpers, IsInsideFolder)
{
    const struct {
        fs::path url;
        // Within the initializers below, "folder" still means the fixture's member. This field is
        // reached only through "c.folder".
        fs::path folder;
        bool inside;
    } cases[] = {
        {docs, docs, true},
        {docs, docs.string() + "/", true},
        {docs / "sub/dir/file.md", docs, true},
        {docs / "missing/deeper.md", docs, true},
        {docs / "sub/../file.md", docs, true},
        {docs / "../docs-old/x.md", docs, false},
        {folder.path() / "docs-old/x.md", docs, false},
        {docs / "..", docs, false},
        {docs / "inner/dir/file.md", docs, true},
        // Links are resolved before the comparison, dangling ones included.
        {docs / "up/secret.md", docs, false},
        {docs / "escape.md", docs, false},
        {docs / "dangling.md", docs, false},
        {docs / "up/docs/sub", docs, true},
        // Leaving through a missing folder and coming back through a link.
        {docs / "missing/../up/secret.md", docs, false},
        {docs / "loop-a", docs, false},
        {"/", "/", true},
        {docs, "/", true},
        {"relative/x.md", "relative", false},
        {fs::path(docs.string() + std::string("/a\0b.md", 7)), docs, false},
    };
    // Paths that cannot be resolved count as outside: a link loop, a relative path, even against
    // an equal relative folder, and a path holding a NUL. Missing files are no obstacle. For
    // "up/docs/sub" only the end point matters, so leaving the folder and returning to it is
    // accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(isInsideFolder(c.url, c.folder), c.inside) << c.url << " in " << c.folder;
    }
}

TEST_F(PathHelpers, ResolvedPathFollowsEveryLinkAndDropsDotSegments)
{
    // The expected values are built from this path as it is, so they match only if the temporary
    // folder's own path contains no links. A path whose last part does not exist still resolves,
    // while a loop, a relative path or a NUL gives no result.
    const fs::path root = folder.path();
    const std::vector<std::pair<fs::path, std::optional<fs::path>>> cases{
        {docs / "escape.md", root / "secret.md"},
        {docs / "dangling.md", root / "nowhere.md"},
        {docs / "inner/dir/../dir/file.md", docs / "sub/dir/file.md"},
        {docs / "up/docs/missing/../x.md", docs / "x.md"},
        {docs / "loop-a", std::nullopt},
        {"docs/x.md", std::nullopt},
        {fs::path(std::string("/a\0b", 4)), std::nullopt},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(resolvedPath(url), expected) << url;
    }
}

TEST_F(PathHelpers, CanonicallyEquivalentNamesAreTheSameFolder)
{
    const std::string composed = "caf\xC3\xA9";     // é as one scalar
    const std::string decomposed = "cafe\xCC\x81";  // e + combining acute
    // Only the composed spelling is created. The decomposed one must match by canonical
    // equivalence, even where the file system treats the two names as different.
    const fs::path nfcFolder = folder.makeFolder(composed);
    EXPECT_TRUE(isInsideFolder(folder.path() / decomposed / "x.md", nfcFolder));
    EXPECT_EQ(relativePathInFolder(folder.path() / decomposed / "x.md", nfcFolder), "x.md");
    EXPECT_FALSE(isInsideFolder(folder.path() / "CAF\xC3\x89" / "x.md", nfcFolder));  // case counts
    // Bytes that are not UTF-8 never match one another.
    EXPECT_FALSE(isInsideFolder(folder.path() / "\xFE" / "x.md", folder.path() / "\xFF"));
    EXPECT_TRUE(samePathText("/a/" + composed, "/a/" + decomposed));
    EXPECT_FALSE(samePathText("/a/" + composed, "a/" + composed));
    EXPECT_FALSE(samePathText("/a/\xFE", "/a/\xFF"));
}

TEST_F(PathHelpers, RelativePathInFolder)
{
    // The folder itself gives an empty string, which is distinct from no value for a path outside.
    // Callers have to test for a value rather than for text.
    EXPECT_EQ(relativePathInFolder(docs, docs), "");
    EXPECT_EQ(relativePathInFolder(docs / "sub/dir/file.md", docs.string() + "/"), "sub/dir/file.md");
    EXPECT_EQ(relativePathInFolder(folder.path() / "docs-old/x.md", docs), std::nullopt);
    EXPECT_EQ(relativePathInFolder(docs / "escape.md", docs), std::nullopt);
    EXPECT_EQ(relativePathInFolder(docs / "x.md", "/"), docs.relative_path().string() + "/x.md");
}

// One render asks many paths of one folder and keeps the answers: they must
// be the ones each path gets alone, whatever was asked before.
TEST_F(PathHelpers, FolderContainmentAnswersAsRelativePathInFolder)
{
    const std::string decomposed = "cafe\xCC\x81";
    folder.makeFolder("caf\xC3\xA9");
    // Neighbouring entries share parents, some of them missing, linked or looping, so an answer
    // kept for one path can influence the next.
    const fs::path urls[] = {
        docs / "sub/dir/file.md",     docs / "sub/dir/other.md", docs / "sub/dir",
        docs / "missing/deeper.md",   docs / "missing/a/b.md",   docs / "missing/../up/secret.md",
        docs / "inner/dir/file.md",   docs / "inner/x.md",       docs / "up/secret.md",
        docs / "up/docs/sub/x.md",    docs / "escape.md",        docs / "dangling.md",
        docs / "loop-a",              docs / "loop-a/x.md",      docs / "sub/..",
        docs,                         docs / "..",               folder.path() / "docs-old/x.md",
        folder.path() / "docs/x.md", "/",                       "relative/x.md",
        folder.path() / decomposed / "x.md",
    };
    const fs::path roots[] = {docs, docs.string() + "/", folder.path() / "caf\xC3\xA9", "/", "/nowhere/at/all"};
    for (const fs::path& root : roots) {
        // One object serves both passes. The first pass asks while answers are still being
        // gathered and the second repeats every question afterwards. The expected values come from
        // functions that are given the folder afresh each time.
        FolderContainment containment(root);
        for (int pass = 0; pass < 2; ++pass) {
            for (const fs::path& url : urls) {
                EXPECT_EQ(containment.relativePath(url), relativePathInFolder(url, root)) << url << " in " << root;
                EXPECT_EQ(containment.contains(url), isInsideFolder(url, root)) << url << " in " << root;
            }
        }
    }
}

TEST_F(PathHelpers, ResolveRelativePath)
{
    // Text that climbs above the base at the end is refused, as in "a/../../x.md", while
    // "a/../x.md" is accepted although "a" does not exist. "up/secret.md" and "escape.md" look
    // harmless as text and are refused because their links lead outside.
    const struct {
        std::string relative;
        std::optional<fs::path> expected;
    } cases[] = {
        {"", std::nullopt},
        {"/etc/x.md", std::nullopt},
        {"~/x.md", std::nullopt},
        {"C:x.md", std::nullopt},
        {"mailto:x", std::nullopt},
        {std::string("a\0b.md", 6), std::nullopt},
        {"../x.md", std::nullopt},
        {"a/../../x.md", std::nullopt},
        {"a/../x.md", docs / "x.md"},
        {"sub//dir/./file.md", docs / "sub/dir/file.md"},
        {"up/secret.md", std::nullopt},
        {"escape.md", std::nullopt},
        // The candidate keeps its own links unresolved.
        {"inner/dir/file.md", docs / "inner/dir/file.md"},
        {"missing.md", docs / "missing.md"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveRelativePath(c.relative, docs), c.expected) << c.relative;
    }
    // A base reached through a link is resolved first.
    EXPECT_EQ(resolveRelativePath("docs/x.md", docs / "up"), docs / "x.md");
}

TEST(AssetImageURL, EncodesEachPieceAndRefusesDotPieces)
{
    const std::string prefix(assetImageURLPrefix);
    // Only a piece that is exactly "." or ".." is refused, so "..notes" passes. Empty pieces are
    // dropped, which joins "img//a.png" and removes the slash at the end of "img/". Bytes outside
    // ASCII are encoded one by one, so é becomes %C3%A9, and "%" itself becomes %25 so that
    // decoding gives the name back.
    const struct {
        std::string relative;
        std::optional<std::string> expected;
    } cases[] = {
        {"", std::nullopt},
        {"/img.png", std::nullopt},
        {"./img.png", std::nullopt},
        {"img/../x.png", std::nullopt},
        {std::string("a\0.png", 6), std::nullopt},
        {"img/my photo.png", prefix + "img/my%20photo.png"},
        {"img//a.png", prefix + "img/a.png"},
        {"img/", prefix + "img"},
        {"..notes/a.b.c", prefix + "..notes/a.b.c"},
        {"caf\xC3\xA9.png", prefix + "caf%C3%A9.png"},
        {"a#b%c;d?e.png", prefix + "a%23b%25c%3Bd%3Fe.png"},
        {"@!$&'()*+,-.:=_~.png", prefix + "@!$&'()*+,-.:=_~.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(assetImageURL(c.relative), c.expected) << c.relative;
    }
}

TEST_F(PathHelpers, FileIdentitySurvivesRenameAndFallsBackToTheName)
{
    const fs::path file = folder.write("docs/a.md", "a");
    // Taken before the rename, since the old path no longer leads to the file afterwards.
    const std::string before = fileIdentity(file);
    fs::rename(file, docs / "b.md");
    EXPECT_EQ(fileIdentity(docs / "b.md"), before);
    EXPECT_NE(fileIdentity(docs / "sub/dir/file.md"), before);
    EXPECT_EQ(fileIdentity(docs / "gone.md"), "gone.md");
    // The length 9 keeps the NUL and what follows it. Such a path names no file, so the result is
    // the whole last component with its NUL.
    EXPECT_EQ(fileIdentity(fs::path(std::string("/x/a\0b.md", 9))), std::string("a\0b.md", 6));
}

TEST(StandardizedPath, RemovesDotSegmentsAndTrailingSlash)
{
    // A ".." at the root has nothing to remove and is dropped, and a relative path stays relative.
    EXPECT_EQ(standardizedPath("/a/./b/../c/"), fs::path("/a/c"));
    EXPECT_EQ(standardizedPath("/../a//b"), fs::path("/a/b"));
    EXPECT_EQ(standardizedPath("/"), fs::path("/"));
    EXPECT_EQ(standardizedPath("a/../b"), fs::path("b"));
}

// The base and the appended text are standardized as their join would be.
TEST(AppendingPathComponents, StandardizesTheJoin)
{
    // The join puts a slash between base and text, so an empty base with "a/b" gives "/a/b", and
    // "/etc/passwd" is added below the base. The "/" operator of std::filesystem::path would
    // replace the base in that case. Dot segments may cross the seam: "/a/b" with "../c" gives
    // "/a/c". An empty base stays empty when the text names nothing.
    const struct {
        std::string_view base;
        std::string_view relative;
        std::string_view expected;
    } cases[] = {
        {"/a/b", "c/d.md", "/a/b/c/d.md"},
        {"/a/b", "../c", "/a/c"},
        {"/a", "../../../x", "/x"},
        {"/", "x", "/x"},
        {"/", "..", "/"},
        {"/a/./b/", "./c//d/", "/a/b/c/d"},
        {"/a/b", "/etc/passwd", "/a/b/etc/passwd"},
        {"/a", "", "/a"},
        {"", "a/b", "/a/b"},
        {"", "/", ""},
        {"x/y", "../z", "x/z"},
        {"x/..", "a", "a"},
        {"/a/b/", "c", "/a/b/c"},
        {"/a//b", "c", "/a/b/c"},
        {"/a/.", "c", "/a/c"},
        {"/a/b/..", "c", "/a/c"},
        {"/a/.b/..c", "d", "/a/.b/..c/d"},
        {"/a", "b/", "/a/b"},
        {"/a", "./b", "/a/b"},
        {"/a", "b/..", "/a"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(appendingPathComponents(c.base, c.relative), c.expected) << c.base << " + " << c.relative;
    }
}

} // namespace
} // namespace tolm::rendering
