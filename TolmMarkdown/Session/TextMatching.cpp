/*
 * Finds a query in a text and replaces ranges of it, converting between the matcher's byte offsets
 * and UTF-16 ranges. Both directions run one cursor forward over ascending positions, so the text
 * is decoded at most once per call.
 */
#include "Session/TextMatching.hpp"

#include "Rendering/TextTrimming.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace tolm::session {

namespace {

// Walks a UTF-8 text once, forward only, converting between byte offsets and
// UTF-16 offsets; positions asked for must not go backwards.
class UTF16Cursor {
public:
    explicit UTF16Cursor(std::string_view text) : text_(text) {}

    // A position behind the cursor yields the current offset, and one past the text yields its
    // end.
    std::int64_t utf16Offset(std::size_t byteOffset)
    {
        while (byte_ < byteOffset && byte_ < text_.size()) step();
        return utf16_;
    }

    // An offset inside a surrogate pair lands after the whole character: offset 1 in a text of one
    // emoji gives byte 4.
    std::size_t byteOffset(std::int64_t utf16Offset)
    {
        while (utf16_ < utf16Offset && byte_ < text_.size()) step();
        return byte_;
    }

private:
    void step()
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
        auto offset = static_cast<int32_t>(byte_);
        UChar32 c = 0;
        U8_NEXT(bytes, offset, static_cast<int32_t>(text_.size()), c);
        // Characters above U+FFFF take two UTF-16 units; an ill-formed sequence decodes as
        // negative and counts as one.
        utf16_ += (c > 0xFFFF) ? 2 : 1;
        byte_ = static_cast<std::size_t>(offset);
    }

    std::string_view text_;
    std::size_t byte_ = 0;
    std::int64_t utf16_ = 0;
};

} // namespace

std::vector<FoldedText::ByteRange> matchByteRanges(std::string_view query, std::string_view text)
{
    return FoldedText(rendering::trimmedWhitespace(query)).matches(text, kMaximumMatches);
}

std::vector<UTF16Range> findMatchRanges(std::string_view query, std::string_view text)
{
    std::vector<UTF16Range> ranges;
    UTF16Cursor cursor(text);
    for (const FoldedText::ByteRange& match : matchByteRanges(query, text)) {
        // The start has to be asked for first, since asking for the end moves the cursor on.
        const std::int64_t start = cursor.utf16Offset(match.start);
        ranges.push_back({start, cursor.utf16Offset(match.end) - start});
    }
    return ranges;
}

std::string replacingRanges(const std::vector<UTF16Range>& ranges, std::string_view text,
                            std::string_view replacement)
{
    std::string result;
    // An upper bound, as the replaced parts are not subtracted.
    result.reserve(text.size() + ranges.size() * replacement.size());
    UTF16Cursor cursor(text);
    std::size_t copied = 0;
    // Copies the gap before each range, then the replacement: with range {1, 2} and "X", "abcd"
    // becomes "aXd".
    for (const UTF16Range& range : ranges) {
        const std::size_t start = cursor.byteOffset(range.location);
        const std::size_t end = cursor.byteOffset(range.end());
        if (start < copied) continue;  // not ascending: the caller broke the contract
        result.append(text.substr(copied, start - copied));
        result.append(replacement);
        copied = end;
    }
    result.append(text.substr(copied));
    return result;
}

} // namespace tolm::session
