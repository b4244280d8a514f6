#include "Platform/MarkdownSourcePreparation.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace tolm::platform::markdown_source {
namespace {

struct Line {
    std::size_t start = 0;
    std::size_t end = 0;  // before the line break
    std::size_t next = 0; // after the line break
};

// Lines as the parser counts them: LF, CR LF and a lone CR end a line.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool next(Line& line)
    {
        if (position_ >= text_.size()) {
            return false;
        }
        line.start = position_;
        // A plain loop: find_first_of tests each byte against the set.
        std::size_t end = position_;
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') {
            ++end;
        }
        line.end = end;
        line.next = end;
        if (end < text_.size()) {
            line.next = end + ((text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1);
        }
        position_ = line.next;
        return true;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' || c == '-';
}

// The container marker at `position` (after any blanks): where the marker
// character that a backslash would escape stands, and where the marker ends.
struct Marker {
    std::size_t escape = 0;
    std::size_t end = 0;
};

std::optional<Marker> containerMarker(std::string_view text, std::size_t position, std::size_t end)
{
    const char c = text[position];
    if (c == '>') {
        return Marker{position, position + 1};
    }
    if ((c == '-' || c == '+' || c == '*') && position + 1 < end && isBlank(text[position + 1])) {
        return Marker{position, position + 2};
    }
    std::size_t digits = position;
    while (digits < end && digits - position < 9 && isDigit(text[digits])) {
        ++digits;
    }
    if (digits > position && digits + 1 < end && (text[digits] == '.' || text[digits] == ')') &&
        isBlank(text[digits + 1])) {
        return Marker{digits, digits + 2};
    }
    return std::nullopt;
}

// Skips indentation, block-quote markers and list markers at the start of a
// line: what follows is the first block's own text.
std::size_t contentStart(std::string_view text, std::size_t position, std::size_t end)
{
    while (position < end) {
        if (isBlank(text[position])) {
            ++position;
        } else if (const auto marker = containerMarker(text, position, end)) {
            position = marker->end;
        } else {
            break;
        }
    }
    return position;
}

bool startsFootnoteDefinition(std::string_view text, std::size_t position, std::size_t end)
{
    if (end - position < 5 || text[position] != '[' || text[position + 1] != '^') {
        return false;
    }
    std::size_t i = position + 2;
    while (i < end && isIdentifierCharacter(text[i])) {
        ++i;
    }
    return i > position + 2 && i + 1 < end && text[i] == ']' && text[i + 1] == ':';
}

// "- - - -" and the like: a thematic break, however long, opens no container.
bool isThematicBreak(std::string_view line)
{
    char mark = 0;
    std::size_t count = 0;
    for (const char c : line) {
        if (isBlank(c)) {
            continue;
        }
        if ((c != '-' && c != '*' && c != '_') || (mark != 0 && c != mark)) {
            return false;
        }
        mark = c;
        ++count;
    }
    return count >= 3;
}

// Cells of a table row as the parser splits it (pipes not escaped by a
// backslash; a leading and a trailing pipe open and close the row).
std::size_t cellCount(std::string_view row)
{
    while (!row.empty() && isBlank(row.back())) {
        row.remove_suffix(1);
    }
    if (row.empty()) {
        return 0;
    }
    std::size_t pipes = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\\') {
            ++i;
        } else if (row[i] == '|') {
            ++pipes;
        }
    }
    std::size_t cells = pipes + 1;
    if (row.front() == '|') {
        --cells;
    }
    if (row.size() > 1 && row.back() == '|' && row[row.size() - 2] != '\\') {
        --cells;
    }
    return std::max<std::size_t>(cells, 1);
}

// A delimiter row: cells of optional colons around hyphens, split by pipes.
bool isDelimiterRow(std::string_view row)
{
    bool sawHyphen = false;
    for (const char c : row) {
        if (c == '-') {
            sawHyphen = true;
        } else if (c != '|' && c != ':' && !isBlank(c)) {
            return false;
        }
    }
    return sawHyphen && row.find('|') != std::string_view::npos;
}

// The blanks at the start of a line, when fewer than four: what a block
// start may have before it and still interrupt a paragraph.
std::optional<std::size_t> shallowIndent(std::string_view line)
{
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') {
        ++indent;
    }
    if (indent > 3 || (indent < line.size() && line[indent] == '\t')) {
        return std::nullopt;
    }
    return indent;
}

bool isBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), isBlank);
}

