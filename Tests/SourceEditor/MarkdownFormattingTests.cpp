/*
 * Tests two pure text functions by tables. The first toggles Markdown syntax around a selection
 * and says where the selection ends up; the second finds the smallest replacement that turns one
 * text into another. Positions and lengths are UTF-16 units, so characters made of a surrogate
 * pair need cases of their own, in which the pair must never be split.
 */
#include "SourceEditor/MarkdownFormatting.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace tolm::editor {
namespace {

// The name becomes part of the test's name, so it must be unique in its table and use only
// letters, digits and underscores. Selections are a location and a length.
struct FormattingCase {
    const char* name;
    MarkdownShortcut shortcut;
    std::string text;
    UTF16Range selection;
    std::string expectedText;
    UTF16Range expectedSelection;
};

// Failing cases show by their names, not as the bytes of the struct.
void PrintTo(const FormattingCase& c, std::ostream* out)
{
    *out << c.name;
}

class Formatting : public ::testing::TestWithParam<FormattingCase> {};

TEST_P(Formatting, TogglesTheSyntax)
{
    const auto& c = GetParam();
    const FormattedText result = applyMarkdownFormatting(c.shortcut, c.text, c.selection);
    // Text and selection are checked together, since a right text with a misplaced selection would
    // make the next toggle act on the wrong characters.
    EXPECT_EQ(result.text, c.expectedText);
    EXPECT_EQ(result.selection, c.expectedSelection);
}

using enum MarkdownShortcut;

// Wrapping "word" at {2, 4} puts two stars before it, so it is selected at {4, 4}, and toggling
// again leads back. A new link selects its placeholder instead: in "go [here](url)" the url starts
// at 10. Runs of stars are counted: inside three, italic takes one away and bold two. For the
// pair, {2, 1} in "a😀b" starts at its second half, is widened to {1, 2} and ends at {3, 2}. A
// selection that leaves the text changes nothing and puts the caret at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, Formatting,
    ::testing::Values(
        FormattingCase{"boldWrapsWord", bold, "a word b", {2, 4}, "a **word** b", {4, 4}},
        FormattingCase{"boldAgainUnwraps", bold, "a **word** b", {4, 4}, "a word b", {2, 4}},
        FormattingCase{"boldOnSelectionWithPairs", bold, "a **word** b", {2, 8}, "a word b", {2, 4}},
        FormattingCase{"boldEmptySelection", bold, "ab", {1, 0}, "a****b", {3, 0}},
        FormattingCase{"boldEmptyBetweenPairsRemovesThem", bold, "a****b", {3, 0}, "ab", {1, 0}},
        FormattingCase{"italicInsideBoldAddsThird", italic, "**w**", {2, 1}, "***w***", {3, 1}},
        FormattingCase{"italicInsideThreeRemovesOne", italic, "***w***", {3, 1}, "**w**", {2, 1}},
        FormattingCase{"boldInsideThreeRemovesTwo", bold, "***w***", {3, 1}, "*w*", {1, 1}},
        FormattingCase{"multiLineWrappedAsWhole", bold, "a\nb", {0, 3}, "**a\nb**", {2, 3}},
        FormattingCase{"linkWrapsWord", link, "go here", {3, 4}, "go [here](url)", {10, 3}},
        FormattingCase{"linkEmptySelection", link, "ab", {1, 0}, "a[](url)b", {4, 3}},
        FormattingCase{"linkOnWholeLink", link, "x [t](http://a) y", {2, 13}, "x t y", {2, 1}},
        FormattingCase{"linkOnLinkText", link, "x [t](http://a) y", {3, 1}, "x t y", {2, 1}},
        FormattingCase{"linkOnDestination", link, "x [t](http://a) y", {6, 8}, "x t y", {2, 1}},
        FormattingCase{"linkWithBreakInDestinationIsWrapped", link, "[t](a\nb)", {0, 8}, "[[t](a\nb)](url)", {11, 3}},
        FormattingCase{"linkWithBracketInTextIsWrapped", link, "[a]b](c)", {0, 8}, "[[a]b](c)](url)", {11, 3}},
        FormattingCase{"listAddsPrefix", list, "one\ntwo", {5, 1}, "one\n- two", {7, 1}},
        FormattingCase{"listRemovesPrefix", list, "one\n- two", {7, 1}, "one\ntwo", {5, 1}},
        FormattingCase{"listBoundaryInsidePrefixGoesToLineStart", list, "- two", {1, 3}, "two", {0, 2}},
        FormattingCase{"listChangesOnlyFirstLine", list, "a\nb\nc", {0, 5}, "- a\nb\nc", {2, 5}},
        FormattingCase{"indentedItemGetsAnotherPrefix", list, "  - a", {4, 1}, "-   - a", {6, 1}},
        FormattingCase{"listAfterCRLF", list, "a\r\nb", {3, 0}, "a\r\n- b", {5, 0}},
        FormattingCase{"selectionOutsideText", bold, "abc", {2, 5}, "abc", {3, 0}},
        FormattingCase{"negativeSelection", bold, "abc", {-1, 1}, "abc", {3, 0}},
        // An asterisk carrying a combining mark is not a marker.
        FormattingCase{"asteriskWithCombiningMark", italic, "*\u0301w*\u0301", {2, 1}, "*\u0301*w**\u0301", {3, 1}},
        // A selection edge inside a surrogate pair takes the whole character.
        FormattingCase{"edgeInsideSurrogatePair", bold, "a\U0001F600b", {2, 1}, "a**\U0001F600**b", {3, 2}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The expected range refers to the text before the change; the string is what takes its place.
struct ReplacementCase {
    const char* name;
    std::string before;
    std::string after;
    TextReplacement expected;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same
// namespace as the struct.
void PrintTo(const ReplacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class Replacement : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(Replacement, IsMinimal)
{
    EXPECT_EQ(minimalTextReplacement(GetParam().before, GetParam().after), GetParam().expected);
}

// The common start is matched before the common end: "a**b" and "a***b" share "a**", so the new
// star goes in at 3, behind the run. With U+1F600 and U+1F601 the shared start would reach 2
// units, into the pair; it steps back to 1 and the range covers both units.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replacement,
    ::testing::Values(ReplacementCase{"insertionInMiddle", "abcd", "abXYcd", {{2, 0}, "XY"}},
                      ReplacementCase{"deletion", "abXYcd", "abcd", {{2, 2}, ""}},
                      ReplacementCase{"asteriskIntoRun", "a**b", "a***b", {{3, 0}, "*"}},
                      ReplacementCase{"whole", "ab", "cd", {{0, 2}, "cd"}},
                      ReplacementCase{"emptyBefore", "", "x", {{0, 0}, "x"}},
                      // U+1F600 and U+1F601 share their high surrogate: the
                      // replacement still takes the whole character.
                      ReplacementCase{"sharedHighSurrogate", "a\U0001F600b", "a\U0001F601b", {{1, 2}, "\U0001F601"}},
                      // U+1F600 and U+1FA00 share their low surrogate.
                      ReplacementCase{"sharedLowSurrogate", "a\U0001F600", "a\U0001FA00", {{1, 2}, "\U0001FA00"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace tolm::editor
