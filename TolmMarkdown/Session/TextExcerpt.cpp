/*
 * Lists the lines of a text that match a query, each with its number and a shortened excerpt. The
 * match callback carries a line count forward from one match to the next, cuts out the line around
 * the match, and returns false to end the search once the limit is reached.
 */
#include "Session/TextExcerpt.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Session/FoldedText.hpp"
#include "Platform/Graphemes.hpp"
#include "Session/TextMatching.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tolm::session {

namespace {

// Both are counted in graphemes: a line of 160 stays whole, one of 161 is cut to 157 plus the
// ellipsis.
constexpr std::int64_t kLongestExcerpt = 160;
constexpr std::int64_t kShortenedExcerpt = 157;

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// Spaces and tabs, not line breaks: an excerpt is a single line already.
std::string_view trimmedSpaces(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto start = 0;
    auto end = static_cast<int32_t>(text.size());
    while (start < end) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, end, c);
        // A negative value marks ill-formed UTF-8, which ends the trimming and stays in the text.
        if (c < 0 || !u_isblank(c)) break;
        start = next;
    }
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isblank(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string shortened(std::string_view line)
{
    // Counting one past the limit is enough to tell that a line is too long.
    if (platform::graphemePrefix(line, kLongestExcerpt + 1).count <= kLongestExcerpt) return std::string(line);
    std::string result(line.substr(0, platform::graphemePrefix(line, kShortenedExcerpt).bytes));
    result += "\u2026";
    return result;
}

} // namespace

std::vector<TextExcerpt> matchingLineExcerpts(std::string_view query, std::string_view text, int limit)
{
    std::vector<TextExcerpt> excerpts;
    if (limit < 1) return excerpts;
    int line = 1;
    std::size_t lineStart = 0;
    // Kept between callbacks, so matches must arrive in ascending order.
    std::size_t scanned = 0;
    // Matches are found as the text is read, so the search stops with the
    // last excerpt wanted.
    FoldedText(rendering::trimmedWhitespace(query)).forEachMatch(text, kMaximumMatches, [&](const FoldedText::ByteRange& match) {
        for (; scanned < match.start; ++scanned) {
            const char c = text[scanned];
            if (c == '\r' || (c == '\n' && (scanned == 0 || text[scanned - 1] != '\r'))) ++line;
            if (isLineBreak(c)) lineStart = scanned + 1;
        }
        // A further match on the same line adds nothing, but the search goes on.
        if (!excerpts.empty() && excerpts.back().line == line) return true;
        std::size_t lineEnd = match.end;
        while (lineEnd < text.size() && !isLineBreak(text[lineEnd])) ++lineEnd;
        const std::string excerpt = shortened(text.substr(lineStart, lineEnd - lineStart));
        // Trimmed after shortening, so leading spaces count towards the 160.
        excerpts.push_back({line, std::string(trimmedSpaces(excerpt))});
        return excerpts.size() < static_cast<std::size_t>(limit);
    });
    return excerpts;
}

} // namespace tolm::session
