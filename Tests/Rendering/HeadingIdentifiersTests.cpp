#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HeadingIdentifiers.hpp"
#include "Rendering/ReadingType.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::rendering {
namespace {

TEST(EscapeHTML, ReplacesTheFiveCharactersOnly)
{
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {R"(<a href="x">Tom & 'Jerry'</a>)", "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;"},
        {"&amp;", "&amp;amp;"},
        {"\"\xCC\x81", "&quot;\xCC\x81"},  // quotation mark + combining acute
        {"line\nbreak \xC3\xA9 \xE6\x97\xA5", "line\nbreak \xC3\xA9 \xE6\x97\xA5"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeHTML(c.input), c.expected) << c.input;
    }
}

TEST(HeadingSlug, KeepsLettersMarksAndNumbersOfAnyScript)
{
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"Good, Day!", "good-day"},
        {"--a__b--", "a-b"},
        {"\xC3\x9Cn\xC3\xAF" "code 2.0", "\xC3\xBCn\xC3\xAF" "code-2-0"},
        {"???", ""},
        {"  Good   Day  ", "good-day"},
        {"Q&A: What's new?", "q-a-what-s-new"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97"},
        {"1.2.3", "1-2-3"},
        {"", ""},
        {"!!!", ""},
        // No locale or context rules: capital I stays i, a final sigma stays sigma.
        {"TITLE", "title"},
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x83"},
        // Capital I with dot above lower-cases to i + combining dot (a mark, kept).
        {"\xC4\xB0", "i\xCC\x87"},
        // Invalid UTF-8 is a separator, never a crash.
        {"a\xFF" "b", "a-b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headingSlug(c.input), c.expected) << c.input;
    }
}

TEST(UniqueHeadingID, NumbersRepeatsByBaseSlugOnly)
{
    HeadingSlugCounts counts;
    std::vector<std::string> ids;
    for (const char* text : {"Setup", "Setup", "Setup", "A", "A", "A 2", "", "!!", "Section"}) {
        std::string slug = headingSlug(text);
        ids.push_back(uniqueHeadingID(slug.empty() ? "section" : slug, counts));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"setup", "setup-2", "setup-3", "a", "a-2", "a-2", "section",
                                             "section-2", "section-3"}));
}

TEST(OutlineHeadings, DropsOnlyALeadingLevelOneHeading)
{
    const HeadingItem title{"title", 1, "Title", 0};
    const HeadingItem a{"a", 2, "A", 2};
    EXPECT_EQ(outlineHeadings({title, a}), std::vector<HeadingItem>{a});
    EXPECT_EQ(outlineHeadings({a, title}), (std::vector<HeadingItem>{a, title}));
    EXPECT_TRUE(outlineHeadings({}).empty());
}

TEST(HeadingLink, PicksTheFirstUsablePath)
{
    const struct {
        std::optional<std::string> relativePath;
        std::string fileName;
        std::string id;
        std::optional<std::string> expected;
    } cases[] = {
        {std::nullopt, "notes.md", "intro", "notes.md#intro"},
        {"docs\\guide.md", "guide.md", "x", "docs/guide.md#x"},
        {"../up.md", "up.md", "x", "up.md#x"},
        {"a/./b.md", "/", "x", std::nullopt},
        {std::nullopt, "notes.md", "", std::nullopt},
        {"", "dir/../notes.md", "x", "notes.md#x"},
        {"a b/c.md", "c.md", "\xC3\xA9", "a b/c.md#\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headingLink(c.relativePath, c.fileName, c.id), c.expected) << c.fileName;
    }
}

TEST(ReadingType, RoundTripsRawValuesAndRefusesUnknownOnes)
{
    for (ReadingType type : kAllReadingTypes) {
        EXPECT_EQ(readingTypeFromRawValue(rawValue(type)), type);
    }
    EXPECT_EQ(readingTypeFromRawValue("Serif"), std::nullopt);
    EXPECT_EQ(displayName(ReadingType::mono), "Mono");
    // Native views ask fontconfig, whose generic monospace family is not "Mono".
    EXPECT_EQ(fontFamily(ReadingType::mono), "Monospace");
    EXPECT_EQ(fontFamily(ReadingType::sans), "Sans");
    EXPECT_EQ(fontFamily(ReadingType::serif), "Serif");
}

} // namespace
} // namespace tolm::rendering
