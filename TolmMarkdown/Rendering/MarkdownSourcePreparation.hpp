#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Small edits of a Markdown text before cmark-gfm 0.29.0.gfm.6 parses it,
// where that parser would otherwise go wrong. Each edit is one backslash
// inserted before a character or one character replaced by a placeholder
// byte, so line numbers stay true to the text.
namespace tolm::rendering::markdown_source {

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
// blank line, list item, heading, fence or table row splits, a further "[",
// "]" or delimiter run stays text, so each closing walks at most this far. Hand-written paragraphs, tight lists and tables hold far fewer.
inline constexpr std::size_t kMaxBracketOpenersPerParagraph = 1000;
inline constexpr std::size_t kMaxEmphasisDelimitersPerParagraph = 1000;

// The parser makes a node of every "<", "!", "&" and "\\" that begins
// nothing, kept until the paragraph ends, where adjacent text is merged: 2 MB
// of "&" took 3.7 s and 360 MB, "<!--" repeated 2.4 s and 350 MB. Beyond this
// many of one of them in a paragraph, each further one that renders as
// itself (inline HTML is shown as its text; an autolink is lost) stays text.
inline constexpr std::size_t kMaxLoneCharactersPerParagraph = 1000;

// A table row's cells are appended one by one, each walking the row's list of
// cells so far, so a row costs the square of its cells: a 60,000-column table
// of 15 rows took 124 s, a head of 40,000 columns alone 3.5 s. Pipes after
// this many in one line are kept as text, so a row has at most this many
// cells and one more that holds the rest of the line (cells past the head's
// are dropped anyway). A 2 MB table of rows this wide renders in about
// 0.5 s, a 2 MB table of 500 columns in 0.3 s (cmark-gfm alone: the same).
inline constexpr std::size_t kMaxTablePipesPerLine = 1000;

// Characters that a bound keeps as text are replaced by a byte that never
// occurs in UTF-8 rather than escaped with a backslash: the parser makes one
// node of every escape until the paragraph ends (2 MB of "[" peaked at
// 425 MB) but one node of a run of plain bytes, and the lines and columns of
// the text stay as they are. MarkdownDocument puts the characters back into
// the tree. Text that is not UTF-8 is not the renderer's to take: such bytes
// in it read as the characters they stand for.
char placeholderFor(char c);
// The character a placeholder stands for, or 0 for any other byte.
char characterForPlaceholder(char c);

struct LineEscape {
    std::size_t offset = 0;
    int line = 0; // 1-based

    bool operator==(const LineEscape&) const = default;
};

// What one pass over a text finds, offsets in order.
struct Preparation {
    // Backslashes that change the block structure: container markers beyond
    // their bounds and a delimiter of each oversized table.
    std::vector<std::size_t> backslashes;
    // The "[" of every footnote-definition line ("[^1]: Note."): escaped, the
    // line stays a paragraph of its own text, where the parser would read a
    // link reference definition. Lines inside code and HTML blocks, which
    // only a parse tells, must be left out by the caller.
    std::vector<LineEscape> footnoteDefinitions;
    // Characters beyond the paragraph and row bounds, to be replaced by
    // their placeholders: every "[" and "]", every character of the
    // delimiter runs and the lone characters beyond the paragraph bounds,
    // and the pipes beyond the line bound. A run that begins a line's content (a list marker, a
    // thematic break, a fence) is never replaced: the placeholders change no
    // block structure.
    std::vector<std::size_t> placeholders;
};

Preparation prepare(std::string_view text);

// `text` with a backslash inserted before each of the sorted `backslashes`
// and each of the sorted `placeholders` replaced.
std::string preparedText(std::string_view text, const std::vector<std::size_t>& backslashes,
                         const std::vector<std::size_t>& placeholders);

// Puts the characters back in place of their placeholders; true when there were any.
bool restorePlaceholders(std::string& text);

} // namespace tolm::rendering::markdown_source
