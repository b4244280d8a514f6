#include "Rendering/MarkdownSourcePreparation.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tolm::rendering::markdown_source {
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
        // memchr skips many bytes at a time; each kind of break is searched
        // for again only once passed, so a text without one is read once.
        const std::size_t end = std::min(nextBreak(nextLF_, '\n'), nextBreak(nextCR_, '\r'));
        line.end = end;
        line.next = end;
        if (end < text_.size()) {
            line.next = end + ((text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1);
        }
        position_ = line.next;
        return true;
    }

private:
    std::size_t nextBreak(std::size_t& cached, char c)
    {
        if (cached == std::string_view::npos || cached < position_) {
            const void* found = std::memchr(text_.data() + position_, c, text_.size() - position_);
            cached = found == nullptr ? text_.size() : static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
        }
        return cached;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    // Where the next LF and CR at or after the position stand (the text's
    // size for none); npos or before the position when not yet searched.
    std::size_t nextLF_ = std::string_view::npos;
    std::size_t nextCR_ = std::string_view::npos;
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

// The characters the one pass looks at inside a line: a plain table lookup,
// as most bytes are none of them.
constexpr std::array<bool, 256> kInlineSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : std::string_view("\\[]*_~|<!&")) {
        special[c] = true;
    }
    return special;
}();

// Characters the parser makes a node of each time it fails to read them as
// more, counted per paragraph.
constexpr std::string_view kLoneCharacters = "<!&\\";

// Bytes that never occur in UTF-8, one for each character a bound keeps as text.
constexpr std::string_view kPlaceheld = "[]*_~|<!&\\";
constexpr std::string_view kPlaceholders = "\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE";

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

// The state of the one pass between lines.
class Preparer {
public:
    explicit Preparer(std::string_view text) : text_(text) {}

    Preparation run()
    {
        LineReader reader(text_);
        Line line;
        while (reader.next(line)) {
            ++lineNumber_;
            const std::size_t start = containerPrefix(line);
            fillTables(line, start);
            scanInlines(line, start);
        }
        endTable();
        std::sort(result_.backslashes.begin(), result_.backslashes.end());
        return std::move(result_);
    }

private:
    // Skips the blanks and container markers that open the line, escaping
    // the first marker beyond the bounds; returns where the content starts.
    std::size_t containerPrefix(const Line& line)
    {
        std::size_t position = line.start;
        std::size_t column = 0;
        std::size_t markers = 0;
        bool escaped = false;
        while (position < line.end) {
            if (isBlank(text_[position])) {
                column = text_[position] == '\t' ? column + 4 - column % 4 : column + 1;
                ++position;
                continue;
            }
            const auto marker = containerMarker(text_, position, line.end);
            if (!marker) {
                break;
            }
            if (!escaped && (++markers > kMaxContainerMarkersPerLine || column > kMaxContainerPrefixColumns)) {
                escaped = true;
                // "- - - -" and the like: a thematic break, however long, opens no container.
                if (!isThematicBreak(text_.substr(line.start, line.end - line.start))) {
                    result_.backslashes.push_back(marker->escape);
                }
            }
            column += marker->end - position;
            position = marker->end;
        }
        return position;
    }

    // A table runs from its delimiter row to a line without cells; every
    // row shorter than the head is filled up with empty cells.
    void fillTables(const Line& line, std::size_t start)
    {
        const std::string_view row = text_.substr(start, line.end - start);
        if (table_) {
            const std::size_t cells = cellCount(row);
            if (cells > 0) {
                table_->fill += table_->columns > cells ? table_->columns - cells : 0;
                return;
            }
            endTable();
            previousHasText_ = false;
            return;
        }
        if (previousHasText_ && isDelimiterRow(row)) {
            table_ = Table{cellCount(row), 0, start + row.find('-')};
            previousHasText_ = false;
            return;
        }
        previousHasText_ = !row.empty();
    }

    void endTable()
    {
        if (table_ && table_->fill > kMaxTableFillCells) {
            result_.backslashes.push_back(table_->escape);
        }
        table_.reset();
    }

