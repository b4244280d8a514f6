#pragma once

#include "Rendering/MarkdownDocument.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Math, footnotes and alerts, recognised on top of the parsed tree: the
// parser knows none of them.
namespace tolm::rendering::ReadingConstructs {

struct Piece {
    enum class Kind { text, inlineMath, displayMath, footnote };

    Kind kind = Kind::text;
    // A view into the text that was split.
    std::string_view text;

    bool operator==(const Piece&) const = default;
};

using IdentifierSet = std::unordered_set<std::string_view>;

struct FootnoteReference {
    std::string_view id;
    std::size_t end = 0; // after the closing "]"

    bool operator==(const FootnoteReference&) const = default;
};

// "[^id]" at `position`.
std::optional<FootnoteReference> footnoteReference(std::string_view text, std::size_t position);

// Whether `math` (non-empty) begins or ends with white space, which inline math may not.
bool hasOuterWhitespace(std::string_view math);

// Calls `piece` for each piece of `text` in order; an empty text has none.
// A template, as the renderer calls it for every text of a document.
template <typename IDs, typename OnPiece>
void forEachPiece(std::string_view text, const IDs& definedIDs, OnPiece&& piece)
{
    std::size_t bufferStart = 0;
    const auto flushUpTo = [&](std::size_t end) {
        if (end > bufferStart) {
            piece(Piece{Piece::Kind::text, text.substr(bufferStart, end - bufferStart)});
        }
    };
    const bool footnotesDefined = !definedIDs.empty();
    std::size_t i = 0;
    while (i < text.size()) {
        // A plain loop: find_first_of tests each byte against the set.
        while (i < text.size() && text[i] != '$' && (text[i] != '[' || !footnotesDefined)) {
            ++i;
        }
        if (i == text.size()) {
            break;
        }
        if (text[i] == '[') {
            const auto reference = footnoteReference(text, i);
            if (reference && definedIDs.contains(reference->id)) {
                flushUpTo(i);
                piece(Piece{Piece::Kind::footnote, reference->id});
                i = bufferStart = reference->end;
            } else {
                ++i;
            }
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '$') {
            const std::size_t close = text.find("$$", i + 2);
            if (close != std::string_view::npos && close > i + 2) {
                flushUpTo(i);
                piece(Piece{Piece::Kind::displayMath, text.substr(i + 2, close - i - 2)});
                i = bufferStart = close + 2;
            } else {
                i += 2;
            }
            continue;
        }
        const std::size_t close = text.find('$', i + 1);
        if (close != std::string_view::npos && close > i + 1) {
            const std::string_view math = text.substr(i + 1, close - i - 1);
            if (!hasOuterWhitespace(math)) {
                flushUpTo(i);
                piece(Piece{Piece::Kind::inlineMath, math});
                i = bufferStart = close + 1;
                continue;
            }
        }
        ++i;
    }
    flushUpTo(text.size());
}

std::vector<Piece> split(std::string_view text, const IdentifierSet& definedIDs);

struct DefinitionMarker {
    std::string_view id;
    std::string_view prefix; // "[^id]:" and the blanks after it
    std::string_view tail;

    bool operator==(const DefinitionMarker&) const = default;
};

std::optional<DefinitionMarker> definitionMarker(std::string_view text);

// The math of a paragraph made of a "$$" line, the math lines and a "$$" line.
std::optional<std::string> displayMath(MarkdownNode paragraph);

enum class AlertKind { note, tip, important, warning, caution };

// A block quote whose first line is only "[!NOTE]", "[!TIP]" and the like.
std::optional<AlertKind> alertKind(MarkdownNode blockQuote);

// Views into the document's tree, which must outlive them.
struct Definition {
    std::string_view id;
    MarkdownNode paragraph;
    std::string_view prefix;
    std::string_view tail;

    bool operator==(const Definition&) const = default;
};

class FootnoteIndex {
public:
    // Top-level definition paragraphs (the first of each identifier wins) and
    // the defined identifiers in the order of their first reference.
    static FootnoteIndex build(MarkdownNode document);
    // Only the definitions, with no order: for a walk over the document that
    // finds the references itself, as rendering does.
    static FootnoteIndex definitionsOf(MarkdownNode document);

    FootnoteIndex() = default;
    FootnoteIndex(const FootnoteIndex&) = delete;
    FootnoteIndex& operator=(const FootnoteIndex&) = delete;
    FootnoteIndex(FootnoteIndex&&) = default;
    FootnoteIndex& operator=(FootnoteIndex&&) = default;

    const std::vector<Definition>& definitions() const { return definitions_; }
    const std::vector<std::string>& order() const { return order_; }
    const Definition* definition(MarkdownNode paragraph) const;
    const IdentifierSet& definedIDs() const { return definedIDs_; }

private:
    // Views into the identifiers of `definitions_`, which never grows once
    // they are taken.
    std::vector<Definition> definitions_;
    std::vector<std::string> order_;
    IdentifierSet definedIDs_;
    std::unordered_map<cmark_node*, std::size_t> byParagraph_;
};

} // namespace tolm::rendering::ReadingConstructs
