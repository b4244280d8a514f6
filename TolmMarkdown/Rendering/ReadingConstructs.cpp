/*
 * Recognizes footnotes, display math and alert markers in the text nodes of a parsed Markdown
 * document. The text scanners work on a string alone; the node functions check the shape of a
 * paragraph or block quote before reading its literals. FootnoteIndex uses both in two passes: the
 * first collects definitions among the document's direct children, the second walks the tree for
 * the order of first references. The second needs the finished set of ids, since a reference may
 * come before its definition.
 */
#include "Rendering/ReadingConstructs.hpp"

#include "Platform/UnicodeText.hpp"
#include "Rendering/TextTrimming.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tolm::rendering::ReadingConstructs {
namespace {

bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Needs at least one byte, since U8_NEXT reads the first without comparing it with the length.
// Malformed UTF-8 gives a negative c and does not count as whitespace.
bool startsWithWhitespace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<int32_t>(text.size()), c);
    return c >= 0 && u_isUWhiteSpace(c);
}

bool endsWithWhitespace(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto i = static_cast<int32_t>(text.size());
    UChar32 c = 0;
    U8_PREV(bytes, 0, i, c);
    return c >= 0 && u_isUWhiteSpace(c);
}

bool isTextOrSoftBreak(MarkdownNode node)
{
    const MarkdownNodeKind kind = node.kind();
    return kind == MarkdownNodeKind::text || kind == MarkdownNodeKind::softBreak;
}

bool isDisplayMathFence(MarkdownNode node)
{
    return node.kind() == MarkdownNodeKind::text && trimmedWhitespace(node.literal()) == "$$";
}

