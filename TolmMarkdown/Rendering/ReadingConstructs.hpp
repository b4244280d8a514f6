#pragma once

#include "Platform/MarkdownDocument.hpp"

#include <cstddef>
#include <functional>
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

// Calls `piece` for each piece of `text` in order; an empty text has none.
void forEachPiece(std::string_view text, const IdentifierSet& definedIDs,
                  const std::function<void(const Piece&)>& piece);
std::vector<Piece> split(std::string_view text, const IdentifierSet& definedIDs);

struct FootnoteReference {
    std::string_view id;
    std::size_t end = 0; // after the closing "]"

    bool operator==(const FootnoteReference&) const = default;
};

// "[^id]" at `position`.
std::optional<FootnoteReference> footnoteReference(std::string_view text, std::size_t position);

struct DefinitionMarker {
    std::string_view id;
    std::string_view prefix; // "[^id]:" and the blanks after it
    std::string_view tail;

    bool operator==(const DefinitionMarker&) const = default;
};

std::optional<DefinitionMarker> definitionMarker(std::string_view text);

// The math of a paragraph made of a "$$" line, the math lines and a "$$" line.
std::optional<std::string> displayMath(platform::MarkdownNode paragraph);

enum class AlertKind { note, tip, important, warning, caution };

// A block quote whose first line is only "[!NOTE]", "[!TIP]" and the like.
std::optional<AlertKind> alertKind(platform::MarkdownNode blockQuote);

struct Definition {
    std::string id;
    platform::MarkdownNode paragraph;
    std::string prefix;
    std::string tail;

    bool operator==(const Definition&) const = default;
};

class FootnoteIndex {
public:
    // Top-level definition paragraphs (the first of each identifier wins) and
    // the defined identifiers in the order of their first reference.
    static FootnoteIndex build(platform::MarkdownNode document);

    FootnoteIndex() = default;
    FootnoteIndex(const FootnoteIndex&) = delete;
    FootnoteIndex& operator=(const FootnoteIndex&) = delete;
    FootnoteIndex(FootnoteIndex&&) = default;
    FootnoteIndex& operator=(FootnoteIndex&&) = default;

    const std::vector<Definition>& definitions() const { return definitions_; }
    const std::vector<std::string>& order() const { return order_; }
    const Definition* definition(platform::MarkdownNode paragraph) const;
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
