/*
 * Checks the small text helpers around headings: HTML escaping, slugs, unique ids, the outline
 * list and links to a heading, and also the names and font families of the reading types. Slugs
 * are compared both with fixed examples and, for every Unicode scalar, with a result rebuilt from
 * ICU's own lower-casing. UniqueHeadingIDs keeps counts between calls, so its results depend on
 * the order in which headings are passed in.
 */
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HeadingIdentifiers.hpp"
#include "Rendering/ReadingType.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::rendering {
namespace {

TEST(EscapeHTML, ReplacesTheFiveCharactersOnly)
{
    // Text that is already escaped is escaped again, so &amp; becomes &amp;amp;. A quotation mark
    // is replaced even when a combining accent follows it, so the work goes by character and not
    // by visible glyph.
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
    // Runs of other characters collapse into one hyphen, and none stays at either end, so --a__b--
    // gives a-b. Some literals are split because a following letter such as c or b is a hex digit
    // and would join the escape before it.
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

// Slugs lower-case each scalar with ICU's full mapping in the root locale,
// taken alone (no final-sigma context): checked for every scalar against
// that mapping itself, so a faster path cannot drift from it.
TEST(HeadingSlug, LowerCasesEveryScalarAsTheFullRootMapping)
{
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of UTF-16 pairs and not scalars, so they have no UTF-8 form to
        // pass in.
        if (U_IS_SURROGATE(c)) {
            continue;
        }
        // A scalar above U+FFFF takes two UTF-16 units.
        std::array<UChar, 2> source{};
        int32_t sourceLength = 0;
        U16_APPEND_UNSAFE(source.data(), sourceLength, c);
        std::array<UChar, 8> lowered{};
        UErrorCode status = U_ZERO_ERROR;
        // The empty locale name selects the root locale; a null pointer would select the default
        // one, and the result would then depend on the machine.
        const int32_t loweredLength = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()),
                                                   source.data(), sourceLength, "", &status);
        ASSERT_TRUE(U_SUCCESS(status));
        std::string expected;
        // A separator is only remembered here and written before the next kept scalar. That way
        // several collapse into one, and none appears at the start or the end.
        bool pendingSeparator = false;
        for (int32_t i = 0; i < loweredLength;) {
            UChar32 scalar = 0;
            U16_NEXT(lowered.data(), i, loweredLength, scalar);
            // Letters, marks and numbers are kept. For U+0130 the mapping gives i and U+0307, a
            // letter and a mark, so both stay without a hyphen between them.
            if ((U_GET_GC_MASK(scalar) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0) {
                pendingSeparator = true;
                continue;
            }
            if (pendingSeparator && !expected.empty()) {
                expected.push_back('-');
            }
            pendingSeparator = false;
            std::array<char, 4> bytes{};
            int32_t byteCount = 0;
            U8_APPEND_UNSAFE(bytes.data(), byteCount, scalar);
            expected.append(bytes.data(), static_cast<std::size_t>(byteCount));
        }
        std::array<char, 4> text{};
        int32_t textLength = 0;
        U8_APPEND_UNSAFE(text.data(), textLength, c);
        ASSERT_EQ(headingSlug(std::string_view(text.data(), static_cast<std::size_t>(textLength))), expected)
            << "U+" << std::hex << c;
    }
}

TEST(UniqueHeadingIDs, NumbersRepeatsByBaseSlugOnly)
{
    UniqueHeadingIDs ids;
    std::vector<std::string> given;
    // A 2 starts its own count for the slug a-2 and so repeats the id of the second A. The empty
    // text, !! and Section share the fallback slug section and are numbered together. The last two
    // texts differ only in letter case.
    for (const char* text : {"Setup", "Setup", "Setup", "A", "A", "A 2", "", "!!", "Section", "\xC3\x89t\xC3\xA9",
                             "\xC3\xA9T\xC3\xA9"}) {
        given.push_back(ids.next(text));
    }
    EXPECT_EQ(given, (std::vector<std::string>{"setup", "setup-2", "setup-3", "a", "a-2", "a-2", "section",
                                               "section-2", "section-3", "\xC3\xA9t\xC3\xA9",
                                               "\xC3\xA9t\xC3\xA9-2"}));
}

// Enough distinct slugs to grow the table many times: a slug found again
// after a move must keep its count.
TEST(UniqueHeadingIDs, KeepsCountsWhileTheTableGrows)
{
    UniqueHeadingIDs ids;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(ids.next("Part " + std::to_string(i)), "part-" + std::to_string(i));
    }
    // Visits every seventh number from 0. The lower-case spelling must find the same slug as
    // before and return its second use.
    for (int i = 0; i < 5000; i += 7) {
        ASSERT_EQ(ids.next("part " + std::to_string(i)), "part-" + std::to_string(i) + "-2");
    }
    // Part 0 was used in both loops, so this is its third use. Part 1 was skipped by the step of
    // seven, so the next line is only its second.
    EXPECT_EQ(ids.next("Part 0"), "part-0-3");
    EXPECT_EQ(ids.next("Part 1"), "part-1-2");
}

// The first entry is dropped when it has level one, since it stands for the document title. The
// same heading in a later place stays.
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
    // The relative path is tried first, with backslashes turned into slashes. One that is empty or
    // has . or .. parts is passed over for the last part of the file name. If that gives nothing,
    // or the id is empty, there is no link. Spaces and accented letters are not encoded.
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
    // Goes through the shared list, so a type added there is checked for a raw value that reads
    // back as itself.
    for (ReadingType type : kAllReadingTypes) {
        EXPECT_EQ(readingTypeFromRawValue(rawValue(type)), type);
    }
    // Matching is exact in letter case: this spelling is a family name and not a raw value.
    EXPECT_EQ(readingTypeFromRawValue("Serif"), std::nullopt);
    EXPECT_EQ(displayName(ReadingType::mono), "Mono");
    // Native views ask fontconfig, whose generic monospace family is not "Mono".
    EXPECT_EQ(fontFamily(ReadingType::mono), "Monospace");
    EXPECT_EQ(fontFamily(ReadingType::sans), "Sans");
    EXPECT_EQ(fontFamily(ReadingType::serif), "Serif");
}

} // namespace
} // namespace tolm::rendering
