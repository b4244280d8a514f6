/*
 * Checks how a folder on disk becomes a tree of Markdown files, by laying out real files, links
 * and permissions in a temporary folder and comparing what the scan returns. A test creates its
 * entries below root_, scans them through build or failureOf, and flattens the tree with listing
 * into relative paths that show content and order at once. The layout has to stand before the
 * scan; files added afterwards need a second scan to show up. The last two tests touch no disk and
 * check the node type's own queries and the default limits.
 */
#include "Workspace/FileTreeBuilder.hpp"
#include "Support/AsNobody.hpp"
#include "Support/LogCapture.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unicode/uloc.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh base_ with an empty root_ inside it. Entries that must lie outside the
// scanned folder, such as an alias of the root or a folder that links lead out to, go beside root_
// in base_ and are removed with it.
class FileTreeBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the
        // pattern holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "tolm-tree-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "root";
        fs::create_directory(root_);
    }

    void TearDown() override
    {
        std::error_code error;
        // A test may leave folders without permissions, and those could be neither listed nor
        // emptied. Access is given back from the top down: the iterator enters a folder only when
        // it advances, after the loop body has already opened that folder up. Links are passed
        // over because fs::permissions follows them and would change the target instead.
        fs::permissions(base_, fs::perms::owner_all, error);
        for (const auto& entry : fs::recursive_directory_iterator(base_, error)) {
            if (entry.is_directory(error) && !entry.is_symlink(error)) {
                fs::permissions(entry.path(), fs::perms::owner_all, error);
            }
        }
        fs::remove_all(base_, error);
    }

    // Creates the file and its folders below the root.
    void file(const std::string& relative)
    {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "# " << relative << "\n";
    }

    // The target is stored as written, so a relative one is resolved from the folder that holds
    // the link: ".." placed at docs/up leads to the root, while "real" at the top level leads to
    // root/real.
    void link(const fs::path& target, const std::string& relative)
    {
        fs::create_directories((root_ / relative).parent_path());
        fs::create_symlink(target, root_ / relative);
    }

    FileTreeResult build(const FileTreeOptions& options = {}) { return build(root_, options); }

    // Scans with a probe that never cancels. A failed scan is recorded as a test failure and gives
    // an empty result, so the calling test runs on and its own expectations fail too.
    static FileTreeResult build(const fs::path& root, const FileTreeOptions& options = {})
    {
        auto built = FileTreeBuilder::build(root, options, [] { return false; });
        if (!built) {
            ADD_FAILURE() << "no tree of " << root << ": " << static_cast<int>(built.error());
            return {};
        }
        return std::move(*built);
    }

    // A scan that succeeds gives nullopt, which equals no Failure value, so a comparison with the
    // expected failure also catches an unexpected success.
    static std::optional<FileTreeBuilder::Failure> failureOf(const fs::path& root)
    {
        const auto built = FileTreeBuilder::build(root, {}, [] { return false; });
        return built ? std::nullopt : std::optional(built.error());
    }

    // The kept paths below the root, folders marked with a trailing "/", in tree order.
    std::vector<std::string> listing(const FileTreeResult& result) const
    {
        std::vector<std::string> paths;
        appendListing(result.root, paths);
        return paths;
    }

    // Walks depth first and adds a folder before its content, so the order of the siblings stays
    // visible in the flat list. Paths are made relative to root_ by text alone, which suits trees
    // scanned from root_ and not those scanned through an alias.
    void appendListing(const FileNode& folder, std::vector<std::string>& paths) const
    {
        for (const FileNode& node : folder.children) {
            paths.push_back(fs::path(node.path).lexically_relative(root_).native() + (node.isDirectory ? "/" : ""));
            appendListing(node, paths);
        }
    }

    fs::path base_;
    fs::path root_;
};

