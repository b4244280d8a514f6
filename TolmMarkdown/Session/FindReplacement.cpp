/*
 * Computes match steps and replacements as pure functions over text, keeping no state between
 * calls. Matches are located by byte offsets, which also cut and join the text, while the range
 * reported for a single replacement is converted to UTF-16 units for the editor.
 */
#include "Session/FindReplacement.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Session/TextMatching.hpp"

#include <cstdint>

namespace tolm::session::FindReplacement {
namespace {

// UTF-16 units in `text` (valid UTF-8): one per character, two for those
// beyond the Basic Multilingual Plane, which take four bytes.
std::int64_t utf16Length(std::string_view text)
{
    std::int64_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing. "é" (C3 A9) gives 1, while a character led by F0 gets 1
        // as a lead byte and 1 more, so 2.
        units += static_cast<int>((byte & 0xC0) != 0x80) + static_cast<int>(byte >= 0xF0);
    }
    return units;
}

} // namespace

std::optional<int> wrappedFindIndex(int current, int step, int count)
{
    if (count < 1) {
        return std::nullopt;
    }
    const int start = (current >= 0 && current < count) ? current : 0;
    // The remainder keeps the sign of the step, so count is added before the last remainder. From
    // 0, step -1 of 3 gives (0 - 1 + 3) % 3 = 2.
    const int wrapped = (start + step % count + count) % count;
    return wrapped;
}

std::optional<CurrentMatch> replaceMatch(std::string_view query, std::string_view text, int index,
                                         std::string_view replacement)
{
    const auto matches = matchByteRanges(query, text);
    if (index < 0 || static_cast<std::size_t>(index) >= matches.size()) {
        return std::nullopt;
    }
    const FoldedText::ByteRange match = matches[static_cast<std::size_t>(index)];
    CurrentMatch result;
    result.text.reserve(text.size() - (match.end - match.start) + replacement.size());
    result.text.append(text.substr(0, match.start)).append(replacement).append(text.substr(match.end));
    const std::int64_t location = utf16Length(text.substr(0, match.start));
    result.replaced = {location, utf16Length(text.substr(match.start, match.end - match.start))};

    const std::size_t insertedStart = match.start;
    const std::size_t insertedEnd = match.start + replacement.size();
    // Indexes shift when the replacement holds the query, so the new text is searched again.
    // Replacing the first "cat" in "cat cat" with "cats" ends at byte 4; the matches start at 0
    // and 5, so the next index is 1.
    const auto after = matchByteRanges(query, result.text);
    std::optional<std::size_t> next;
    for (std::size_t candidate = 0; candidate < after.size() && !next; ++candidate) {
        if (after[candidate].start >= insertedEnd) {
            next = candidate;
        }
    }
    // Nothing follows the replacement, so the search wraps to the first match that ends before it.
    for (std::size_t candidate = 0; candidate < after.size() && !next; ++candidate) {
        if (after[candidate].end <= insertedStart) {
            next = candidate;
        }
    }
    result.nextIndex = static_cast<int>(next.value_or(0));
    return result;
}

std::optional<AllMatches> replaceAll(std::string_view query, std::string_view text, std::string_view replacement)
{
    // A blank query gives no result, whereas a query without matches gives one with a count of 0.
    if (rendering::trimmedWhitespace(query).empty()) {
        return std::nullopt;
    }
    const auto ranges = findMatchRanges(query, text);
    return AllMatches{replacingRanges(ranges, text, replacement), ranges.size()};
}

std::string replacedCaption(std::size_t count)
{
    return std::to_string(count) + " replaced";
}

} // namespace tolm::session::FindReplacement
