#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The syntax spans the source editor colours, from the same document tree
// the renderer reads. Offsets are UTF-16 code units of the editor text.
namespace tolm::editor::MarkdownSourceSpans {

struct Kind {
    enum class Case { heading, mark, strong, emphasis, strikethrough, inlineCode, code, link };

    Case kind = Case::mark;
    // 1 to 6 for a heading, 0 otherwise.
    int headingLevel = 0;

    static Kind heading(int level) { return {Case::heading, level}; }
    static constexpr Kind of(Case kind) { return {kind, 0}; }

    bool operator==(const Kind&) const = default;
};

struct Span {
    std::int64_t location = 0;
    std::int64_t length = 0;
    Kind kind;

    std::int64_t end() const { return location + length; }
    bool operator==(const Span&) const = default;
};

// Every span lies within the text, is at least one unit long and does not
// end with a CR or LF. Pre-order: a construct's own spans come before those
// of the constructs inside it. A construct whose reported position does not
// hold its own delimiters in the text contributes nothing itself.
std::vector<Span> spans(std::string_view text);
// Also gives the whole lines of each top-level block, without the last
// line's break, when `blocks` is given.
std::vector<Span> spans(std::string_view text, const std::u16string& utf16,
                        std::vector<std::pair<std::int64_t, std::int64_t>>* blocks = nullptr);
// As `spans`, or nothing at once while another parse runs (parses take
// turns): the main thread must not wait for a long parse on a worker.
std::optional<std::vector<Span>> spansIfParserIdle(std::string_view text, const std::u16string& utf16);

// Offsets where lines start; CR, LF and a CR LF pair each end a line. The
// first is 0; a text that ends with a line break has a last start equal to
// its length.
std::vector<std::int64_t> lineStarts(std::u16string_view text);

// The UTF-16 offset of a 1-based line and 1-based UTF-8 byte column; nothing
// for a line below 1, the text's length for a line past the last.
std::optional<std::int64_t> utf16Offset(int line, int column, std::u16string_view text,
                                        const std::vector<std::int64_t>& starts);

} // namespace tolm::editor::MarkdownSourceSpans
