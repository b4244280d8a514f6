/*
 * Checks how LinkTarget::classify turns the destination of a link in a Markdown file into a
 * result: a rejection with its message, an anchor, an external address, or a Markdown file with an
 * optional anchor. A table passes raw destinations to classify with one document and one root in a
 * temporary folder, and compares each result with the expected one. A separate test needs a real
 * symbolic link, because the text of that destination does not show that the path leaves the root.
 */
#include "Rendering/LinkTarget.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;

LinkTarget rejectedWith(std::string_view message)
{
    return LinkTarget{LinkTarget::Rejected{std::string(message)}};
}

TEST(LinkTarget, ClassifiesDestinations)
{
    test::TemporaryFolder folder;
    const fs::path root = folder.path();
    const fs::path document = folder.write("doc.md", "");
    // The length 6 keeps the bytes after the NUL, where a plain literal would end at "a". Escapes
    // count as the characters they stand for, so "%2Fetc/notes.md" is absolute and "javascript%3A"
    // names a scheme. External addresses keep their escapes: decoding %26 would turn data into a
    // query separator. The "\xC3\xBC" literal is split because a hex escape would otherwise
    // swallow the "b" and "e" that follow.
    const struct {
        std::string destination;
        LinkTarget expected;
    } cases[] = {
        {"   ", rejectedWith(kLinkEmptyMessage)},
        {"#", rejectedWith(kLinkEmptyMessage)},
        {"#!!!", rejectedWith(kLinkEmptyMessage)},
        {std::string("a\0b.md", 6), rejectedWith(kLinkEmptyMessage)},
        {"a%00b.md", rejectedWith(kLinkEmptyMessage)},
        {"#Getting Started", LinkTarget{LinkTarget::Anchor{"getting-started"}}},
        {"#%C3%9Cber", LinkTarget{LinkTarget::Anchor{"\xC3\xBC" "ber"}}},
        {"#100%", LinkTarget{LinkTarget::Anchor{"100"}}},
        {"JavaScript:alert(1)", rejectedWith(kLinkTypeBlockedMessage)},
        {"  data:text/html,x", rejectedWith(kLinkTypeBlockedMessage)},
        {"javascript%3Aalert(1)", rejectedWith(kLinkTypeBlockedMessage)},
        {"mailto:someone@example.com", rejectedWith(kLinkTypeBlockedMessage)},
        {"ftp://example.com/file", rejectedWith(kLinkTypeBlockedMessage)},
        {"C:notes.md", rejectedWith(kLinkTypeBlockedMessage)},
        {"https://", rejectedWith(kLinkTypeBlockedMessage)},
        {"https://example.com/page#part", LinkTarget{LinkTarget::External{"https://example.com/page"}}},
        {"HTTP://example.com/?q=a%26b&r=%20", LinkTarget{LinkTarget::External{"HTTP://example.com/?q=a%26b&r=%20"}}},
        {"https://example.com/a b\xC3\xA9", LinkTarget{LinkTarget::External{"https://example.com/a%20b%C3%A9"}}},
        {"/etc/notes.md", rejectedWith(kAbsolutePathMessage)},
        {"%2Fetc/notes.md", rejectedWith(kAbsolutePathMessage)},
        {"../outside.md", rejectedWith(kOutsideFolderMessage)},
        {"a/../../outside.md", rejectedWith(kOutsideFolderMessage)},
        {"image.png", rejectedWith(kNotMarkdownMessage)},
        {"other.md?x=1", rejectedWith(kNotMarkdownMessage)},
        {"Other%20Notes.MD#Intro", LinkTarget{LinkTarget::Markdown{root / "Other Notes.MD", "intro"}}},
        {"sub/../other.md", LinkTarget{LinkTarget::Markdown{root / "other.md", std::nullopt}}},
        {"missing.md#", LinkTarget{LinkTarget::Markdown{root / "missing.md", std::nullopt}}},
        {"missing.md#!!", LinkTarget{LinkTarget::Markdown{root / "missing.md", std::nullopt}}},
        {"100%.md", LinkTarget{LinkTarget::Markdown{root / "100%.md", std::nullopt}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkTarget::classify(c.destination, document, root), c.expected) << c.destination;
    }
}

TEST(LinkTarget, SymbolicLinkOutOfTheFolderIsOutside)
{
    test::TemporaryFolder outside;
    test::TemporaryFolder folder;
    const fs::path document = folder.write("doc.md", "");
    // The path "away/x.md" has no dot segments, so it is found to be outside only once the link is
    // followed.
    fs::create_directory_symlink(outside.path(), folder.path() / "away");
    EXPECT_EQ(LinkTarget::classify("away/x.md", document, folder.path()), rejectedWith(kOutsideFolderMessage));
}

} // namespace
} // namespace tolm::rendering