// Upper-cased by Unicode rules, so a dotless "ı" counts as "I" as it does
// in the marker's full case mapping.
std::optional<AlertKind> alertKindOfMarker(std::string_view marker)
{
    // No marker is longer than 12 letters; a longer text is the paragraph's own.
    if (marker.size() > 32) {
        return std::nullopt;
    }
    // Declared outside the branch because marker becomes a view of it and is read in the loop
    // below. Lengths are compared after upper-casing, which can change them: "[!tıp]" has 7 bytes,
    // "[!TIP]" 6.
    std::string upperCased;
    if (!platform::isASCII(marker)) {
        upperCased = platform::uppercasedInRootLocale(marker);
        marker = upperCased;
    }
    static constexpr std::array<std::pair<std::string_view, AlertKind>, 5> kMarkers = {{
        {"[!NOTE]", AlertKind::note},
        {"[!TIP]", AlertKind::tip},
        {"[!IMPORTANT]", AlertKind::important},
        {"[!WARNING]", AlertKind::warning},
        {"[!CAUTION]", AlertKind::caution},
    }};
    for (const auto& [text, kind] : kMarkers) {
        if (marker.size() != text.size()) {
            continue;
        }
        bool equal = true;
        for (std::size_t i = 0; i < text.size() && equal; ++i) {
            const char c = marker[i];
            equal = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == text[i];
        }
        if (equal) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace

bool hasOuterWhitespace(std::string_view math)
{
    return startsWithWhitespace(math) || endsWithWhitespace(math);
}

std::vector<Piece> split(std::string_view text, const IdentifierSet& definedIDs)
{
    std::vector<Piece> pieces;
    forEachPiece(text, definedIDs, [&](const Piece& piece) { pieces.push_back(piece); });
    return pieces;
}

// An id needs at least one identifier character: "[^a]" at position 0 stops at i = 3 and yields
// "a" with 4 as the position after the bracket, while "[^]" and an unclosed "[^a" yield nothing.
std::optional<FootnoteReference> footnoteReference(std::string_view text, std::size_t position)
{
    if (position + 1 >= text.size() || text[position] != '[' || text[position + 1] != '^') {
        return std::nullopt;
    }
    std::size_t i = position + 2;
    while (i < text.size() && isIdentifierCharacter(text[i])) {
        ++i;
    }
    if (i == position + 2 || i >= text.size() || text[i] != ']') {
        return std::nullopt;
    }
    return FootnoteReference{text.substr(position + 2, i - position - 2), i + 1};
}

// For "[^a]: Text", i stops at 3 and tail moves from 5 to 6, giving the id "a", the prefix "[^a]:
// " and the tail "Text".
std::optional<DefinitionMarker> definitionMarker(std::string_view text)
{
    if (text.size() < 2 || text[0] != '[' || text[1] != '^') {
        return std::nullopt;
    }
    std::size_t i = 2;
    while (i < text.size() && isIdentifierCharacter(text[i])) {
        ++i;
    }
    if (i == 2 || text.size() - i < 2 || text[i] != ']' || text[i + 1] != ':') {
        return std::nullopt;
    }
    std::size_t tail = i + 2;
    while (tail < text.size() && (text[tail] == ' ' || text[tail] == '\t')) {
        ++tail;
    }
    return DefinitionMarker{text.substr(2, i - 2), text.substr(0, tail), text.substr(tail)};
}

std::optional<std::string> displayMath(MarkdownNode paragraph)
{
    const MarkdownNode first = paragraph.firstChild();
    const MarkdownNode last = paragraph.lastChild();
    // A lone "$$" is both first and last child and cannot open and close a formula, so two
    // distinct fences are required.
    if (!first || first == last || !isDisplayMathFence(first) || !isDisplayMathFence(last)) {
        return std::nullopt;
    }
    std::string math;
    for (MarkdownNode child = first.nextSibling(); child != last; child = child.nextSibling()) {
        if (!isTextOrSoftBreak(child)) {
            return std::nullopt;
        }
        if (child.kind() == MarkdownNodeKind::softBreak) {
            math.push_back('\n');
        } else {
            math.append(child.literal());
        }
    }
    // Searched in the joined text, so a "$$" split over two neighbouring text nodes is found too.
    if (math.empty() || math.find("$$") != std::string::npos) {
        return std::nullopt;
    }
    return math;
}

std::optional<AlertKind> alertKind(MarkdownNode blockQuote)
{
    const MarkdownNode paragraph = blockQuote.firstChild();
    if (!paragraph || paragraph.kind() != MarkdownNodeKind::paragraph) {
        return std::nullopt;
    }
    const MarkdownNode text = paragraph.firstChild();
    if (!text || text.kind() != MarkdownNodeKind::text) {
        return std::nullopt;
    }
    // The marker has to fill the first text node apart from outer whitespace: "[!NOTE] Hi" in one
    // node is no alert.
    return alertKindOfMarker(trimmedWhitespace(text.literal()));
}

FootnoteIndex FootnoteIndex::definitionsOf(MarkdownNode document)
{
    FootnoteIndex index;
    for (MarkdownNode child = document.firstChild(); child; child = child.nextSibling()) {
        const MarkdownNode text = child.firstChild();
        if (child.kind() != MarkdownNodeKind::paragraph || !text || text.kind() != MarkdownNodeKind::text) {
            continue;
        }
        const auto marker = definitionMarker(text.literal());
        // The first definition of an id wins; a later one is not indexed, so definition() returns
        // null for its paragraph.
        if (!marker || !index.definedIDs_.insert(marker->id).second) {
            continue;
        }
        // Taken before the push, size() is the position the new entry gets. Positions stay right
        // when the vector grows, where pointers might not.
        index.byParagraph_.emplace(child.raw(), index.definitions_.size());
        index.definitions_.push_back(Definition{marker->id, child, marker->prefix, marker->tail});
    }
    return index;
}

FootnoteIndex FootnoteIndex::build(MarkdownNode document)
{
    FootnoteIndex index = definitionsOf(document);
    if (index.definitions_.empty()) {
        return index;
    }
    IdentifierSet referenced;
    const auto record = [&](const Piece& piece) {
        if (piece.kind == Piece::Kind::footnote) {
            // Dereferenced without a check: this relies on forEachPiece reporting footnotes only
            // for ids in the set it is given.
            const auto defined = index.definedIDs_.find(piece.text);
            if (referenced.insert(*defined).second) {
                index.order_.emplace_back(*defined);
            }
        }
    };
    MarkdownWalker walker(document);
    MarkdownNode markerText;
    while (const auto step = walker.next()) {
        if (!step->entering) {
            continue;
        }
        const MarkdownNode node = step->node;
        switch (node.kind()) {
        case MarkdownNodeKind::paragraph:
            if (const Definition* definition = index.definition(node)) {
                // The first text node is remembered so that its literal is not split when the walk
                // reaches it, where the marker's own "[^a]" could count as a reference. Only the
                // tail after the marker is split, here.
                markerText = node.firstChild();
                forEachPiece(definition->tail, index.definedIDs_, record);
            } else if (displayMath(node)) {
                // A "[^a]" inside a formula is part of the math and must not enter the footnote
                // order.
                walker.skipChildren(node);
            }
            break;
        case MarkdownNodeKind::text:
            // Most text holds no reference at all: skip splitting it.
            if (node != markerText && node.literal().find("[^") != std::string_view::npos) {
                forEachPiece(node.literal(), index.definedIDs_, record);
            }
            break;
        default:
            break;
        }
    }
    return index;
}

// The pointer leads into definitions_, so it is good only while the index lives and gains no
// definitions.
const Definition* FootnoteIndex::definition(MarkdownNode paragraph) const
{
    const auto found = byParagraph_.find(paragraph.raw());
    return found == byParagraph_.end() ? nullptr : &definitions_[found->second];
}

} // namespace tolm::rendering::ReadingConstructs