// The extension is matched without regard to case, and a file named just "md" has none. A folder
// stays only if a kept file lies somewhere below it: images goes although it has a subfolder, and
// docs stays while docs/empty goes.
TEST_F(FileTreeBuilderTest, KeepsMarkdownFilesAndTheFoldersThatHoldThem)
{
    file("notes.MD");
    file("Guide.Markdown");
    file("old.mdown");
    file("plain.txt");
    file("md");
    file("images/logo.png");
    file("images/deep/more.txt");
    file("docs/intro.md");
    file("docs/empty/nothing.txt");

    const FileTreeResult result = build();
    EXPECT_EQ(listing(result), (std::vector<std::string>{"docs/", "docs/intro.md", "Guide.Markdown", "notes.MD",
                                                         "old.mdown"}));
    EXPECT_EQ(result.fileCount, 4);
    EXPECT_FALSE(result.didHitLimit);
    EXPECT_EQ(result.root.name, "root");
    EXPECT_EQ(result.root.path, root_.native());
    EXPECT_TRUE(result.root.isDirectory);
    const FileNode& docs = result.root.children[0];
    EXPECT_EQ(docs.name, "docs");
    EXPECT_EQ(docs.children[0].name, "intro.md");
    EXPECT_TRUE(docs.children[0].children.empty());
}

TEST_F(FileTreeBuilderTest, AnEmptyFolderGivesABareRoot)
{
    file("a/b/c.txt");
    const FileTreeResult result = build();
    // The whole chain a/b is dropped, as its one file is not Markdown. The fourth value is the
    // root with its links resolved, so it is compared with the canonical path; the temporary
    // folder may itself be reached through a link.
    EXPECT_EQ(result, (FileTreeResult{FileNode{"root", root_.native(), true, {}}, 0, false,
                                      std::filesystem::canonical(root_).native(), {}}));
}

TEST_F(FileTreeBuilderTest, ARootThatIsNoFolderIsNotFound)
{
    file("note.md");
    // The explicit length 2 keeps the NUL byte in the third path. Cut at that byte, the path would
    // name root_, an existing folder, so this case shows that such a path is refused rather than
    // shortened.
    for (const fs::path& root :
         {root_ / "note.md", root_ / "missing", fs::path(root_.native() + std::string("\0x", 2))}) {
        EXPECT_EQ(failureOf(root), FileTreeBuilder::Failure::notFound) << root;
    }
}

TEST_F(FileTreeBuilderTest, StandardizesTheRootPathWithoutResolvingLinks)
{
    file("a/x.md");
    fs::create_directory_symlink(root_, base_ / "alias");
    // The path reduces to base_/alias by dropping "a/.." and ".". The name stays "alias" and the
    // children carry the alias in their paths; resolving the link would have given "root" instead.
    const FileTreeResult result = build(base_ / "alias" / "a" / ".." / ".");
    EXPECT_EQ(result.root.name, "alias");
    EXPECT_EQ(result.root.path, (base_ / "alias").native());
    ASSERT_EQ(result.root.children.size(), 1U);
    EXPECT_EQ(result.root.children[0].path, (base_ / "alias" / "a").native());
    EXPECT_EQ(result.root.children[0].children[0].path, (base_ / "alias" / "a" / "x.md").native());
}

