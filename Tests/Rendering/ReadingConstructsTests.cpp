/*
 * Checks how Markdown text is recognized as inline or display math, footnote references, footnote
 * definitions and alerts. The first two tests feed plain strings to functions that look at the
 * characters alone; the last two parse a document and pass its nodes on. Text that doesn't qualify
 * comes back as ordinary text from the splitter and as an empty optional from the others. The
 * footnote index ties both levels together: it collects definitions from the document root and
 * lists the identifiers in the order they are referred to.
 */
#include "Rendering/ReadingConstructs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::rendering {
namespace {

namespace rc = ReadingConstructs;
using Kind = rc::Piece::Kind;

TEST(ReadingConstructsSplit, MathAndFootnoteReferences)
{
    const rc::IdentifierSet none;
    // A footnote reference counts only when its identifier is in the set passed along. "x[^n]y"
    // therefore splits into three pieces with this set and stays one text piece with the empty
    // one.
    const rc::IdentifierSet n = {"n"};
    const struct {
        std::string text;
        const rc::IdentifierSet* ids;
        // Refused delimiters join the text around them: "[^m] [^n" is expected as one text piece,
        // not as fragments. Empty input yields no pieces at all, not one empty piece.
        std::vector<rc::Piece> pieces;
    } cases[] = {
        {"", &none, {}},
        {"a $b$ c", &none, {{Kind::text, "a "}, {Kind::inlineMath, "b"}, {Kind::text, " c"}}},
        {"$ b$", &none, {{Kind::text, "$ b$"}}},
        {"$5 and $6", &none, {{Kind::text, "$5 and $6"}}},
        {"$$x$$", &none, {{Kind::displayMath, "x"}}},
        {"$$$$", &none, {{Kind::text, "$$$$"}}},
        {"$$x", &none, {{Kind::text, "$$x"}}},
        // A refused closing candidate may open math itself.
        {"$a $b$", &none, {{Kind::text, "$a "}, {Kind::inlineMath, "b"}}},
        {"x[^n]y", &n, {{Kind::text, "x"}, {Kind::footnote, "n"}, {Kind::text, "y"}}},
        {"x[^n]y", &none, {{Kind::text, "x[^n]y"}}},
        {"[^m] [^n", &n, {{Kind::text, "[^m] [^n"}}},
        {"[^a b]", &n, {{Kind::text, "[^a b]"}}},
        {"[^\xC3\xA9]", &n, {{Kind::text, "[^\xC3\xA9]"}}},
        {"[^n]$x$", &n, {{Kind::footnote, "n"}, {Kind::inlineMath, "x"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rc::split(c.text, *c.ids), c.pieces) << c.text;
    }
}

TEST(ReadingConstructsMarkers, FootnoteReferenceAndDefinitionMarker)
{
    // The argument 1 is the offset of the opening bracket, and the 7 in the result is the offset
    // just past the closing one, where a caller can go on reading.
    EXPECT_EQ(rc::footnoteReference("a[^x_1]b", 1), (rc::FootnoteReference{"x_1", 7}));
    EXPECT_EQ(rc::footnoteReference("a[^x_1", 1), std::nullopt);
    EXPECT_EQ(rc::footnoteReference("[^]", 0), std::nullopt);
    EXPECT_EQ(rc::footnoteReference("[x]", 0), std::nullopt);

    // The prefix takes in the blanks after the colon, so prefix and tail together give back the
    // whole input.
    EXPECT_EQ(rc::definitionMarker("[^note-1]:  Text"), (rc::DefinitionMarker{"note-1", "[^note-1]:  ", "Text"}));
    EXPECT_EQ(rc::definitionMarker("[^1]:"), (rc::DefinitionMarker{"1", "[^1]:", ""}));
    EXPECT_EQ(rc::definitionMarker("[^1]:\tx"), (rc::DefinitionMarker{"1", "[^1]:\t", "x"}));
    EXPECT_EQ(rc::definitionMarker("[^1] : x"), std::nullopt);
    EXPECT_EQ(rc::definitionMarker("[^]: x"), std::nullopt);
    EXPECT_EQ(rc::definitionMarker("[^1]"), std::nullopt);
}

TEST(ReadingConstructsBlocks, DisplayMathAndAlerts)
{
    const auto math = MarkdownDocument::parse("$$\nx^2\n$$\n\n$$\n\n$$\na $$ b\n$$\n\n$$ *x*\ny\n$$");
    const MarkdownNode root = math.root();
    EXPECT_EQ(rc::displayMath(root.child(0)), "\nx^2\n");
    // A lone "$$" can't serve as opening and closing delimiter at once.
    EXPECT_EQ(rc::displayMath(root.child(1)), std::nullopt);
    // A further "$$" inside the paragraph disqualifies the block; so does the emphasis in the next
    // one.
    EXPECT_EQ(rc::displayMath(root.child(2)), std::nullopt);
    EXPECT_EQ(rc::displayMath(root.child(3)), std::nullopt);

    const auto alerts = MarkdownDocument::parse("> [!tip]\n\n> [!TIP] Remember\n\n> - [!NOTE]\n\n>  [!Caution]  \n> x\n\n"
                                                "> *[!NOTE]*\n\n> [!\xC4\xB1mportant]");
    const MarkdownNode quotes = alerts.root();
    EXPECT_EQ(rc::alertKind(quotes.child(0)), rc::AlertKind::tip);
    EXPECT_EQ(rc::alertKind(quotes.child(1)), std::nullopt);
    EXPECT_EQ(rc::alertKind(quotes.child(2)), std::nullopt);
    EXPECT_EQ(rc::alertKind(quotes.child(3)), rc::AlertKind::caution);
    EXPECT_EQ(rc::alertKind(quotes.child(4)), std::nullopt);
    // The bytes C4 B1 are the dotless i, U+0131. Its uppercase is a plain I, so the marker has to
    // match although its lowercase form differs from "important".
    EXPECT_EQ(rc::alertKind(quotes.child(5)), rc::AlertKind::important);
}

TEST(FootnoteIndex, DefinitionsAndReferenceOrder)
{
    const auto document = MarkdownDocument::parse("# Head[^c]\n\n"
                                                  "Text[^b] `[^a]` [^undefined]\n\n"
                                                  "```\n[^a]\n```\n\n"
                                                  "- [^d]: nested\n\n"
                                                  "[^a]: A refers to [^b][^e]\n\n"
                                                  "[^b]: B\n\n[^c]: C\n\n[^a]: Again\n\n[^e]: E\n\n[^f]: unused\n");
    const auto index = rc::FootnoteIndex::build(document.root());
    std::vector<std::string> ids;
    for (const auto& definition : index.definitions()) {
        ids.emplace_back(definition.id);
    }
    // The definition of "d" sits in a list item and is left out.
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "e", "f"}));
    // The repeated definition of "a" is an ordinary paragraph: its marker refers to the first.
    EXPECT_EQ(index.order(), (std::vector<std::string>{"c", "b", "e", "a"}));
    // "f" is defined but nothing refers to it, so it appears here and not in the order above.
    EXPECT_EQ(index.definedIDs(), (rc::IdentifierSet{"a", "b", "c", "e", "f"}));

    const rc::Definition& a = index.definitions().front();
    EXPECT_EQ(a.prefix, "[^a]: ");
    EXPECT_EQ(a.tail, "A refers to [^b][^e]");
    // Compares addresses: the lookup must return the stored definition itself, not an equal copy.
    EXPECT_EQ(index.definition(a.paragraph), &a);
    EXPECT_EQ(index.definition(document.root().child(1)), nullptr);
}

} // namespace
} // namespace tolm::rendering
