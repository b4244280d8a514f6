/*
 * Runs Markdown through the span parser and the run builder together and checks the styles that
 * come out. Most checks go through a lookup that finds a word in the text and returns the style of
 * the run over it, so they don't depend on how many runs there are. The last test looks at the run
 * list itself, after its offsets are turned from UTF-16 units into code points.
 */
#include "SourceEditor/SourceStyleRuns.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include <gtest/gtest.h>

namespace tolm::editor {
namespace {

using Face = SourceStyle::Face;
using Colour = SourceStyle::Colour;

// The style of the run that covers the first occurrence of `needle`.
SourceStyle styleOf(const std::string& text, const std::string& needle)
{
    const std::u16string utf16 = toUTF16(text);
    const auto runs = styleRuns(utf16, MarkdownSourceSpans::spans(text, utf16));
    // The search is done in UTF-16 because the runs are still in those units here. A needle that
    // isn't found becomes -1, which no run starting at 0 or later covers, so it ends in the
    // failure below.
    const auto at = static_cast<std::int64_t>(utf16.find(toUTF16(needle)));
    for (const StyleRun& run : runs) {
        if (run.start <= at && at < run.end) {
            return run.style;
        }
    }
    // This marks the test as failed but doesn't stop it; the caller goes on with a default style.
    ADD_FAILURE() << "no run at " << needle;
    return {};
}

TEST(SourceStyleRuns, InnerConstructsWinAndHeadingSizesReachThem)
{
    // Bold and italic replace the heading's face but keep its size step, 4 at level two and 9 at
    // level one. Inline code and the heading's own marker stay at step 0.
    struct {
        std::string text;
        std::string needle;
        Face face;
        int sizeStep;
        Colour colour;
    } const cases[] = {
        {"#### Four\n", "Four", Face::bold, 0, Colour::primary},
        {"## A **b** c\n", "b", Face::bold, 4, Colour::primary},
        {"# A *e* c\n", "e", Face::italic, 9, Colour::primary},
        {"# A `code` c\n", "code", Face::monospace, 0, Colour::primary},
        {"# Title\n", "# ", Face::base, 0, Colour::secondary},
        {"*a **b** c*", "b", Face::bold, 0, Colour::primary},
        {"**a *b* c**", "b", Face::italic, 0, Colour::primary},
        {"[link](x)", "link", Face::base, 0, Colour::accent},
        {"~~gone~~", "gone", Face::base, 0, Colour::secondary},
    };
    for (const auto& c : cases) {
        const SourceStyle style = styleOf(c.text, c.needle);
        EXPECT_EQ(style.face, c.face) << c.text;
        EXPECT_EQ(style.sizeStep, c.sizeStep) << c.text;
        EXPECT_EQ(style.colour, c.colour) << c.text;
    }
    EXPECT_TRUE(styleOf("~~gone~~", "gone").strikethrough);
    EXPECT_EQ(styleOf("a `b` c", "b").background, SourceStyle::Background::inlineCode);
    EXPECT_EQ(styleOf("```\ncode\n```\n", "code").paragraph, SourceStyle::Paragraph::codeBlock);
}

TEST(SourceStyleRuns, HeadingLinesOpenABlockAtTheStartOrAfterABlankLine)
{
    const std::string text = "# First\n\n## After blank\ntext\n### Right after text\n";
    const SourceStyle first = styleOf(text, "First");
    EXPECT_EQ(first.paragraph, SourceStyle::Paragraph::heading);
    EXPECT_TRUE(first.headingOpensBlock);
    EXPECT_TRUE(styleOf(text, "After blank").headingOpensBlock);
    const SourceStyle third = styleOf(text, "Right after");
    EXPECT_EQ(third.headingLevel, 3);
    EXPECT_FALSE(third.headingOpensBlock);
    // The spacing applies to the whole line, its marker included.
    EXPECT_EQ(styleOf(text, "### ").paragraph, SourceStyle::Paragraph::heading);
    EXPECT_EQ(headingSpacing(1, true).above, 0);
    EXPECT_EQ(headingSpacing(2, false).above, 8);
    EXPECT_EQ(headingSpacing(3, false).below, 2);
}

TEST(SourceStyleRuns, RunsCoverTheTextWithoutGapsInCodePoints)
{
    const std::string text = "😀 **b** é\n";
    const std::u16string utf16 = toUTF16(text);
    auto runs = styleRuns(utf16, MarkdownSourceSpans::spans(text, utf16));
    // The emoji is two units but one code point, so each later boundary moves back by one: the
    // first "**" goes from unit 3 to code point 2.
    convertToCodePoints(utf16, runs);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().start, 0);
    EXPECT_EQ(runs.back().end, 10);  // 11 units, one of them pairs
    // Ends that meet starts rule out gaps and overlaps; unequal neighbours show that equal styles
    // were merged into one run.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i - 1].end, runs[i].start);
        EXPECT_NE(runs[i - 1].style, runs[i].style);
    }
    // "**" starts at code point 2.
    EXPECT_EQ(runs[1].start, 2);
    EXPECT_EQ(runs[1].style.colour, Colour::secondary);
}

} // namespace
} // namespace tolm::editor