TEST_F(FileTreeBuilderTest, HiddenAndGeneratedEntriesFollowTheOptions)
{
    file(".hidden.md");
    file(".secret/a.md");
    file(".git/b.md");
    file(".build/c.md");
    file("node_modules/d.md");
    file("Node_Modules/e.md");
    file("visible.md");
    // The name only starts like an ignored folder's, so this link to a file is listed under all
    // four option pairs. The folder x holds nothing but a plain file named .git and therefore
    // appears in none of them.
    link(root_ / "visible.md", "node_modules.md");
    fs::create_directories(root_ / "x");
    std::ofstream(root_ / "x" / ".git") << "not a folder";

    // The two options work independently. With hidden files off, .git and .build stay out even
    // when generated folders are allowed; with both options on, .secret appears while .git, .build
    // and node_modules do not. Node_Modules is listed in each case, because ignored names are
    // matched with their exact case.
    const struct {
        bool showHidden;
        bool ignoreGenerated;
        std::vector<std::string> expected;
    } cases[] = {
        {false, true, {"Node_Modules/", "Node_Modules/e.md", "node_modules.md", "visible.md"}},
        {false, false,
         {"node_modules/", "node_modules/d.md", "Node_Modules/", "Node_Modules/e.md", "node_modules.md", "visible.md"}},
        {true, true, {".secret/", ".secret/a.md", "Node_Modules/", "Node_Modules/e.md", ".hidden.md", "node_modules.md",
                      "visible.md"}},
        {true, false,
         {".build/", ".build/c.md", ".git/", ".git/b.md", "node_modules/", "node_modules/d.md", "Node_Modules/",
          "Node_Modules/e.md", ".secret/", ".secret/a.md", ".hidden.md", "node_modules.md", "visible.md"}},
    };
    for (const auto& c : cases) {
        FileTreeOptions options;
        options.showHiddenFiles = c.showHidden;
        options.ignoreGeneratedDirectories = c.ignoreGenerated;
        const std::vector<std::string> paths = listing(build(options));
        // Names equal but for letter case may come in either order.
        EXPECT_EQ(std::multiset<std::string>(paths.begin(), paths.end()),
                  std::multiset<std::string>(c.expected.begin(), c.expected.end()))
            << c.showHidden << c.ignoreGenerated;
    }
}

TEST_F(FileTreeBuilderTest, OrdersFoldersFirstThenNamesNaturallyUnderAnyLocale)
{
    for (const char* name : {"chapter 10.md", "chapter 2.md", "Chapter 1.md", "beta.md", "Alpha.md", "apple.md",
                             "\xC3\xA4pple.md", "zebra.md", "10.md", "9.md", "z/a.md", "B/a.md", "a10/a.md",
                             "a9/a.md"}) {
        file(name);
    }
    // Digit runs compare as numbers, so a9 comes before a10 and chapter 2 before chapter 10. Case
    // does not separate names, which puts Alpha before apple and B before z, and the accented name
    // sorts next to its plain form.
    const std::vector<std::string> expected{
        "a9/", "a9/a.md", "a10/", "a10/a.md", "B/", "B/a.md", "z/", "z/a.md", "9.md", "10.md", "Alpha.md",
        "apple.md", "\xC3\xA4pple.md", "beta.md", "Chapter 1.md", "chapter 2.md", "chapter 10.md", "zebra.md"};

    // Both names are copied into strings, since later calls that change the locale may overwrite
    // or free the storage the returned pointers refer to.
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    const std::string savedICULocale = uloc_getDefault();
    // Swedish places the accented letter after z and Turkish has its own rules for the letter i,
    // so an order that followed the user's locale would differ from the expected one. setlocale
    // leaves the C locale unchanged when a name is not installed, while the ICU default is set
    // separately.
    for (const char* locale : {"C", "sv_SE", "tr_TR"}) {
        ::setenv("LC_ALL", locale, 1);
        std::setlocale(LC_ALL, locale);
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault(locale, &status);
        EXPECT_EQ(listing(build()), expected) << locale;
    }
    ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, savedLocale.c_str());
    // A fresh status is needed, because ICU functions do nothing when they are handed one that
    // already holds an error.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(savedICULocale.c_str(), &status);
}

