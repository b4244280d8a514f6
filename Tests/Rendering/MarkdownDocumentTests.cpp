/*
 * Checks the tree that MarkdownDocument::parse builds and the source preparation that bounds the
 * cost of parsing. The preparation tests look at the byte offsets where markdown_source::prepare
 * wants a backslash, then parse similar text to see that the excess becomes plain text while
 * literals and line numbers stay those of the source. Other tests cover source ranges of code
 * spans, the order of the walker's steps, and parseIfIdle returning nothing while another thread
 * parses. Helpers flatten a document into its nodes, find or count nodes of a kind, and build
 * large inputs.
 */
#include "Rendering/MarkdownDocument.hpp"
#include "Rendering/MarkdownSourcePreparation.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tolm::rendering {
namespace {

// The document's nodes in walk order (entering steps only).
std::vector<MarkdownNode> nodesOf(const MarkdownDocument& document)
{
    std::vector<MarkdownNode> nodes;
    MarkdownWalker walker(document.root());
    while (const auto step = walker.next()) {
        if (step->entering) {
            nodes.push_back(step->node);
        }
    }
    return nodes;
}

// Returns an empty node when the kind does not occur. An empty node converts to false, which is
// what the bare EXPECT_TRUE checks on a result of this function rely on.
MarkdownNode firstOfKind(const MarkdownDocument& document, MarkdownNodeKind kind)
{
    for (const MarkdownNode node : nodesOf(document)) {
        if (node.kind() == kind) {
            return node;
        }
    }
    return MarkdownNode();
}

TEST(MarkdownDocument, ReportsKindsAndProperties)
{
    // The change from "5." to "-" ends the ordered list and starts a second list without a blank
    // line. The backslash before the newline inside the paragraph makes the hard line break that
    // the inline kinds below expect.
    const auto document = MarkdownDocument::parse("# Title\n\n"
                                                  "Some *em* **strong** ~~del~~ `code` <b> [l](dest.md) ![i](img.png)\\\nnext\n\n"
                                                  "5. five\n"
                                                  "- [x] done\n- [ ] open\n- plain\n\n"
                                                  "```Shell  more\nls\n```\n\n"
                                                  "<div>\n\n---\n\n| a | b |\n|---|---|\n| 1 |\n\n> quote\n");
    const MarkdownNode root = document.root();
    EXPECT_EQ(root.kind(), MarkdownNodeKind::document);

    const MarkdownNode heading = root.firstChild();
    EXPECT_EQ(heading.kind(), MarkdownNodeKind::heading);
    EXPECT_EQ(heading.headingLevel(), 1);
    EXPECT_EQ(heading.startLine(), 1);
    EXPECT_EQ(heading.firstChild().literal(), "Title");

    const MarkdownNode paragraph = heading.nextSibling();
    std::vector<MarkdownNodeKind> inlineKinds;
    for (MarkdownNode child = paragraph.firstChild(); child; child = child.nextSibling()) {
        inlineKinds.push_back(child.kind());
    }
    using K = MarkdownNodeKind;
    EXPECT_EQ(inlineKinds, (std::vector<K>{K::text, K::emphasis, K::text, K::strong, K::text, K::strikethrough, K::text,
                                           K::inlineCode, K::text, K::inlineHTML, K::text, K::link, K::text, K::image,
                                           K::lineBreak, K::text}));
    EXPECT_EQ(firstOfKind(document, K::inlineCode).literal(), "code");
    EXPECT_EQ(firstOfKind(document, K::inlineHTML).literal(), "<b>");
    EXPECT_EQ(firstOfKind(document, K::link).destination(), "dest.md");
    EXPECT_EQ(firstOfKind(document, K::image).destination(), "img.png");

    const MarkdownNode ordered = firstOfKind(document, K::orderedList);
    EXPECT_EQ(ordered.orderedListStart(), 5u);
    const MarkdownNode unordered = firstOfKind(document, K::unorderedList);
    EXPECT_EQ(unordered.childCount(), 3u);
    EXPECT_EQ(unordered.child(0).checkbox(), ListItemCheckbox::checked);
    EXPECT_EQ(unordered.child(1).checkbox(), ListItemCheckbox::unchecked);
    EXPECT_EQ(unordered.child(2).checkbox(), ListItemCheckbox::none);
    EXPECT_EQ(unordered.child(2).kind(), K::listItem);
    EXPECT_EQ(unordered.child(2).indexInParent(), 2u);
    EXPECT_EQ(unordered.child(2).parent(), unordered);

    const MarkdownNode code = firstOfKind(document, K::codeBlock);
    // Only the first word of the info string "Shell  more" is the language, and its case is kept.
    EXPECT_EQ(code.codeLanguage(), "Shell");
    EXPECT_EQ(code.literal(), "ls\n");
    EXPECT_EQ(firstOfKind(document, K::htmlBlock).literal(), "<div>\n");
    EXPECT_TRUE(firstOfKind(document, K::thematicBreak));
    EXPECT_TRUE(firstOfKind(document, K::blockQuote));

    const MarkdownNode table = firstOfKind(document, K::table);
    // The delimiter row leaves no node: it only turns the line above it into the head, so two
    // children remain, the head and one row.
    EXPECT_EQ(table.childCount(), 2u);
    const MarkdownNode head = table.firstChild();
    EXPECT_EQ(head.kind(), K::tableHead);
    EXPECT_EQ(head.childCount(), 2u);
    EXPECT_EQ(head.firstChild().kind(), K::tableCell);
    const MarkdownNode row = head.nextSibling();
    EXPECT_EQ(row.kind(), K::tableRow);
    // The short row is filled up with an empty cell.
    EXPECT_EQ(row.childCount(), 2u);
    EXPECT_FALSE(row.child(1).firstChild());
}

TEST(MarkdownDocument, CodeBlockWithoutInfoHasNoLanguage)
{
    const auto document = MarkdownDocument::parse("```\nx\n```\n\n    indented\n");
    EXPECT_EQ(document.root().child(0).codeLanguage(), std::nullopt);
    EXPECT_EQ(document.root().child(1).codeLanguage(), std::nullopt);
    EXPECT_EQ(document.root().child(1).literal(), "indented\n");
}

TEST(MarkdownDocument, FootnoteDefinitionLinesStayParagraphs)
{
    // In CommonMark "[^1]: Note." is also a valid link reference definition, with "Note." as its
    // destination. Read that way it would vanish from the tree and "See[^1]" would become a link,
    // so both are expected as plain text. The quoted line checks the same behind a container
    // marker.
    const auto document = MarkdownDocument::parse("See[^1]\n\n[^1]: Note.\n\n> [^2]: quoted\n");
    const MarkdownNode see = document.root().child(0);
    EXPECT_EQ(see.childCount(), 1u);
    EXPECT_EQ(see.firstChild().literal(), "See[^1]");
    const MarkdownNode definition = document.root().child(1);
    ASSERT_EQ(definition.kind(), MarkdownNodeKind::paragraph);
    EXPECT_EQ(definition.firstChild().literal(), "[^1]: Note.");
    EXPECT_EQ(definition.startLine(), 3);
    EXPECT_EQ(document.root().child(2).firstChild().firstChild().literal(), "[^2]: quoted");
}

TEST(MarkdownDocument, AdjacentTextIsOneNode)
{
    // Escapes, an entity and openers without a partner tend to reach a parser's output as separate
    // pieces of text. Callers that read one literal depend on those pieces being joined.
    const auto document = MarkdownDocument::parse("a \\* b &amp; c \\[x] [y **z ~w [^1] $q$ ]");
    const MarkdownNode paragraph = document.root().firstChild();
    EXPECT_EQ(paragraph.childCount(), 1u);
    EXPECT_EQ(paragraph.firstChild().literal(), "a * b & c [x] [y **z ~w [^1] $q$ ]");
}

TEST(MarkdownDocument, FootnoteLinesInCodeAndHTMLAreLeftAlone)
{
    // A backslash inserted on a footnote line inside code or HTML would show up in the literal,
    // because escapes have no effect there. The last line checks that footnote handling resumes
    // after these blocks.
    const auto document = MarkdownDocument::parse("```\n[^1]: code\n```\n\n<div>\n[^2]: html\n</div>\n\n    [^3]: indented\n\n[^4]: Text\n");
    EXPECT_EQ(document.root().child(0).literal(), "[^1]: code\n");
    EXPECT_EQ(document.root().child(1).literal(), "<div>\n[^2]: html\n</div>\n");
    EXPECT_EQ(document.root().child(2).literal(), "[^3]: indented\n");
    EXPECT_EQ(document.root().child(3).firstChild().literal(), "[^4]: Text");
}

TEST(MarkdownDocument, CodeSpanSourceRangeCoversItsBackticks)
{
    const auto document = MarkdownDocument::parse("a `code` b `` `x` `` c ``\nrun on``");
    std::vector<SourceRange> ranges;
    for (MarkdownNode child = document.root().firstChild().firstChild(); child; child = child.nextSibling()) {
        if (child.kind() == MarkdownNodeKind::inlineCode) {
            ranges.push_back(*document.sourceRange(child));
        }
    }
    // A range is start line, start column, end line, end column, counted from 1 with the end
    // included. The first span has its backticks at columns 3 and 8. The second has double
    // backticks at 12-13 and 19-20, so the single ones inside do not end it. The third opens at
    // column 24 and closes at column 8 of the next line.
    EXPECT_EQ(ranges, (std::vector<SourceRange>{{1, 3, 1, 8}, {1, 12, 1, 20}, {1, 24, 2, 8}}));
    EXPECT_EQ(document.sourceRange(document.root()), (SourceRange{1, 1, 2, 8}));
}

TEST(MarkdownDocument, CodeSpanSourceRangeAfterEveryKindOfLineBreak)
{
    struct Case {
        const char* name;
        std::string text;
        SourceRange range;
    };
    const Case cases[] = {
        {"LF", "a\nb\n\nc `x` d", {4, 3, 4, 5}},
        {"CR LF", "a\r\nb\r\n\r\nc `x` d", {4, 3, 4, 5}},
        {"CR", "a\rb\r\rc `x` d", {4, 3, 4, 5}},
        {"mixed, running on", "a\r\n\rb\n\r\nc ``x\r\ny`` d", {5, 3, 6, 3}},
        {"backticks on earlier lines", "`a`\n\n``b``\n\nc `x`", {5, 3, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = MarkdownDocument::parse(c.text);
        // Takes the last code span rather than the first, since the final case has two earlier
        // spans that are there only to be passed over.
        const MarkdownNode code = [&] {
            MarkdownNode last;
            for (const MarkdownNode node : nodesOf(document)) {
                if (node.kind() == MarkdownNodeKind::inlineCode) last = node;
            }
            return last;
        }();
        ASSERT_TRUE(code);
        EXPECT_EQ(document.sourceRange(code), c.range);
    }
}

TEST(MarkdownDocument, ParseIfIdleGivesWayToARunningParse)
{
    ASSERT_TRUE(MarkdownDocument::parseIfIdle("*a*").has_value());
    // About two megabytes keep the worker parsing long enough for this thread to meet it in the
    // act.
    std::string large;
    while (large.size() < 2'000'000) {
        large += "Some *words*, `code`, [a link](b) and ~~struck~~ text.\n\n";
    }
    std::atomic<bool> done{false};
    std::thread worker([&] {
        MarkdownDocument::parse(large);
        done = true;
    });
    bool gaveWay = false;
    // An early call may still succeed because the worker has not begun, so the loop asks again
    // until it is refused or the worker has finished. The flag is atomic because both threads use
    // it without a lock.
    while (!done && !gaveWay) {
        gaveWay = !MarkdownDocument::parseIfIdle("x").has_value();
        std::this_thread::yield();
    }
    // Joining comes before any check that could leave the test, since destroying a joinable
    // std::thread ends the program. It also guarantees that the parse below finds no other one
    // running.
    worker.join();
    EXPECT_TRUE(gaveWay);
    const auto after = MarkdownDocument::parseIfIdle("~~a~~");
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->root().firstChild().firstChild().kind(), MarkdownNodeKind::strikethrough);
}

TEST(MarkdownDocument, NestingStopsAtTheBoundAndBracketRunsStayText)
{
    // The first line asks for 1,000 nested quotes and the last paragraph holds 50,000 openers that
    // nothing closes. The quotes must stop exactly at the bound, and the brackets must come back
    // as a single literal without added backslashes.
    const auto document =
        MarkdownDocument::parse(std::string(1'000, '>') + " x\n\n" + std::string(50'000, '[') + "a");
    std::size_t quotes = 0;
    MarkdownWalker walker(document.root());
    while (const auto step = walker.next()) {
        if (step->entering && step->node.kind() == MarkdownNodeKind::blockQuote) {
            ++quotes;
        }
    }
    EXPECT_EQ(quotes, markdown_source::kMaxContainerMarkersPerLine);
    EXPECT_EQ(document.root().lastChild().firstChild().literal(), std::string(50'000, '[') + "a");
}

TEST(MarkdownWalker, SkipsChildrenOfTheEnteredNode)
{
    const auto document = MarkdownDocument::parse("*a* b\n\nc");
    std::vector<std::pair<MarkdownNodeKind, bool>> steps;
    MarkdownWalker walker(document.root());
    while (const auto step = walker.next()) {
        steps.emplace_back(step->node.kind(), step->entering);
        // Skipping is requested while the emphasis is being entered. Its text "a" then never
        // appears, but the leaving step for the emphasis still does, so code that pairs entering
        // with leaving stays balanced. Text nodes have an entering step only.
        if (step->entering && step->node.kind() == MarkdownNodeKind::emphasis) {
            walker.skipChildren(step->node);
        }
    }
    using K = MarkdownNodeKind;
    EXPECT_EQ(steps, (std::vector<std::pair<K, bool>>{{K::document, true},
                                                      {K::paragraph, true},
                                                      {K::emphasis, true},
                                                      {K::emphasis, false},
                                                      {K::text, true},
                                                      {K::paragraph, false},
                                                      {K::paragraph, true},
                                                      {K::text, true},
                                                      {K::paragraph, false},
                                                      {K::document, false}}));
}

// Builds a table whose body rows have one cell each, so the parser has to fill up the rest of
// every row. Three columns and one row give "|a|a|a|", "|-|-|-|" and "x". The prefix is put before
// every line, for tables inside containers.
std::string wideTable(int columns, int rows, const std::string& prefix = "")
{
    std::string table = prefix + "|";
    for (int i = 0; i < columns; ++i) {
        table += "a|";
    }
    table += "\n" + prefix + "|";
    for (int i = 0; i < columns; ++i) {
        table += "-|";
    }
    table += "\n";
    for (int i = 0; i < rows; ++i) {
        table += prefix + "x\n";
    }
    return table;
}

TEST(MarkdownSourcePreparation, OversizedTablesStayText)
{
    const auto oversizedTableEscapes = [](const std::string& text) {
        return markdown_source::prepare(text).backslashes;
    };
    EXPECT_TRUE(oversizedTableEscapes(wideTable(20, 1'000)).empty());
    EXPECT_TRUE(oversizedTableEscapes(wideTable(2'000, 200)).empty());
    // 2,000 columns over 2,000 one-cell rows would need about 4 million fill cells.
    const std::string table = wideTable(2'000, 2'000);
    // The header line is 1 + 2 * 2,000 = 4,001 bytes, so its newline is at offset 4,001 and the
    // next line starts with "|" at 4,002. Offset 4,003 is therefore the first "-" of the delimiter
    // row. One backslash there is enough: the row no longer marks a table, and the whole text
    // becomes a paragraph.
    EXPECT_EQ(oversizedTableEscapes(table), (std::vector<std::size_t>{4'003}));
    EXPECT_EQ(oversizedTableEscapes("> " + wideTable(2'000, 2'000, "> ")).size(), 1u);

    const auto document = MarkdownDocument::parse(table);
    EXPECT_EQ(document.root().firstChild().kind(), MarkdownNodeKind::paragraph);
}

TEST(MarkdownSourcePreparation, ContainerMarkersBeyondTheBoundStayText)
{
    const auto excessContainerEscapes = [](const std::string& text) {
        return markdown_source::prepare(text).backslashes;
    };
    using markdown_source::kMaxContainerMarkersPerLine;
    using markdown_source::kMaxContainerPrefixColumns;
    const std::string quotes(kMaxContainerMarkersPerLine, '>');
    EXPECT_TRUE(excessContainerEscapes(quotes + " x").empty());
    // With M as the bound, the first line has M + 1 markers and the excess one is at offset M.
    // That line takes M + 4 bytes with its newline, so the second line's excess begins at M + 4 +
    // M. Its second extra ">" needs no escape, being ordinary text once the first is. Offsets
    // refer to the source before any backslash is added.
    EXPECT_EQ(excessContainerEscapes(quotes + "> x\n" + quotes + ">>"),
              (std::vector<std::size_t>{kMaxContainerMarkersPerLine, 2 * kMaxContainerMarkersPerLine + 4}));
    std::string items;
    // The marker types alternate because a line of "- " alone would be a thematic break. The loop
    // runs to the bound inclusive, giving one marker too many. Two bytes from the end is the "-"
    // of "- " or the "." of "1. ", so the expected offset fits either parity of the bound.
    for (std::size_t i = 0; i <= kMaxContainerMarkersPerLine; ++i) {
        items += i % 2 == 0 ? "- " : "1. ";
    }
    // The escape goes before the "." of an ordered marker, where a backslash escapes.
    EXPECT_EQ(excessContainerEscapes(items), (std::vector<std::size_t>{items.size() - 2}));

    std::string longBreak;
    for (int i = 0; i < 100; ++i) {
        longBreak += "- ";
    }
    // However many dashes it has, this line is a single thematic break and opens no list, so there
    // is nothing to escape.
    EXPECT_TRUE(excessContainerEscapes(longBreak).empty());

    // Nesting built up by indentation over many lines.
    const std::string deep(kMaxContainerPrefixColumns + 1, ' ');
    // The offset is the 4 bytes of "- a" with its newline and leading marker, plus the
    // indentation. The third line is just as deep but has no marker, so it gets no escape.
    EXPECT_EQ(excessContainerEscapes("- a\n" + deep + "- b\n" + deep + "b"), (std::vector<std::size_t>{4 + deep.size()}));
    EXPECT_TRUE(excessContainerEscapes(std::string(kMaxContainerPrefixColumns, ' ') + "- b").empty());
    // Indentation is measured in columns, not bytes. At four columns a tab, the bound divided by
    // four plus one more tab is past the bound, though the byte count is far lower.
    EXPECT_EQ(excessContainerEscapes(std::string(kMaxContainerPrefixColumns / 4 + 1, '\t') + "> b").size(), 1u);
    EXPECT_EQ(markdown_source::preparedText("ab>c", {2}, {}), "ab\\>c");
}

std::size_t countOfKind(const MarkdownDocument& document, MarkdownNodeKind kind)
{
    std::size_t count = 0;
    for (const MarkdownNode node : nodesOf(document)) {
        count += node.kind() == kind ? 1 : 0;
    }
    return count;
}

std::string repeated(std::string_view unit, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

TEST(MarkdownSourcePreparation, BracketOpenersBeyondTheParagraphBoundStayText)
{
    using markdown_source::kMaxBracketOpenersPerParagraph;
    using K = MarkdownNodeKind;
    const std::size_t bound = kMaxBracketOpenersPerParagraph;
    const std::string links = repeated("[a](b) ", bound);
    // In the last case each "![[]()" holds two openers but one closing. With a bound of 4 the kept
    // openers would be "![", "![", "[" and "![". The first closing takes the "[", the next three
    // take the images from the innermost outwards, and the closing of "[c](d)" finds none left.
    // That makes 4 links and images together, equal to the bound.
    const struct {
        std::string text;
        std::size_t links;
    } cases[] = {
        {links, bound},
        // The one over the bound in the same paragraph stays text, its
        // closing and its destination included.
        {links + "[c](d)", bound},
        {links + "\n\n[c](d)", bound + 1},
        // List items, headings, fences and table rows start over.
        {repeated("- [a](b)\n", bound + 5), bound + 5},
        {links + "\n# [c](d)\n[e](f)", bound + 2},
        {links + "\n```\nx\n```\n[c](d)", bound + 1},
        {"| h |\n|---|\n" + repeated("| [a](b) [a](b) |\n", bound), 2 * bound},
        // Deeper items may be paragraph text: no fresh count.
        {links + "\n    - [c](d)", bound},
        // Later closings still find the openers under the bound, no others.
        {"![a" + repeated("![[]()", bound) + "[c](d)", bound},
    };
    for (const auto& c : cases) {
        const auto document = MarkdownDocument::parse(c.text);
        EXPECT_EQ(countOfKind(document, K::link) + countOfKind(document, K::image), c.links) << c.text.substr(0, 40);
    }
    // Inside code the brackets stay as written, whatever their number.
    const std::string code = "```\n" + repeated("[", 2 * bound) + "\n```\n[c](d)\n";
    // The brackets in the fence must neither gain backslashes nor use up the count, or the link
    // after it would stay text.
    const auto document = MarkdownDocument::parse(code);
    EXPECT_EQ(firstOfKind(document, K::codeBlock).literal(), repeated("[", 2 * bound) + "\n");
    EXPECT_EQ(countOfKind(document, K::link), 1u);
}

TEST(MarkdownSourcePreparation, EmphasisDelimitersBeyondTheParagraphBoundStayText)
{
    using markdown_source::kMaxEmphasisDelimitersPerParagraph;
    using K = MarkdownNodeKind;
    // Each "*a* " has one opening and one closing run, so half the bound in pairs uses up the
    // allowance.
    const std::size_t pairs = kMaxEmphasisDelimitersPerParagraph / 2;
    const std::string emphasis = repeated("*a* ", pairs);
    // Asterisks, underscores and tildes share one count, which is why "*c*" after the tilde runs
    // stays text. The underscore in "snake_case" sits within a word and the lone "*" between
    // spaces, so neither can open or close anything.
    const struct {
        std::string text;
        std::size_t emphasis;
        std::size_t strong;
    } cases[] = {
        {emphasis + "*b* **c**", pairs, 0},
        {emphasis + "\n\n*b* **c**", pairs + 1, 1},
        {repeated("_a_ ", pairs) + "_b_", pairs, 0},
        {repeated("~~a~~ ", pairs) + "~~b~~ *c*", 0, 0},
        // Runs that open and close nothing are not counted.
        {repeated("snake_case * ", 2 * pairs) + "*b*", 1, 0},
        // Every character of a run over the bound is escaped.
        {emphasis + "***b***", pairs, 0},
    };
    for (const auto& c : cases) {
        const auto document = MarkdownDocument::parse(c.text);
        EXPECT_EQ(countOfKind(document, K::emphasis), c.emphasis) << c.text.substr(0, 40);
        EXPECT_EQ(countOfKind(document, K::strong), c.strong) << c.text.substr(0, 40);
    }
    // A run counts once whatever its length: "~~a~~" costs two, the same as "*a*". Otherwise fewer
    // pairs would survive here.
    const auto struck = MarkdownDocument::parse(repeated("~~a~~ ", pairs) + "~~b~~");
    EXPECT_EQ(countOfKind(struck, K::strikethrough), pairs);

    // A run that begins a line's content is escaped unless it makes a block.
    const std::string over = emphasis + "\n";
    // The line "* * *" follows a paragraph that is already over the bound. An escape before its
    // first asterisk would turn the break into paragraph text.
    const auto lines = MarkdownDocument::parse(over + "*b*\n* * *\n");
    EXPECT_EQ(countOfKind(lines, K::emphasis), pairs);
    EXPECT_EQ(countOfKind(lines, K::thematicBreak), 1u);

    // Source lines stay true: the escapes only add bytes within lines.
    const auto heading = MarkdownDocument::parse(over + over + "\n## H\n");
    EXPECT_EQ(firstOfKind(heading, K::heading).startLine(), 4);
}

TEST(MarkdownSourcePreparation, FootnoteDefinitionLines)
{
    const auto footnoteDefinitionEscapes = [](std::string_view text) {
        return markdown_source::prepare(text).footnoteDefinitions;
    };
    using E = markdown_source::LineEscape;
    // Each entry is the offset of the "[" and the line number. The first line takes 9 bytes with
    // CR LF, so the second bracket is at 9 + 2 = 11 after two spaces. The third line starts at 21
    // after the lone CR, and "> - " moves its bracket to 25. An empty label, a space before the
    // colon, or text before the bracket rules a line out.
    EXPECT_EQ(footnoteDefinitionEscapes("[^1]: a\r\n  [^x-y]: b\r> - [^z]: c\n[^]: no\n[^1] : no\nx [^1]: no"),
              (std::vector<E>{{0, 1}, {11, 2}, {25, 3}}));
}

} // namespace
} // namespace tolm::rendering
