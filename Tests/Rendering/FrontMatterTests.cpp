/*
 * Feeds whole documents to FrontMatter::parse and checks the title and the remaining body, or that
 * the text is not taken as front matter at all. Accepted blocks hold flat key lines, comments and
 * blank lines between two fences; a nested value, a list or a missing closing fence refuses the
 * whole block, not just one line. The body points into the input, so the input must outlive the
 * result.
 */
#include "Rendering/FrontMatter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::rendering {
namespace {

// Two kinds of absence differ here: no Expected at all means the block is refused, while an
// Expected without a title means it is accepted but names none.
struct Expected {
    std::optional<std::string> title;
    std::string body;
};

TEST(FrontMatter, AcceptsOnlyFlatBlocks)
{
    const std::string body = "# Heading\n\nText.\n";
    // The first title key decides even when its value is empty, so a later one does not replace
    // it. Double quotes take backslash escapes, single quotes are escaped by doubling. A hash
    // after a value belongs to the value.
    const struct {
        std::string text;
        std::optional<Expected> expected;
    } cases[] = {
        {"---\ntitle: Notes\n---\n" + body, Expected{"Notes", body}},
        {"---\r\ntitle: Notes\r\n---\r\n# Heading\r\n", Expected{"Notes", "# Heading\r\n"}},
        {"---\rtitle: Notes\r---\rBody", Expected{"Notes", "Body"}},
        {"\xEF\xBB\xBF---\ntitle: Notes\n---\n" + body, Expected{"Notes", body}},
        {"---\n---", Expected{std::nullopt, ""}},
        {"---\n---\n", Expected{std::nullopt, ""}},
        {"--- \t\nauthor: x\n---  \nBody", Expected{std::nullopt, "Body"}},
        {"---", std::nullopt},
        {"---\ntitle: Notes\n", std::nullopt},
        {"---\ntitle: Notes", std::nullopt},
        {"---\ntags: [a, b]\n---\n", std::nullopt},
        {"---\nparent:\n  child: x\n---\n", std::nullopt},
        {"---\ntitle:Notes\n---\n", std::nullopt},
        {"---\ntitle : Notes\n---\n", std::nullopt},
        {"---\ntitle: \"Say \\\"hi\\\"\"\n---\n", Expected{"Say \"hi\"", ""}},
        {"---\ntitle: \"a\\/b\\tc\\\\\"  \n---\n", Expected{"a/b\tc\\", ""}},
        {"---\ntitle: \"bad \\x escape\"\n---\n", std::nullopt},
        {"---\ntitle: \"closed\" trailing\n---\n", std::nullopt},
        {"---\ntitle: 'It''s'\n---\n", Expected{"It's", ""}},
        {"---\ntitle: 'open\n---\n", std::nullopt},
        {"---\ntitle: \"unterminated\n---\n", std::nullopt},
        {"---\ntitle:\ntitle: Second\n---\n", Expected{std::nullopt, ""}},
        {"---\ntitle:   \ntitle: Second\n---\n", Expected{std::nullopt, ""}},
        {"---\ntitle: First\ntitle: Second\n---\n", Expected{"First", ""}},
        {"---\nTitle: X\n---\n", Expected{std::nullopt, ""}},
        {"---\n# comment\n\n  # indented comment\n \t\ntitle: A\ndate: 2024-01-01\n---\nB",
         Expected{"A", "B"}},
        {"---\ntitle: Notes # not a comment\n---\n", Expected{"Notes # not a comment", ""}},
        {"---\ntitle: \"  padded\\n\"\n---\n", Expected{"padded", ""}},
        {"----\ntitle: x\n----\n", std::nullopt},
        {"--- a\ntitle: x\n---\n", std::nullopt},
        {" ---\ntitle: x\n---\n", std::nullopt},
        {"---\n1key: x\n---\n", std::nullopt},
        {"---\nkey_1-b: *alias\n---\n", std::nullopt},
        {"---\nkey: - item\n---\n", std::nullopt},
        {"---\njust text\n---\n", std::nullopt},
        {"---\n\xC2\xA0\n---\nBody", Expected{std::nullopt, "Body"}},  // no-break space is blank
        {"---\ntitle: x\xFF\n---\n", Expected{"x\xFF", ""}},
        {"", std::nullopt},
        {"# Just Markdown\n", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = FrontMatter::parse(c.text);
        // Stops the test on a mismatch, because the checks below read the expected value whenever
        // there is a result.
        ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.text;
        if (result) {
            EXPECT_EQ(result->title, c.expected->title) << c.text;
            EXPECT_EQ(result->body, c.expected->body) << c.text;
        }
    }
}

TEST(FrontMatter, BodyIsASuffixOfTheInput)
{
    const std::string text = "---\ntitle: T\n---\nline\n";
    const auto result = FrontMatter::parse(text);
    ASSERT_TRUE(result);
    // These are char pointers, so addresses are compared, not contents. The text has 22 bytes and
    // the body 5, so the body must start at offset 17, right after the closing fence line.
    EXPECT_EQ(result->body.data(), text.data() + text.size() - result->body.size());
}

} // namespace
} // namespace tolm::rendering