TEST_F(FileTreeBuilderTest, NeverLeavesTheRootNorEntersAFolderTwice)
{
    fs::create_directories(base_ / "outside");
    std::ofstream(base_ / "outside" / "o.md") << "x";
    file("docs/a.md");
    file("real/b.md");
    link(base_ / "outside", "to-outside");
    link(base_ / "outside" / "o.md", "outside.md");
    // These two links and docs/up lead to the root or above it, so following them would walk the
    // same tree again. The loop pair further up resolves to nothing at all, just like the link to
    // a missing file.
    link(root_, "docs/to-root");
    link(base_, "docs/to-parent");
    link("real", "alias-one");
    link(root_ / "real", "alias-two");
    link("docs/a.md", "again.md");
    link("missing.md", "broken.md");
    link("loop-b", "loop-a");
    link("loop-a", "loop-b");
    link("..", "docs/up");

    const FileTreeResult result = build();
    std::vector<std::string> paths = listing(result);
    // Whichever of the three paths to "real" the walk meets first shows it.
    int realCount = 0;
    for (std::string& path : paths) {
        // Rewrites whichever name was shown to "real/", so alias-one/b.md becomes real/b.md. The
        // list is sorted afterwards, since an alias would have stood at another place than real
        // does.
        for (const char* alias : {"alias-one/", "alias-two/"}) {
            if (path.starts_with(alias)) {
                path.replace(0, std::string(alias).size(), "real/");
            }
        }
        realCount += path == "real/";
    }
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"again.md", "docs/", "docs/a.md", "real/", "real/b.md"}));
    EXPECT_EQ(realCount, 1);
    EXPECT_EQ(result.fileCount, 3);  // a file reached through a link counts again
}

TEST_F(FileTreeBuilderTest, ListsRegularFilesOnly)
{
    file("real.md");
    // A named pipe carries the right extension but is no regular file. The link to it is judged by
    // its target and left out as well.
    ASSERT_EQ(::mkfifo((root_ / "x.md").c_str(), 0600), 0);
    link("x.md", "fifo-link.md");
    EXPECT_EQ(listing(build()), std::vector<std::string>{"real.md"});
}

TEST_F(FileTreeBuilderTest, StopsAtTheFileLimitButKeepsWalking)
{
    // Exactly 5000 files fill the limit without setting the flag. The flag tells that a file was
    // left out, so it takes the 5001st, b/last.md, to set it, and the count stays at 5000.
    for (int index = 0; index < 5000; ++index) {
        file("a/" + std::to_string(index) + ".md");
    }
    FileTreeResult result = build();
    EXPECT_EQ(result.fileCount, 5000);
    EXPECT_FALSE(result.didHitLimit);

    file("b/last.md");
    file("b/other.txt");
    result = build();
    EXPECT_EQ(result.fileCount, 5000);
    EXPECT_TRUE(result.didHitLimit);
    EXPECT_EQ(result.root.allFiles().size(), 5000U);
}

TEST_F(FileTreeBuilderTest, ListsTwentyFourLevelsBelowTheRoot)
{
    std::string deep;
    for (int level = 1; level <= 25; ++level) {
        deep += "d" + std::to_string(level) + "/";
        // Files are placed in the two deepest folders only. The one in d24 is listed and the one
        // in d25, a level further down, is not, which pins the limit from both sides.
        if (level >= 24) {
            file(deep + "level" + std::to_string(level) + ".md");
        }
    }
    const std::vector<FileNode> files = build().root.allFiles();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].name, "level24.md");
}

// How often the scan logged that it skipped a folder it could not read.
int skippedFolderReports(const test::LogCapture& logs)
{
    int count = 0;
    for (const auto& entry : logs.messages()) {
        // Adds 1 when the three conditions hold together. The mask strips flag bits such as the
        // fatal mark, which would otherwise make a warning compare unequal.
        count += entry.category == "workspace" && entry.message == "Skipped unreadable directory"
            && (entry.level & G_LOG_LEVEL_MASK) == G_LOG_LEVEL_WARNING;
    }
    return count;
}

TEST_F(FileTreeBuilderTest, LeavesOutUnreadableFoldersButNotAnUnreadableRoot)
{
    test::LogCapture logs;
    file("locked/a.md");
    file("open/b.md");
    file("z.md");
    // mkdtemp gives access to the owner alone, so the folders on the way down must be opened
    // before another user can reach the entries. Only "locked" is closed, which makes it the
    // single reason for a skipped folder.
    fs::permissions(base_, fs::perms::all);
    fs::permissions(root_, fs::perms::all);
    fs::permissions(root_ / "open", fs::perms::all);
    fs::permissions(root_ / "locked", fs::perms::none);
    {
        // Permission bits do not stop a process running as root, so the scan has to run as an
        // unprivileged user for "locked" to be unreadable.
        test::AsNobody nobody;
        if (!nobody.changed()) {
            GTEST_SKIP() << "cannot drop privileges";
        }
        EXPECT_EQ(listing(build()), (std::vector<std::string>{"open/", "open/b.md", "z.md"}));
        EXPECT_EQ(skippedFolderReports(logs), 1);
        EXPECT_EQ(failureOf(root_ / "locked"), FileTreeBuilder::Failure::unreadable);
        // The count is still 1 from the scan before: an unreadable root is returned as a failure
        // and not logged as a skipped folder.
        EXPECT_EQ(skippedFolderReports(logs), 1);
    }
}

