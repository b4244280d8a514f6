/*
 * Checks which parts of a Markdown source are coloured and as what. Most cases are tables:
 * described() turns the spans of a text into readable strings, which are compared in order with
 * the expected list. The tests after them look at the raw numbers, because spans are given in
 * UTF-16 units and have to come out right with multi-byte characters, CR LF line ends and very
 * long lines.
 */
#include "SourceEditor/MarkdownSourceSpans.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tolm::editor {
namespace {

using MarkdownSourceSpans::Kind;
using MarkdownSourceSpans::Span;
using Case = Kind::Case;

// Short names keep the tables readable. The heading's name carries its level, so a wrong level
// fails the case too.
std::string nameOf(Kind kind)
{
    switch (kind.kind) {
    case Case::heading:
        return "h" + std::to_string(kind.headingLevel);
    case Case::mark:
        return "mark";
    case Case::strong:
        return "strong";
    case Case::emphasis:
        return "em";
    case Case::strikethrough:
        return "strike";
    case Case::inlineCode:
        return "icode";
    case Case::code:
        return "code";
    case Case::link:
        return "link";
    }
    // Reached only for a value outside the listed kinds; no table expects this name, so such a
    // span fails its case.
    return "?";
}

// Each span as "kind:covered text", in list order.
std::vector<std::string> described(const std::string& text)
{
    // Span positions are UTF-16 units and would cut the UTF-8 text at wrong places, so the cut is
    // made here and the piece converted back.
    const std::u16string utf16 = toUTF16(text);
    std::vector<std::string> result;
    // A start past the end of the text makes substr throw, but a length that is too long is just
    // cut off. Such a span would look right in the tables; the test of span limits further down
    // catches it.
    for (const Span& span : MarkdownSourceSpans::spans(text)) {
        result.push_back(nameOf(span.kind) + ":" +
                         toUTF8(std::u16string_view(utf16).substr(static_cast<std::size_t>(span.location),
                                                                   static_cast<std::size_t>(span.length))));
    }
    return result;
}

// An empty list of spans means that the whole text must stay plain.
struct Case_ {
    const char* name;
    std::string text;
    std::vector<std::string> spans;
};

// A failing case shows by its name, not as the bytes of the struct.
void PrintTo(const Case_& c, std::ostream* out)
{
    *out << c.name;
}

class SpansOf : public ::testing::TestWithParam<Case_> {};

TEST_P(SpansOf, MatchTheConstructs)
{
    // The order counts as well as the content: swapped spans fail.
    EXPECT_EQ(described(GetParam().text), GetParam().spans) << GetParam().text;
}

// A heading gives its marker, then its whole text, then what is inside: "# A *b*" yields "# ", "A
// *b*" and after these the star, b and the other star. Nested emphasis likewise comes outer first.
// For links the text precedes the brackets. In a code block each line with text is a span of its
// own and the blank line has none, while the opening fence takes its language word along. An
// underlined heading is one span across both lines, and an image gets no span.
INSTANTIATE_TEST_SUITE_P(
    Constructs, SpansOf,
    ::testing::Values(
        Case_{"atxHeading", "## Word\n", {"mark:## ", "h2:Word"}},
        Case_{"markerOnlyHeading", "#\n", {"h1:#"}},
        Case_{"underlinedHeading", "Title\n=====\n\nnext\n", {"h1:Title\n====="}},
        Case_{"emphasisInHeading", "# A *b*\n", {"mark:# ", "h1:A *b*", "mark:*", "em:b", "mark:*"}},
        Case_{"strong", "**word**", {"mark:**", "strong:word", "mark:**"}},
        Case_{"strongInsideEmphasis",
              "*a **b** c*",
              {"mark:*", "em:a **b** c", "mark:*", "mark:**", "strong:b", "mark:**"}},
        Case_{"underscores", "__a__ _b_", {"mark:__", "strong:a", "mark:__", "mark:_", "em:b", "mark:_"}},
        Case_{"strikethrough", "~~gone~~", {"mark:~~", "strike:gone", "mark:~~"}},
        Case_{"codeSpan", "a `code` b", {"mark:`", "icode:code", "mark:`"}},
        Case_{"doubleBacktickSpan", "``a`b``", {"mark:``", "icode:a`b", "mark:``"}},
        Case_{"fencedBlock",
              "```swift\nlet a = 1\n\nlet b\n```\n",
              {"mark:```swift", "code:let a = 1", "code:let b", "mark:```"}},
        Case_{"fenceLikeLineInsideLongerFence", "````\n```\nx\n````\n", {"mark:````", "mark:```", "code:x", "mark:````"}},
        Case_{"indentedCode", "    code\n", {"code:code"}},
        Case_{"inlineLink", "[text](http://a.b)", {"link:text", "mark:[", "mark:](http://a.b)"}},
        Case_{"autolink", "<http://a.b>", {"link:http://a.b", "mark:<", "mark:>"}},
        Case_{"emptyLinkText", "[](http://a.b)", {"link:[](http://a.b)"}},
        Case_{"referenceLink", "[x][r]\n\n[r]: /u\n", {"link:x", "mark:[", "mark:][r]"}},
        Case_{"image", "![alt](a.png)", {}},
        Case_{"bulletItem", "- item\n", {"mark:- "}},
        Case_{"taskItem", "- [ ] task\n", {"mark:- [ ] "}},
        Case_{"orderedItem", "12. item\n", {"mark:12. "}},
        Case_{"quoteMarksFirstLineOnly", "> a\n> b\n", {"mark:> "}},
        Case_{"thematicBreak", "a\n\n***\n", {"mark:***"}},
        Case_{"table",
              "| a | b |\n|---|:-:|\n| 1 | 2 |\n",
              {"mark:|", "mark:|", "mark:|", "mark:|---|:-:|", "mark:|", "mark:|", "mark:|"}},
        Case_{"bodyRowOfPipesAndDashesIsMarkedWhole", "| a |\n|---|\n|-|\n", {"mark:|", "mark:|", "mark:|---|", "mark:|-|"}},
        Case_{"crlfLineEndings",
              "# A\r\n\r\n**b**\r\n",
              {"mark:# ", "h1:A", "mark:**", "strong:b", "mark:**"}},
        Case_{"frontMatterIsParsedAsMarkdown", "---\ntitle: x\n---\n", {"mark:---", "h2:title: x\n---"}},
        Case_{"empty", "", {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// This cmark-gfm version puts some inline nodes at wrong places. A construct
// is coloured only where its own delimiters are.
INSTANTIATE_TEST_SUITE_P(
    MisplacedNodes, SpansOf,
    ::testing::Values(
        // Reported at column 1 of the continuation line, ignoring its indent.
        Case_{"inlineOnIndentedContinuationLine", "para\n   **bold** x\n", {}},
        Case_{"inlineOnTabIndentedContinuationLine", "a\n\t**b**\n", {}},
        // Reported starting on the line where it ends.
        Case_{"linkOverTwoLines", "see [a link\nover lines](http://x) end\n", {}},
        // Reported ending on the line where it starts.
        Case_{"strikethroughAcrossSoftBreak", "a ~~strike\nacross~~ b\n", {}},
        // Reported as starting with the paragraph before it: the pipes of
        // that paragraph stay plain and the table's own are marked.
        Case_{"tableRightAfterTableLikeParagraph",
              "a | b\nnot table\n| x | y |\n|---|---|\n| 1 | 2 |\n",
              {"mark:|", "mark:|", "mark:|", "mark:|---|---|", "mark:|", "mark:|", "mark:|"}},
        // The same constructs on lines of their own are found.
        Case_{"sameConstructsUnindented",
              "para\n**bold** [l](x) ~~s~~\n",
              {"mark:**", "strong:bold", "mark:**", "link:l", "mark:[", "mark:](x)", "mark:~~", "strike:s", "mark:~~"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MarkdownSourceSpans, OffsetsAreUTF16Units)
{
    // "é" is two UTF-8 bytes and one unit; "😀" four bytes and two units.
    const std::string text = "é 😀 **b**";
    const std::vector<Span> spans = MarkdownSourceSpans::spans(text);
    ASSERT_EQ(spans.size(), 3U);
    // The é is unit 0, the emoji takes 2 and 3, and the spaces are 1 and 4, so the first stars
    // start at 5.
    EXPECT_EQ(spans[0], (Span{5, 2, Kind::of(Case::mark)}));
    EXPECT_EQ(spans[1], (Span{7, 1, Kind::of(Case::strong)}));
    EXPECT_EQ(spans[2], (Span{8, 2, Kind::of(Case::mark)}));
}

TEST(MarkdownSourceSpans, EverySpanLiesInsideTheTextAndEndsBeforeALineBreak)
{
    // Puts heading, quote, list, code and table on CR LF lines, with strong text running across a
    // quoted line break, so that many kinds of span get the chance to include a break by mistake.
    const std::string text = "# T\r\n\r\n> - a **b\r\n> c** `d`\r\n\r\n```\r\nx\r\n```\r\n| a |\r\n|---|\r\n";
    const std::u16string utf16 = toUTF16(text);
    const std::vector<Span> spans = MarkdownSourceSpans::spans(text);
    // With no spans the loop would check nothing and the test would pass.
    ASSERT_FALSE(spans.empty());
    for (const Span& span : spans) {
        EXPECT_GE(span.location, 0);
        EXPECT_GE(span.length, 1);
        // An ASSERT, because the next line reads the unit before this end from the text.
        ASSERT_LE(span.end(), static_cast<std::int64_t>(utf16.size()));
        const char16_t last = utf16[static_cast<std::size_t>(span.end() - 1)];
        // Only the last unit is tested: a break in the middle is allowed, as in an underlined
        // heading.
        EXPECT_TRUE(last != u'\r' && last != u'\n') << span.location;
    }
}

TEST(MarkdownSourceSpans, PositionsOnALongLineOutsideTheBasicPlane)
{
    // Long lines convert through checkpoints; every one of them must land
    // on the right unit.
    std::string filler;
    for (int i = 0; i < 200; ++i) {
        filler += "😀";
    }
    std::string text;
    // All rounds stay on one line. A round is 805 bytes but 405 units, so the two counts drift
    // apart by 400 with each one, and a wrong conversion shows up soon.
    for (int i = 0; i < 400; ++i) {
        text += filler + " *a* ";
    }
    const std::vector<Span> spans = MarkdownSourceSpans::spans(text);
    // Three per round: star, letter, star. The loop below indexes up to 1199, so the size must be
    // right first.
    ASSERT_EQ(spans.size(), 3U * 400U);
    for (std::size_t i = 0; i < 400; ++i) {
        // The 200 emoji fill 400 units and a space follows, so the first star is at 401 within its
        // round; in the second round it is at 806.
        const auto start = static_cast<std::int64_t>(i) * 405 + 401;
        EXPECT_EQ(spans[3 * i], (Span{start, 1, Kind::of(Case::mark)}));
        EXPECT_EQ(spans[3 * i + 1], (Span{start + 1, 1, Kind::of(Case::emphasis)}));
        EXPECT_EQ(spans[3 * i + 2], (Span{start + 2, 1, Kind::of(Case::mark)}));
    }
}

TEST(MarkdownSourceSpans, LineStartsAndOffsets)
{
    const std::u16string text = u"a\r\nb\rc\n";
    const auto starts = MarkdownSourceSpans::lineStarts(text);
    // CR LF is one break, and a lone CR or LF is one too. The last start, 7, is the end of the
    // text, where the empty line after the final break begins.
    EXPECT_EQ(starts, (std::vector<std::int64_t>{0, 3, 5, 7}));
    EXPECT_EQ(MarkdownSourceSpans::utf16Offset(0, 1, text, starts), std::nullopt);
    EXPECT_EQ(MarkdownSourceSpans::utf16Offset(9, 1, text, starts), 7);
    EXPECT_EQ(MarkdownSourceSpans::utf16Offset(2, 1, text, starts), 3);
    // Past the line's bytes: the line's end, its break included.
    EXPECT_EQ(MarkdownSourceSpans::utf16Offset(1, 40, text, starts), 3);
    // A column inside a two-byte character counts as one replacement unit.
    const std::u16string accented = u"éx";
    EXPECT_EQ(MarkdownSourceSpans::utf16Offset(1, 2, accented, MarkdownSourceSpans::lineStarts(accented)), 1);
    // Columns count bytes: é fills 1 and 2, so column 3 is the x, at unit 1. Column 2 lands inside
    // the é and gives the same offset.
    EXPECT_EQ(MarkdownSourceSpans::utf16Offset(1, 3, accented, MarkdownSourceSpans::lineStarts(accented)), 1);
}

} // namespace
} // namespace tolm::editor
