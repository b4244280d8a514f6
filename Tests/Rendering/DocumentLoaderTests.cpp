/*
 * Checks how a Markdown path becomes either a text or a typed error. The loading cases write real
 * files into a temporary folder, pass the path to loadMarkdownDocument and compare the whole
 * result, so an error must match in kind and in payload. The others check the name rule behind
 * isMarkdownFile, equality between errors, and the mapping from system read errors to load errors.
 * Tests that touch the disk make their own folder, so they do not depend on each other's files.
 */
#include "Rendering/DocumentLoader.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/SystemError.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/AsNobody.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;
using Result = tl::expected<std::string, DocumentLoadError>;

// This and failed() return the same Result, so one table column can hold successes and failures
// and a single EXPECT_EQ compares both.
Result text(std::string value)
{
    return value;
}

Result failed(DocumentLoadError error)
{
    return tl::unexpected(std::move(error));
}

TEST(DocumentLoader, LoadsUnderTheSizeAndEncodingRules)
{
    TemporaryFolder folder;
    // A file of exactly this size still loads. The error reports the file's full size rather than
    // the limit: one extra byte gives the limit + 1, a three-byte mark in front gives the limit +
    // 3.
    const std::string limit(static_cast<std::size_t>(kMaximumDocumentBytes), 'a');
    // A leading EF BB BF is dropped once, so a doubled mark keeps its second copy; line endings
    // and trailing spaces come back untouched. cut.md ends two bytes into a three-byte character,
    // which is not valid UTF-8. nul.md gives its length because a plain literal would stop at the
    // zero byte.
    const struct {
        std::string name;
        std::string contents;
        Result expected;
    } cases[] = {
        {"empty.md", "", text("")},
        {"exact.md", limit, text(limit)},
        {"over.md", limit + "a", failed(DocumentLoadError::tooLarge(kMaximumDocumentBytes + 1))},
        // The mark counts towards the limit.
        {"marked-over.md", "\xEF\xBB\xBF" + limit, failed(DocumentLoadError::tooLarge(kMaximumDocumentBytes + 3))},
        {"mark-only.md", "\xEF\xBB\xBF", text("")},
        {"mark.md", "\xEF\xBB\xBF# Title\r\n", text("# Title\r\n")},
        {"mark-twice.md", "\xEF\xBB\xBF\xEF\xBB\xBFx", text("\xEF\xBB\xBFx")},
        {"utf16.md", "\xFF\xFE#\0 \0", failed(DocumentLoadError::unsupportedEncoding())},
        {"latin1.md", "caf\xE9", failed(DocumentLoadError::unsupportedEncoding())},
        {"cut.md", "ab\xE2\x82", failed(DocumentLoadError::unsupportedEncoding())},
        {"nul.md", std::string("a\0b\n", 4), text(std::string("a\0b\n", 4))},
        {"kept.md", "line  \r\nend", text("line  \r\nend")},
        {"Notes.MARKDOWN", "x", text("x")},
        {"x.mdown", "x", text("x")},
        {"x.md.bak", "x", failed(DocumentLoadError::unsupportedType())},
        {"noextension", "x", failed(DocumentLoadError::unsupportedType())},
    };
    for (const auto& c : cases) {
        const fs::path file = folder.write(c.name, c.contents);
        EXPECT_EQ(loadMarkdownDocument(file), c.expected) << c.name;
    }
}

TEST(DocumentLoader, RefusesWhatIsNotARegularFileWithoutBlocking)
{
    TemporaryFolder folder;
    // A folder with the right extension: the name alone is not enough once something other than a
    // file exists there.
    const fs::path book = folder.makeFolder("book.md");
    EXPECT_FALSE(isMarkdownFile(book));
    EXPECT_EQ(loadMarkdownDocument(book), failed(DocumentLoadError::unreadable(g_strerror(EISDIR))));

    // A FIFO without a writer would block a plain open forever.
    const fs::path fifo = folder.path() / "pipe.md";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(loadMarkdownDocument(fifo), failed(DocumentLoadError::unreadable("Not a regular file")));

    // An endless device behind a link.
    fs::create_symlink("/dev/zero", folder.path() / "zero.md");
    EXPECT_EQ(loadMarkdownDocument(folder.path() / "zero.md"),
              failed(DocumentLoadError::unreadable("Not a regular file")));

    EXPECT_EQ(loadMarkdownDocument(folder.path() / "gone.md"), failed(DocumentLoadError::notFound()));
    // The file is missing too, yet the type is reported, so the extension is judged before a
    // missing file is.
    EXPECT_EQ(loadMarkdownDocument(folder.path() / "gone.txt"), failed(DocumentLoadError::unsupportedType()));
    // file.md is a regular file, so the system answers ENOTDIR for a path below it, and that
    // counts as not found.
    EXPECT_EQ(loadMarkdownDocument(folder.write("file.md") / "under.md"), failed(DocumentLoadError::notFound()));
    // The length 11 keeps the zero byte inside the path. As a C string the path would end at
    // /tmp/a and name a different file.
    EXPECT_EQ(loadMarkdownDocument(std::string("/tmp/a\0b.md", 11)),
              failed(DocumentLoadError::unreadable(g_strerror(EINVAL))));
}