// A line that always ends the paragraph before it and is no paragraph line
// itself or starts a new one: a bullet item with text, an ordered item
// numbered 1, an ATX heading or a code fence. Only what holds at any
// nesting: anything deeper may be paragraph continuation text.
enum class BlockStart { none, listItem, headingOrFence };

BlockStart blockStart(std::string_view line)
{
    const auto indent = shallowIndent(line);
    if (!indent) {
        return BlockStart::none;
    }
    const std::string_view rest = line.substr(*indent);
    if (rest.empty()) {
        return BlockStart::none;
    }
    const char c = rest.front();
    std::size_t markerEnd = 0;
    if (c == '-' || c == '+' || c == '*') {
        markerEnd = 1;
    } else if (rest.starts_with("1.") || rest.starts_with("1)")) {
        markerEnd = 2;
    }
    if (markerEnd > 0 && markerEnd < rest.size() && isBlank(rest[markerEnd]) &&
        !isBlankLine(rest.substr(markerEnd)) && !isThematicBreak(rest)) {
        return BlockStart::listItem;
    }
    if (c == '#') {
        const std::size_t hashes = rest.find_first_not_of('#');
        const std::size_t count = hashes == std::string_view::npos ? rest.size() : hashes;
        if (count <= 6 && (count == rest.size() || isBlank(rest[count]))) {
            return BlockStart::headingOrFence;
        }
    }
    if (c == '`' || c == '~') {
        const std::size_t run = std::min(rest.find_first_not_of(c), rest.size());
        if (run >= 3 && (c == '~' || rest.find('`', run) == std::string_view::npos)) {
            return BlockStart::headingOrFence;
        }
    }
    return BlockStart::none;
}

// The characters the inline bounds look at: a plain table lookup, as most
// bytes are none of them.
constexpr std::array<bool, 256> kInlineSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : std::string_view("\\[*_~")) {
        special[c] = true;
    }
    return special;
}();

// Whether the run of `length` characters that begins a line's content makes
// that line a thematic break, a fence or an empty list item.
bool marksBlock(std::string_view content, std::size_t length)
{
    return isThematicBreak(content) || (content.front() == '~' && length >= 3) ||
           (content.front() == '*' && length == content.size());
}

bool isASCIIPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool isASCIIAlphanumeric(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpaceOrEdge(std::string_view text, std::size_t position, std::size_t start, std::size_t end)
{
    return position < start || position >= end || isBlank(text[position]);
}

// Whether the parser may put a run of "*", "_" or "~" on its delimiter
// stack. Errs towards yes (bytes outside ASCII count as letters): a run
// counted too often only meets the bound sooner.
bool mayBeDelimiter(std::string_view text, std::size_t run, std::size_t runEnd, std::size_t start, std::size_t end)
{
    const bool spaceBefore = run == start || isSpaceOrEdge(text, run - 1, start, end);
    const bool spaceAfter = isSpaceOrEdge(text, runEnd, start, end);
    if (spaceBefore && spaceAfter) {
        return false;
    }
    if (text[run] == '_' && !spaceBefore && !spaceAfter && isASCIIAlphanumeric(text[run - 1]) &&
        isASCIIAlphanumeric(text[runEnd])) {
        return false; // inside a word
    }
    return true;
}

} // namespace

bool mayHoldFootnoteDefinitions(std::string_view text)
{
    return text.find("[^") != std::string_view::npos;
}

std::vector<LineEscape> footnoteDefinitionEscapes(std::string_view text)
{
    std::vector<LineEscape> escapes;
    LineReader reader(text);
    Line line;
    int lineNumber = 0;
    while (reader.next(line)) {
        ++lineNumber;
        const std::size_t position = contentStart(text, line.start, line.end);
        if (startsFootnoteDefinition(text, position, line.end)) {
            escapes.push_back({position, lineNumber});
        }
    }
    return escapes;
}