    void scanInlines(const Line& line, std::size_t start)
    {
        const std::string_view whole = text_.substr(line.start, line.end - line.start);
        const std::string_view content = text_.substr(start, line.end - start);
        if (startsFootnoteDefinition(text_, start, line.end)) {
            result_.footnoteDefinitions.push_back({start, lineNumber_});
        }
        const BlockStart kind = blockStart(whole);
        // Each table row's cells are runs of their own; a line that may
        // start another block ends the table as far as this count goes.
        if (inTable_ && (content.find('|') == std::string_view::npos || start != line.start ||
                         content.find_first_of("#>-+*=`~<0123456789") == 0)) {
            inTable_ = false;
        }
        if (!inTable_ && !splitBefore_ && isDelimiterRow(content) &&
            cellCount(content) == cellCount(previousContent_)) {
            inTable_ = true;
        }
        const bool blank = isBlankLine(whole);
        if (splitBefore_ || inTable_ || kind != BlockStart::none || blank) {
            openers_ = 0;
            closers_ = 0;
            delimiters_ = 0;
            loneCharacters_ = {};
        }
        splitBefore_ = blank || kind == BlockStart::headingOrFence;
        if (splitBefore_) {
            inTable_ = false;
        }
        previousContent_ = content;

        std::size_t pipes = 0;
        std::size_t i = start;
        while (i < line.end) {
            const char c = text_[i];
            if (!kInlineSpecial[static_cast<unsigned char>(c)]) {
                ++i;
                continue;
            }
            if (c == '\\' && i + 1 < line.end && isASCIIPunctuation(text_[i + 1])) {
                i += 2;
                continue;
            }
            if (c == '<' || c == '!' || c == '&' || c == '\\') {
                if (++loneCharacters_[kLoneCharacters.find(c)] > kMaxLoneCharactersPerParagraph &&
                    staysText(c, i + 1, line.end)) {
                    result_.placeholders.push_back(i);
                }
                ++i;
                continue;
            }
            if (c == '[' || c == ']' || c == '|') {
                std::size_t& count = c == '[' ? openers_ : c == ']' ? closers_ : pipes;
                const std::size_t bound = c == '|' ? kMaxTablePipesPerLine : kMaxBracketOpenersPerParagraph;
                if (++count > bound) {
                    result_.placeholders.push_back(i);
                }
                ++i;
                continue;
            }
            std::size_t runEnd = i;
            while (runEnd < line.end && text_[runEnd] == c) {
                ++runEnd;
            }
            if (mayBeDelimiter(text_, i, runEnd, line.start, line.end) &&
                ++delimiters_ > kMaxEmphasisDelimitersPerParagraph &&
                !(i == start && marksBlock(content, runEnd - i))) {
                for (std::size_t k = i; k < runEnd; ++k) {
                    result_.placeholders.push_back(k);
                }
            }
            i = runEnd;
        }
    }

    // Whether `c` renders as itself followed by what stands at `next`, as
    // plain text would: inline HTML is shown as its text.
    bool staysText(char c, std::size_t next, std::size_t end) const
    {
        const char after = next < end ? text_[next] : '\n';
        switch (c) {
        case '!':
            return after != '[' || openers_ >= kMaxBracketOpenersPerParagraph;
        case '&':
            return !isASCIIAlphanumeric(after) && after != '#';
        case '\\':
            return after != '\n';
        default:
            return true;
        }
    }

    struct Table {
        std::size_t columns = 0;
        std::size_t fill = 0;
        std::size_t escape = 0; // a hyphen of the delimiter row
    };

    std::string_view text_;
    Preparation result_;
    int lineNumber_ = 0;
    // Tables, for the fill bound.
    bool previousHasText_ = false;
    std::optional<Table> table_;
    // Paragraphs, for the inline bounds.
    std::size_t openers_ = 0;
    std::size_t closers_ = 0;
    std::size_t delimiters_ = 0;
    std::array<std::size_t, kLoneCharacters.size()> loneCharacters_{};
    bool splitBefore_ = true;
    bool inTable_ = false;
    std::string_view previousContent_;
};

} // namespace

char placeholderFor(char c)
{
    return kPlaceholders[kPlaceheld.find(c)];
}

char characterForPlaceholder(char c)
{
    const std::size_t at = kPlaceholders.find(c);
    return at == std::string_view::npos ? '\0' : kPlaceheld[at];
}

Preparation prepare(std::string_view text)
{
    return Preparer(text).run();
}

std::string preparedText(std::string_view text, const std::vector<std::size_t>& backslashes,
                         const std::vector<std::size_t>& placeholders)
{
    std::string result;
    result.reserve(text.size() + backslashes.size());
    std::size_t copied = 0;
    for (const std::size_t offset : backslashes) {
        result.append(text.substr(copied, offset - copied));
        result.push_back('\\');
        copied = offset;
    }
    result.append(text.substr(copied));
    // Each backslash before an offset moves it by one.
    auto backslash = backslashes.begin();
    for (const std::size_t offset : placeholders) {
        while (backslash != backslashes.end() && *backslash <= offset) {
            ++backslash;
        }
        const std::size_t at = offset + static_cast<std::size_t>(backslash - backslashes.begin());
        result[at] = placeholderFor(result[at]);
    }
    return result;
}

bool restorePlaceholders(std::string& text)
{
    bool restored = false;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0xF5) {
            if (const char original = characterForPlaceholder(c)) {
                c = original;
                restored = true;
            }
        }
    }
    return restored;
}

} // namespace tolm::rendering::markdown_source
