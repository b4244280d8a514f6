/*
 * Turns Markdown text into the spans the editor colours. The text is parsed into a tree, and
 * Collector walks it once, parents before children, with a handler for each kind of node it
 * colours. Handlers take the parser's line and UTF-8 byte column, have PositionConverter turn them
 * into UTF-16 offsets, and mostly compare the characters found there with the expected syntax
 * before adding spans. The table of line starts is built once per call and shared by reference, so
 * it must come from the same text and outlive both classes.
 */
#include "SourceEditor/MarkdownSourceSpans.hpp"

#include "Rendering/MarkdownDocument.hpp"
#include "SourceEditor/UTF16Text.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <unordered_map>

namespace tolm::editor::MarkdownSourceSpans {
namespace {

using Case = Kind::Case;

// Half-open, in UTF-16 units. The fields are signed so that a subtraction of two positions may go
// below zero and be caught by a later check instead of wrapping round.
struct Range {
    std::int64_t location = 0;
    std::int64_t length = 0;

    std::int64_t end() const { return location + length; }
};

// These are the two units that lineStarts treats as line ends, so trimming with this test agrees
// with the line table. A trailing U+2028 is kept.
bool isLineFeedOrReturn(char16_t unit)
{
    return unit == u'\n' || unit == u'\r';
}

// A wider set than isLineFeedOrReturn: it also has vertical tab, form feed, U+0085 and the Unicode
// line and paragraph separators. Only codeBlock uses it, to cut a block into pieces.
bool isLineBreakCharacter(char16_t unit)
{
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

bool isHorizontalSpace(char16_t unit)
{
    // Tab is a control character, not a space separator, so it needs its own test. Looking at
    // single units is enough: a surrogate has its own category and never matches.
    return unit == u'\t' || u_charType(unit) == U_SPACE_SEPARATOR;
}

std::u16string_view trimmedHorizontally(std::u16string_view text)
{
    while (!text.empty() && isHorizontalSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isHorizontalSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// True for an empty text, so a caller that needs at least one character must test for that itself.
bool consistsOf(std::u16string_view text, std::u16string_view allowed)
{
    return std::all_of(text.begin(), text.end(), [&](char16_t unit) { return allowed.find(unit) != allowed.npos; });
}

// A table's delimiter row: "|", "-", ":", spaces and tabs only.
bool isDelimiterRow(std::u16string_view line)
{
    const std::u16string_view trimmed = trimmedHorizontally(line);
    return !trimmed.empty() && consistsOf(trimmed, u"|-: \t");
}

// UTF-8 byte columns to UTF-16 offsets. Long lines keep a checkpoint every
// 64 code points, so a document of one huge line converts each position in
// bounded time instead of rescanning the line.
class PositionConverter {
public:
    PositionConverter(std::u16string_view text, const std::vector<std::int64_t>& starts) : text_(text), starts_(starts)
    {
    }

    std::optional<std::int64_t> offset(int line, int column)
    {
        if (line < 1) {
            return std::nullopt;
        }
        const auto lineCount = static_cast<std::int64_t>(starts_.size());
        if (line > lineCount) {
            return static_cast<std::int64_t>(text_.size());
        }
        const std::int64_t lineStart = starts_[static_cast<std::size_t>(line - 1)];
        const std::int64_t lineEnd =
            line < lineCount ? starts_[static_cast<std::size_t>(line)] : static_cast<std::int64_t>(text_.size());
        // Column 1 has no bytes before it. Lower columns are clamped to the line's start, and one
        // past the end stops at lineEnd, which lies after the line's own break.
        const std::int64_t byteOffset = column >= 2 ? column - 1 : 0;
        Checkpoint from{0, lineStart};
        if (lineEnd - lineStart > kLongLine) {
            const std::vector<Checkpoint>& checkpoints = checkpointsOf(line, lineStart, lineEnd);
            // Finds the first checkpoint beyond the wanted byte; the one before it is the nearest
            // to start from. In an ASCII line of 1000 units, column 201 means byte 200, so the
            // walk starts at checkpoint 192 and takes 8 steps.
            const auto after = std::upper_bound(checkpoints.begin(), checkpoints.end(), byteOffset,
                                                [](std::int64_t bytes, const Checkpoint& c) { return bytes < c.bytes; });
            if (after != checkpoints.begin()) {
                from = *(after - 1);
            }
        }
        return walk(from, byteOffset, lineEnd);
    }

private:
    struct Checkpoint {
        std::int64_t bytes = 0;
        std::int64_t unit = 0;
    };
    static constexpr std::int64_t kLongLine = 256;
    static constexpr int kCheckpointSpacing = 64;

    // UTF-8 length and UTF-16 length of the code point at `unit`.
    std::pair<int, int> codePointAt(std::int64_t unit, std::int64_t lineEnd) const
    {
        const char16_t c = text_[static_cast<std::size_t>(unit)];
        if (c < 0x80) {
            return {1, 1};
        }
        if (c < 0x800) {
            return {2, 1};
        }
        // The low half must lie before lineEnd, which also keeps the read inside the text. A
        // surrogate without its partner falls through and counts as three bytes and one unit.
        if (isHighSurrogate(c) && unit + 1 < lineEnd && isLowSurrogate(text_[static_cast<std::size_t>(unit + 1)])) {
            return {4, 2};
        }
        return {3, 1};
    }

    // Keeps `bytes` equal to the UTF-8 length of the line up to `unit`. In "aéb", column 4 is byte
    // offset 3: "a" brings the count to 1, "é" to 3, and the result is unit 2, the "b".
    std::int64_t walk(Checkpoint from, std::int64_t byteOffset, std::int64_t lineEnd) const
    {
        std::int64_t bytes = from.bytes;
        std::int64_t unit = from.unit;
        while (bytes < byteOffset && unit < lineEnd) {
            const auto [byteLength, unitLength] = codePointAt(unit, lineEnd);
            if (bytes + byteLength > byteOffset) {
                // A column inside a character: the cut-off bytes decode as
                // one replacement character.
                return unit + 1;
            }
            bytes += byteLength;
            unit += unitLength;
        }
        return unit;
    }

    const std::vector<Checkpoint>& checkpointsOf(int line, std::int64_t lineStart, std::int64_t lineEnd)
    {
        // A line's checkpoints are built on the first request and reused afterwards. The returned
        // reference stays valid when other lines are added, because a rehash of unordered_map does
        // not move its elements.
        auto [entry, inserted] = checkpoints_.try_emplace(line);
        if (inserted) {
            std::int64_t bytes = 0;
            int count = 0;
            for (std::int64_t unit = lineStart; unit < lineEnd;) {
                // Counts code points, not units, so a checkpoint never falls between the halves of
                // a surrogate pair. The first one is byte 0 at the line's start.
                if (count++ % kCheckpointSpacing == 0) {
                    entry->second.push_back({bytes, unit});
                }
                const auto [byteLength, unitLength] = codePointAt(unit, lineEnd);
                bytes += byteLength;
                unit += unitLength;
            }
        }
        return entry->second;
    }

    std::u16string_view text_;
    const std::vector<std::int64_t>& starts_;
    std::unordered_map<int, std::vector<Checkpoint>> checkpoints_;
};

// Made for a single run, which moves the collected spans out. It keeps references to the document
// and the line starts and a view of the text, so the caller must hold all three until run returns.
class Collector {
public:
    Collector(const rendering::MarkdownDocument& document, std::u16string_view text, const std::vector<std::int64_t>& starts)
        : document_(document), text_(text), starts_(starts), positions_(text, starts)
    {
    }

    std::vector<Span> run(std::vector<std::pair<std::int64_t, std::int64_t>>* blocks)
    {
        rendering::MarkdownWalker walker(document_.root());
        while (const auto step = walker.next()) {
            // Only entering steps count, which puts a node's own spans before those of its
            // descendants.
            if (!step->entering) {
                continue;
            }
            const rendering::MarkdownNode node = step->node;
            // Only direct children of the root are blocks; a paragraph inside a list is covered by
            // the list's entry.
            if (blocks != nullptr && node.parent() == document_.root()) {
                addBlock(node, *blocks);
            }
            switch (node.kind()) {
            case rendering::MarkdownNodeKind::heading:
                heading(node);
                break;
            case rendering::MarkdownNodeKind::codeBlock:
                codeBlock(node);
                // The handler deals with the whole block, so the walk does not go below it.
                walker.skipChildren(node);
                break;
            case rendering::MarkdownNodeKind::inlineCode:
                inlineCode(node);
                walker.skipChildren(node);
                break;
            case rendering::MarkdownNodeKind::strong:
                delimited(node, Case::strong);
                break;
            case rendering::MarkdownNodeKind::emphasis:
                delimited(node, Case::emphasis);
                break;
            case rendering::MarkdownNodeKind::strikethrough:
                delimited(node, Case::strikethrough);
                break;
            case rendering::MarkdownNodeKind::link:
                link(node);
                break;
            case rendering::MarkdownNodeKind::thematicBreak:
                if (const auto range = trimmedRange(node)) {
                    append(Kind::of(Case::mark), *range);
                }
                walker.skipChildren(node);
                break;
            case rendering::MarkdownNodeKind::listItem:
                // The allowed set has digits for ordered lists and brackets and "x" for a task
                // box, in case the child starts after them. The needed set demands a real bullet,
                // or the "." or ")" after a number.
                containerMarker(node, u" \t\r\n-+*.)[]xX0123456789", u"-+*.)");
                break;
            case rendering::MarkdownNodeKind::blockQuote:
                containerMarker(node, u" \t\r\n>", u">");
                break;
            case rendering::MarkdownNodeKind::table:
                table(node);
                break;
            default:
                break;
            }
        }
        return std::move(spans_);
    }

private:
    void addBlock(rendering::MarkdownNode node, std::vector<std::pair<std::int64_t, std::int64_t>>& blocks) const
    {
        const auto source = document_.sourceRange(node);
        const auto lines = static_cast<int>(starts_.size());
        if (!source || source->startLine < 1 || source->endLine < source->startLine || source->startLine > lines) {
            return;
        }
        const std::int64_t start = starts_[static_cast<std::size_t>(source->startLine - 1)];
        // The end line may lie past the table, so it is clamped; a start line past it has already
        // been refused.
        const int endLine = std::min(source->endLine, lines);
        const std::int64_t next = endLine < lines ? starts_[static_cast<std::size_t>(endLine)]
                                                  : static_cast<std::int64_t>(text_.size());
        blocks.emplace_back(start, trimmingLineBreaks({start, next - start}).end());
    }

    // The range must pass `fits` first: substr throws for a location past the end, and a negative
    // one would become a huge unsigned number.
    std::u16string_view textOf(Range range) const
    {
        return text_.substr(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length));
    }

    bool fits(Range range) const
    {
        return range.location >= 0 && range.length >= 0 &&
               range.end() <= static_cast<std::int64_t>(text_.size());
    }

    Range trimmingLineBreaks(Range range) const
    {
        // A range outside the text comes back unchanged, since indexing with it would read out of
        // bounds. Callers must still check `fits`.
        if (range.length <= 0 || !fits(range)) {
            return range;
        }
        // Removes a whole run of trailing breaks, not just one.
        while (range.length > 0 && isLineFeedOrReturn(text_[static_cast<std::size_t>(range.end() - 1)])) {
            --range.length;
        }
        return range;
    }

    // cmark reports the end as the column of the last byte; the range ends
    // just after it.
    std::optional<Range> convertedRange(rendering::MarkdownNode node)
    {
        const auto source = document_.sourceRange(node);
        if (!source || source->startLine < 1 || source->endLine < 1) {
            return std::nullopt;
        }
        const auto start = positions_.offset(source->startLine, source->startColumn);
        // Asking for the column after the last byte also steps over a multi-byte last character.
        // "**é**" is 6 bytes with end column 6, so column 7 is converted and gives unit 5, the
        // range's end.
        const auto end = positions_.offset(source->endLine, source->endColumn + 1);
        if (!start || !end || *end < *start) {
            return std::nullopt;
        }
        return Range{*start, *end - *start};
    }

    // The result lies within the text and does not end in a break, but it can be empty, so
    // handlers that read its first character test the length.
    std::optional<Range> trimmedRange(rendering::MarkdownNode node)
    {
        const auto range = convertedRange(node);
        if (!range || !fits(*range)) {
            return std::nullopt;
        }
        return trimmingLineBreaks(*range);
    }

    // Needs no usable end position, unlike convertedRange, because containerMarker compares only
    // where two nodes begin.
    std::optional<std::int64_t> convertedStart(rendering::MarkdownNode node)
    {
        const auto source = document_.sourceRange(node);
        if (!source || source->startLine < 1) {
            return std::nullopt;
        }
        return positions_.offset(source->startLine, source->startColumn);
    }

    // The smallest range that covers the children with a usable position; none if no child has
    // one. It is neither trimmed nor checked against the text, so callers compare it with the
    // node's own range.
    std::optional<Range> contentRange(rendering::MarkdownNode node)
    {
        std::optional<Range> content;
        for (rendering::MarkdownNode child = node.firstChild(); child; child = child.nextSibling()) {
            const auto range = convertedRange(child);
            if (!range) {
                continue;
            }
            if (!content) {
                content = range;
                continue;
            }
            const std::int64_t start = std::min(content->location, range->location);
            const std::int64_t end = std::max(content->end(), range->end());
            content = Range{start, end - start};
        }
        return content;
    }

    void append(Kind kind, Range range)
    {
        // Trimming comes before the length test, so a range made up only of line breaks is
        // dropped, not stored empty.
        range = trimmingLineBreaks(range);
        if (range.length > 0 && fits(range)) {
            spans_.push_back({range.location, range.length, kind});
        }
    }

    void heading(rendering::MarkdownNode node)
    {
        const auto range = trimmedRange(node);
        if (!range || range->length == 0) {
            return;
        }
        const std::u16string_view text = textOf(*range);
        const Kind kind = Kind::heading(node.headingLevel());
        if (text.front() == u'#') {
            std::int64_t marker = 0;
            // At most six "#" and the white space after them form the mark. For "## Title" the
            // marker is 3 long, giving a mark at 0 to 3 and the heading from 3 to 8.
            while (marker < 6 && marker < range->length && text[static_cast<std::size_t>(marker)] == u'#') {
                ++marker;
            }
            while (marker < range->length && u_isUWhiteSpace(text[static_cast<std::size_t>(marker)])) {
                ++marker;
            }
            if (marker < range->length) {
                append(Kind::of(Case::mark), {range->location, marker});
                append(kind, {range->location + marker, range->length - marker});
            } else {
                // Nothing follows the marker, as in "##" alone, so the whole range takes the
                // heading's colour.
                append(kind, *range);
            }
            return;
        }
        // Otherwise an underlined heading: its last line is the underline.
        const std::size_t lastBreak = text.find_last_of(u"\r\n");
        const std::u16string_view underline =
            trimmedHorizontally(lastBreak == text.npos ? std::u16string_view() : text.substr(lastBreak + 1));
        // Without a line break the underline is empty, and a line that mixes "=" and "-" fails
        // both tests; neither case adds a span. Otherwise title and underline share one heading
        // span.
        if (!underline.empty() && (consistsOf(underline, u"=") || consistsOf(underline, u"-"))) {
            append(kind, *range);
        }
    }

    void codeBlock(rendering::MarkdownNode node)
    {
        const auto range = trimmedRange(node);
        if (!range) {
            return;
        }
        const std::u16string_view text = textOf(*range);
        std::int64_t pieceStart = 0;
        // Runs one step past the last character to close the final piece, which has no break after
        // it. "```\nx\n```" gives a mark at 0 to 3, code at 4 to 5 and a mark at 6 to 9.
        for (std::int64_t i = 0; i <= range->length; ++i) {
            if (i < range->length && !isLineBreakCharacter(text[static_cast<std::size_t>(i)])) {
                continue;
            }
            const Range piece{range->location + pieceStart, i - pieceStart};
            // The CR and LF of a pair each end a piece, leaving an empty one between them, as does
            // a blank line.
            if (piece.length > 0) {
                const std::u16string_view trimmed = trimmedHorizontally(textOf(piece));
                const bool fence = trimmed.starts_with(u"```") || trimmed.starts_with(u"~~~");
                append(Kind::of(fence ? Case::mark : Case::code), piece);
            }
            pieceStart = i + 1;
        }
    }

    void inlineCode(rendering::MarkdownNode node)
    {
        const auto range = trimmedRange(node);
        if (!range) {
            return;
        }
        const std::u16string_view text = textOf(*range);
        // A range that does not begin and end with backticks is not where
        // the code span is.
        if (text.size() < 2 || text.front() != u'`' || text.back() != u'`') {
            return;
        }
        // For a text of backticks only, the search finds nothing and returns npos; `min` turns
        // that into the full length.
        const auto opening = static_cast<std::int64_t>(std::min(text.find_first_not_of(u'`'), text.size()));
        const auto lastOther = text.find_last_not_of(u'`');
        const auto closing = static_cast<std::int64_t>(lastOther == text.npos ? text.size() : text.size() - lastOther - 1);
        // True only when the text is all backticks, since both runs then cover it entirely.
        // Splitting would give a negative content length, so it stays one span.
        if (range->length < opening + closing) {
            append(Kind::of(Case::inlineCode), *range);
            return;
        }
        append(Kind::of(Case::mark), {range->location, opening});
        // Only the outer runs are cut off. In "``a`b``" both are 2 long, and the content at 2 to 5
        // keeps its inner backtick.
        append(Kind::of(Case::inlineCode), {range->location + opening, range->length - opening - closing});
        append(Kind::of(Case::mark), {range->end() - closing, closing});
    }

    void delimited(rendering::MarkdownNode node, Case kind)
    {
        const auto range = trimmedRange(node);
        if (!range || range->length < 2) {
            return;
        }
        const std::u16string_view delimiters = kind == Case::strikethrough ? u"~" : u"*_";
        const std::u16string_view text = textOf(*range);
        const char16_t delimiter = text.front();
        // Both ends must be the same character, and one that fits the kind; otherwise the reported
        // range is not trusted and nothing is added.
        if (delimiters.find(delimiter) == delimiters.npos || text.back() != delimiter) {
            return;
        }
        const auto content = contentRange(node);
        // With no usable content range the delimiters cannot be told apart from the text, so the
        // whole construct gets one span.
        if (!content || content->location < range->location || content->end() > range->end()) {
            append(Kind::of(kind), *range);
            return;
        }
        const Range before{range->location, content->location - range->location};
        const Range after{content->end(), range->end() - content->end()};
        const std::u16string_view run(&delimiter, 1);
        // Both gaps must consist solely of the delimiter. "**bold**" has content at 2 to 6 and so
        // marks at 0 to 2 and 6 to 8. The emptiness tests are needed because consistsOf accepts an
        // empty text.
        if (before.length == 0 || after.length == 0 || !consistsOf(textOf(before), run) ||
            !consistsOf(textOf(after), run)) {
            return;
        }
        append(Kind::of(Case::mark), before);
        append(Kind::of(kind), *content);
        append(Kind::of(Case::mark), after);
    }

    void link(rendering::MarkdownNode node)
    {
        const auto range = trimmedRange(node);
        if (!range || range->length < 2) {
            return;
        }
        const std::u16string_view text = textOf(*range);
        const bool autolink = text.front() == u'<';
        if ((text.front() != u'[' && !autolink) || std::u16string_view(u")]>").find(text.back()) == std::u16string_view::npos) {
            return;
        }
        const auto content = contentRange(node);
        // A link without positioned children, such as "[](url)", is coloured as a whole.
        if (!content) {
            append(Kind::of(Case::link), *range);
            return;
        }
        const Range before{range->location, content->location - range->location};
        const Range after{content->end(), range->end() - content->end()};
        // Exactly one unit, "[" or "<", may precede the content. The length test also refuses
        // content that reaches the range's end or beyond, so textOf below gets a valid, non-empty
        // range.
        if (before.length != 1 || after.length < 1 || !fits(after)) {
            return;
        }
        const std::u16string_view closing = textOf(after);
        // An autolink must close with just ">". Otherwise only the first character is checked, as
        // the target belongs to the mark: in "[a](b)" the content is at 1 to 2 and the closing
        // mark at 2 to 6.
        if (autolink ? closing != u">" : closing.front() != u']') {
            return;
        }
        append(Kind::of(Case::link), *content);
        append(Kind::of(Case::mark), before);
        append(Kind::of(Case::mark), after);
    }

    void containerMarker(rendering::MarkdownNode node, std::u16string_view allowed, std::u16string_view needed)
    {
        const rendering::MarkdownNode child = node.firstChild();
        if (!child) {
            return;
        }
        const auto start = convertedStart(node);
        const auto childStart = convertedStart(child);
        if (!start || !childStart || *start >= *childStart) {
            return;
        }
        // The marker is whatever lies between the container's start and its first child's start:
        // "> " in "> quote". The child may begin on a later line, which is why the allowed sets
        // include line breaks.
        const Range marker{*start, *childStart - *start};
        if (!fits(marker)) {
            return;
        }
        const std::u16string_view text = textOf(marker);
        if (consistsOf(text, allowed) && text.find_first_of(needed) != text.npos) {
            append(Kind::of(Case::mark), marker);
        }
    }

    std::size_t lineIndexOf(std::int64_t offset) const
    {
        // The last line starting at or before the offset. With starts 0, 2 and 3, offset 2 gives
        // index 1. The offset must not be negative, or the subtraction would wrap.
        return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1);
    }

    // The line's text without its line break.
    Range lineAt(std::size_t index) const
    {
        const std::int64_t start = starts_[index];
        const std::int64_t end =
            index + 1 < starts_.size() ? starts_[index + 1] : static_cast<std::int64_t>(text_.size());
        return trimmingLineBreaks({start, end - start});
    }

    void table(rendering::MarkdownNode node)
    {
        const auto range = convertedRange(node);
        const auto textLength = static_cast<std::int64_t>(text_.size());
        if (text_.empty() || !range || range->location >= textLength) {
            return;
        }
        const std::int64_t end = std::min(range->end(), textLength);
        // The parser can report a table right after a paragraph that looks
        // like a table row as starting with that paragraph: the table's head
        // is the line above its first delimiter row.
        std::size_t first = lineIndexOf(range->location);
        std::size_t delimiter = first + 1;
        const auto isHeadDelimiter = [&](std::size_t line) {
            const std::u16string_view text = textOf(lineAt(line));
            // A row of empty cells, "| | |", also passes isDelimiterRow; requiring a dash keeps it
            // from being taken for the row under the head.
            return isDelimiterRow(text) && text.find(u'-') != std::u16string_view::npos;
        };
        while (delimiter < starts_.size() && starts_[delimiter] < end && !isHeadDelimiter(delimiter)) {
            ++delimiter;
        }
        // No delimiter row starts inside the reported range, so there is no head to locate and the
        // table adds nothing.
        if (delimiter >= starts_.size() || starts_[delimiter] >= end) {
            return;
        }
        first = delimiter - 1;
        for (std::size_t line = first; line < starts_.size() && starts_[line] < end; ++line) {
            Range row = lineAt(line);
            // The table may end before its last line does, so the row is cut at that point.
            row.length = std::min(row.end(), end) - row.location;
            row = trimmingLineBreaks(row);
            const std::u16string_view rowText = textOf(row);
            if (isDelimiterRow(rowText)) {
                append(Kind::of(Case::mark), row);
                continue;
            }
            for (std::size_t i = 0; i < rowText.size(); ++i) {
                if (rowText[i] == u'|') {
                    // Added without `append`: a pipe found inside the row is one unit long, within
                    // the text and not a line break.
                    spans_.push_back({row.location + static_cast<std::int64_t>(i), 1, Kind::of(Case::mark)});
                }
            }
        }
    }

    const rendering::MarkdownDocument& document_;
    std::u16string_view text_;
    const std::vector<std::int64_t>& starts_;
    PositionConverter positions_;
    std::vector<Span> spans_;
};

} // namespace

std::vector<std::int64_t> lineStarts(std::u16string_view text)
{
    std::vector<std::int64_t> starts{0};
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t i = 0; i < length; ++i) {
        const char16_t unit = text[static_cast<std::size_t>(i)];
        if (unit == u'\r' && i + 1 < length && text[static_cast<std::size_t>(i + 1)] == u'\n') {
            // Steps onto the LF so that the pair yields one start, after both units. "a\r\nb\n"
            // gives 0, 3 and 5.
            ++i;
        } else if (unit != u'\r' && unit != u'\n') {
            continue;
        }
        starts.push_back(i + 1);
    }
    return starts;
}

std::optional<std::int64_t> utf16Offset(int line, int column, std::u16string_view text,
                                        const std::vector<std::int64_t>& starts)
{
    // The converter lives for this call only, so its checkpoints are not kept; Collector holds on
    // to one for its many lookups.
    return PositionConverter(text, starts).offset(line, column);
}

std::vector<Span> spans(std::string_view text)
{
    return spans(text, toUTF16(text));
}

// `utf16` must be the same text as `text`: positions come from parsing the one and are applied to
// the other.
std::vector<Span> spans(std::string_view text, const std::u16string& utf16,
                        std::vector<std::pair<std::int64_t, std::int64_t>>* blocks)
{
    const std::vector<std::int64_t> starts = lineStarts(utf16);
    const rendering::MarkdownDocument document = rendering::MarkdownDocument::parse(text);
    return Collector(document, utf16, starts).run(blocks);
}

std::optional<std::vector<Span>> spansIfParserIdle(std::string_view text, const std::u16string& utf16)
{
    // Asked before the line starts are computed, so a busy parser costs no scan of the text. No
    // value means "not parsed", while an empty vector means there was nothing to colour.
    const std::optional<rendering::MarkdownDocument> document = rendering::MarkdownDocument::parseIfIdle(text);
    if (!document) {
        return std::nullopt;
    }
    const std::vector<std::int64_t> starts = lineStarts(utf16);
    return Collector(*document, utf16, starts).run(nullptr);
}

} // namespace tolm::editor::MarkdownSourceSpans