std::vector<std::size_t> oversizedTableEscapes(std::string_view text)
{
    std::vector<std::size_t> offsets;
    LineReader reader(text);
    Line line;
    bool previousHasText = false;
    while (reader.next(line)) {
        const std::size_t start = contentStart(text, line.start, line.end);
        const std::string_view row = text.substr(start, line.end - start);
        if (!previousHasText || !isDelimiterRow(row)) {
            previousHasText = !row.empty();
            continue;
        }
        // The table runs until a blank line; every shorter row is filled up.
        const std::size_t columns = cellCount(row);
        std::size_t fill = 0;
        Line rowLine;
        while (reader.next(rowLine)) {
            const std::size_t rowStart = contentStart(text, rowLine.start, rowLine.end);
            const std::size_t cells = cellCount(text.substr(rowStart, rowLine.end - rowStart));
            if (cells == 0) {
                break;
            }
            fill += columns > cells ? columns - cells : 0;
        }
        if (fill > kMaxTableFillCells) {
            offsets.push_back(start + row.find('-'));
        }
        previousHasText = false;
    }
    return offsets;
}

std::vector<std::size_t> excessContainerEscapes(std::string_view text)
{
    std::vector<std::size_t> offsets;
    LineReader reader(text);
    Line line;
    while (reader.next(line)) {
        if (isThematicBreak(text.substr(line.start, line.end - line.start))) {
            continue;
        }
        std::size_t position = line.start;
        std::size_t column = 0;
        std::size_t markers = 0;
        while (position < line.end) {
            if (isBlank(text[position])) {
                column = text[position] == '\t' ? column + 4 - column % 4 : column + 1;
                ++position;
                continue;
            }
            const auto marker = containerMarker(text, position, line.end);
            if (!marker) {
                break;
            }
            if (++markers > kMaxContainerMarkersPerLine || column > kMaxContainerPrefixColumns) {
                offsets.push_back(marker->escape);
                break;
            }
            column += marker->end - position;
            position = marker->end;
        }
    }
    return offsets;
}

std::vector<LineEscape> excessInlineEscapes(std::string_view text)
{
    std::vector<LineEscape> escapes;
    LineReader reader(text);
    Line line;
    int lineNumber = 0;
    std::size_t brackets = 0;
    std::size_t delimiters = 0;
    bool splitBefore = true;
    bool inTable = false;
    std::string_view previousContent;
    while (reader.next(line)) {
        ++lineNumber;
        const std::string_view whole = text.substr(line.start, line.end - line.start);
        const std::size_t start = contentStart(text, line.start, line.end);
        const std::string_view content = text.substr(start, line.end - start);
        const BlockStart kind = blockStart(whole);
        // Each table row's cells are runs of their own; a line that may
        // start another block ends the table as far as this count goes.
        if (inTable && (content.find('|') == std::string_view::npos || start != line.start ||
                        content.find_first_of("#>-+*=`~<0123456789") == 0)) {
            inTable = false;
        }
        if (!inTable && !splitBefore && isDelimiterRow(content) && cellCount(content) == cellCount(previousContent)) {
            inTable = true;
        }
        const bool blank = isBlankLine(whole);
        if (splitBefore || inTable || kind != BlockStart::none || blank) {
            brackets = 0;
            delimiters = 0;
        }
        splitBefore = blank || kind == BlockStart::headingOrFence;
        if (splitBefore) {
            inTable = false;
        }
        previousContent = content;

        std::size_t i = start;
        while (i < line.end) {
            const char c = text[i];
            if (!kInlineSpecial[static_cast<unsigned char>(c)]) {
                ++i;
                continue;
            }
            if (c == '\\' && i + 1 < line.end && isASCIIPunctuation(text[i + 1])) {
                i += 2;
                continue;
            }
            if (c == '[') {
                if (++brackets > kMaxBracketOpenersPerParagraph) {
                    escapes.push_back({i, lineNumber});
                }
                ++i;
                continue;
            }
            if (c != '*' && c != '_' && c != '~') {
                ++i;
                continue;
            }
            std::size_t runEnd = i;
            while (runEnd < line.end && text[runEnd] == c) {
                ++runEnd;
            }
            if (mayBeDelimiter(text, i, runEnd, line.start, line.end) &&
                ++delimiters > kMaxEmphasisDelimitersPerParagraph && !(i == start && marksBlock(content, runEnd - i))) {
                for (std::size_t k = i; k < runEnd; ++k) {
                    escapes.push_back({k, lineNumber});
                }
            }
            i = runEnd;
        }
    }
    return escapes;
}

std::string withBackslashes(std::string_view text, const std::vector<std::size_t>& offsets)
{
    std::string result;
    result.reserve(text.size() + offsets.size());
    std::size_t copied = 0;
    for (const std::size_t offset : offsets) {
        result.append(text.substr(copied, offset - copied));
        result.push_back('\\');
        copied = offset;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace tolm::platform::markdown_source