TEST(DocumentLoader, HugeSparseFileIsRefusedBySize)
{
    TemporaryFolder folder;
    const fs::path huge = folder.write("huge.md");
    constexpr std::int64_t size = 8LL * 1024 * 1024 * 1024;
    // Extending with truncate leaves a hole, so 8589934592 bytes take almost no disk space. The
    // number does not fit in 32 bits, so the error must carry a wider one.
    ASSERT_EQ(::truncate(huge.c_str(), size), 0);
    EXPECT_EQ(loadMarkdownDocument(huge), failed(DocumentLoadError::tooLarge(size)));
}

TEST(DocumentLoader, UnreadableFileIsPermissionDenied)
{
    TemporaryFolder folder;
    const fs::path file = folder.write("locked.md", "x");
    fs::permissions(file, fs::perms::none);
    // The folder has to stay reachable after the switch of user; otherwise the refusal could come
    // from the folder and not from the file's own mode.
    test::AsNobody::openToEveryone(folder.path());
    test::AsNobody nobody;
    // Mode bits do not stop root, so without the switch the load could succeed and the check below
    // would mean nothing.
    if (!nobody.changed()) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    EXPECT_EQ(loadMarkdownDocument(file), failed(DocumentLoadError::permissionDenied()));
}

TEST(DocumentLoader, MarkdownFileAndExtensionRules)
{
    TemporaryFolder folder;
    // None of these paths is created, so a missing file is judged by its last extension, whatever
    // the letter case. The Kelvin literal is split in two because d is a hex digit and would
    // otherwise join the escape before it.
    const struct {
        fs::path path;
        bool markdown;
    } cases[] = {
        {folder.path() / "gone.md", true},
        {folder.path() / "README.MD", true},
        {folder.path() / "notes.Markdown", true},
        {folder.path() / "archive.md.txt", false},
        {folder.path() / "notes.mar\xE2\x84\xAA" "down", true},  // Kelvin sign lower-cases to k
        {folder.path() / "md", false},
        {folder.path() / "x.md/", true},
        {folder.path() / "x.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isMarkdownFile(c.path), c.markdown) << c.path;
    }
    EXPECT_EQ(markdownExtensions(), (std::set<std::string, std::less<>>{"md", "markdown", "mdown"}));
}

TEST(DocumentLoadError, ComparesCaseAndPayload)
{
    EXPECT_NE(DocumentLoadError::tooLarge(1), DocumentLoadError::tooLarge(2));
    EXPECT_EQ(DocumentLoadError::unreadable("x"), DocumentLoadError::unreadable("x"));
    EXPECT_NE(DocumentLoadError::unreadable("x"), DocumentLoadError::unreadable("y"));
    EXPECT_NE(DocumentLoadError::notFound(), DocumentLoadError::permissionDenied());
}

// Refused access and missing paths have their own cases, two system codes each. EIO stands for the
// remaining codes, which keep their message as the payload of unreadable.
TEST(DocumentLoadError, FromAReadErrorKeepsTheWordsShownForTheRest)
{
    using platform::systemError;
    EXPECT_EQ(loadErrorFromReadError(systemError(EACCES)), DocumentLoadError::permissionDenied());
    EXPECT_EQ(loadErrorFromReadError(systemError(EPERM)), DocumentLoadError::permissionDenied());
    EXPECT_EQ(loadErrorFromReadError(systemError(ENOENT)), DocumentLoadError::notFound());
    EXPECT_EQ(loadErrorFromReadError(systemError(ENOTDIR)), DocumentLoadError::notFound());
    EXPECT_EQ(loadErrorFromReadError(systemError(EIO)), DocumentLoadError::unreadable("Input/output error"));
    // Our own refusals are codes too; none passes for the system's number of the same value.
    EXPECT_EQ(loadErrorFromReadError(platform::ReadRefusal::notRegularFile),
              DocumentLoadError::unreadable("Not a regular file"));
    EXPECT_EQ(loadErrorFromReadError(platform::ReadRefusal::outsideFolder),
              DocumentLoadError::unreadable("The file lies outside its folder"));
}

} // namespace
} // namespace tolm::rendering
