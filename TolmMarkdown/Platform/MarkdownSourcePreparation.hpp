#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Small edits of a Markdown text before cmark-gfm 0.29.0.gfm.6 parses it,
// where that parser would otherwise go wrong. Each edit is one backslash
// inserted before a character, so line numbers stay true to the text.
namespace tolm::platform::markdown_source {

// A table row shorter than its head is filled up with empty cells, so a wide
// head over many short rows makes millions of nodes (2,000 columns by 2,000
// one-cell rows: 14 KB of text, 4 million cells, seconds of parsing and 40 MB
// of HTML). Tables that would need more fill cells than this are left as
// text. Ordinary tables need none or a few.
inline constexpr std::size_t kMaxTableFillCells = 500'000;

// Every open block quote and list item is matched again on each later line,
// so a document nested thousands deep makes every following line slow
// ("- " 20,000 times, then 20,000 blank lines: 10 s; 1,000 list levels built
// by indentation, then 500,000 blank lines: 25 s). A container marker that
// stands after this many markers, or this many columns of indentation and
// markers, on its line is kept as text. Hand-written documents nest a handful
// of levels; a fenced code line indented this far that then shows "- ", "1. "
// or ">" gets a visible backslash.
inline constexpr std::size_t kMaxContainerMarkersPerLine = 32;
inline constexpr std::size_t kMaxContainerPrefixColumns = 128;

// Within one paragraph the parser keeps every emphasis delimiter ("*", "_",
// "~" runs) and every unclosed "[" or "![" until the paragraph ends, and each
// link or image it closes walks back over them: over all delimiters when none
// stands between the link's "[" and its end, over all image openers to find
// earlier link openers. A paragraph of links beside emphasis or unclosed
// images therefore takes time that grows with the square of its length
// ("[a](b) **d** " repeated over 200 KB: 2.4 s; "![[]()" repeated: 3.2 s at
// 200 KB, 900 s at 2 MB). Beyond these counts in one run of lines that no
// blank line, list item, heading, fence or table row splits, a further "["
// or delimiter run is escaped and stays text, so each closing walks at most
// this far. Hand-written paragraphs, tight lists and tables hold far fewer.
inline constexpr std::size_t kMaxBracketOpenersPerParagraph = 1000;
inline constexpr std::size_t kMaxEmphasisDelimitersPerParagraph = 1000;

struct LineEscape {
    std::size_t offset = 0;
    int line = 0; // 1-based

    bool operator==(const LineEscape&) const = default;
};

// Whether `text` may hold a line that the parser takes for a link reference
// definition although it is a footnote definition ("[^1]: Note.").
bool mayHoldFootnoteDefinitions(std::string_view text);

// The "[" of every footnote-definition line: escaped, the line stays a
// paragraph of its own text. Lines inside code and HTML blocks, which only a
// parse tells, must be left out by the caller.
std::vector<LineEscape> footnoteDefinitionEscapes(std::string_view text);

// Offsets of a delimiter character of every table head that would need more
// than kMaxTableFillCells fill cells: escaped, the table stays text.
std::vector<std::size_t> oversizedTableEscapes(std::string_view text);

// Offsets of the marker character (">", "-", "+", "*", or the "." or ")" of a
// number) of the first container marker of a line beyond either bound above:
// escaped, the rest of the line is text.
std::vector<std::size_t> excessContainerEscapes(std::string_view text);

// The "[" and every character of the delimiter runs beyond either bound
// above, by paragraph as far as the text alone tells it. Lines inside code
// and HTML blocks, which only a parse tells, must be left out by the caller.
// A run that begins a line's content (a list marker, a thematic break, a
// fence) is never escaped: the escapes change no block structure.
std::vector<LineEscape> excessInlineEscapes(std::string_view text);

// `text` with a backslash inserted before each of the sorted offsets.
std::string withBackslashes(std::string_view text, const std::vector<std::size_t>& offsets);

} // namespace tolm::platform::markdown_source