TEST_F(FileTreeBuilderTest, ACancelledScanEndsBeforeTheNextEntry)
{
    for (int index = 0; index < 50; ++index) {
        file("f" + std::to_string(index) + "/a.md");
    }
    for (int answersBeforeStop : {0, 1, 10, 60}) {
        int asked = 0;
        // Answers false the given number of times and true from then on. With 10, the eleventh
        // question stops the scan and asked ends at 11, which shows that the builder asks no
        // further once it has been told to stop.
        const auto probe = [&] { return asked++ >= answersBeforeStop; };
        const auto built = FileTreeBuilder::build(root_, {}, probe);
        ASSERT_FALSE(built) << answersBeforeStop;
        EXPECT_EQ(built.error(), FileTreeBuilder::Failure::cancelled);
        EXPECT_EQ(asked, answersBeforeStop + 1);
    }
}

TEST(FileNode, AllFilesWalksLeavesInTreeOrderAndEqualityIsDeep)
{
    const FileNode a{"a.md", "/r/a.md", false, {}};
    const FileNode b{"b.md", "/r/s/b.md", false, {}};
    const FileNode folder{"s", "/r/s", true, {b}};
    const FileNode root{"r", "/r", true, {folder, a, FileNode{"e", "/r/e", true, {}}}};
    // The order is that of the tree, so b inside the first folder precedes a. The empty folder e
    // adds nothing, and a file node yields itself.
    EXPECT_EQ(root.allFiles(), (std::vector<FileNode>{b, a}));
    EXPECT_EQ(a.allFiles(), std::vector<FileNode>{a});
    EXPECT_EQ(root.id(), "/r");
    // Files at any depth, by their whole path; folders are no files.
    const std::vector<std::pair<std::string, bool>> held{
        {"/r/a.md", true}, {"/r/s/b.md", true}, {"/r", false},    {"/r/s", false},
        {"/r/e", false},   {"/r/s/b", false},   {"/r/b.md", false}, {"", false},
    };
    for (const auto& [path, expected] : held) {
        EXPECT_EQ(root.holdsFile(path), expected) << path;
    }
    EXPECT_TRUE(a.holdsFile("/r/a.md"));
    EXPECT_FALSE(a.holdsFile("/r/b.md"));

    // The copy owns its children, so the rename two levels down leaves root as it was. Equality
    // and the hash must both notice that change; equal trees must hash alike.
    FileNode renamed = root;
    renamed.children[0].children[0].name = "c.md";
    EXPECT_NE(renamed, root);
    EXPECT_EQ(std::hash<FileNode>{}(root), std::hash<FileNode>{}(FileNode(root)));
    EXPECT_NE(std::hash<FileNode>{}(renamed), std::hash<FileNode>{}(root));
}

TEST(FileTreeOptions, DefaultsAreTheWorkspaceScanLimits)
{
    const FileTreeOptions options;
    EXPECT_EQ(options.maximumDepth, 24);
    EXPECT_EQ(options.maximumFiles, 5000);
    // Extensions are listed in lower case and without the dot.
    EXPECT_EQ(options.allowedExtensions, (std::set<std::string, std::less<>>{"md", "markdown", "mdown"}));
    EXPECT_EQ(FileTreeBuilder::ignoredDirectoryNames(),
              (std::set<std::string, std::less<>>{".git", "node_modules", ".build"}));
}

} // namespace
} // namespace tolm::workspace
