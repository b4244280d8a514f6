/*
 * Trims Unicode white space from both ends of a UTF-8 text and tests ASCII prefixes without regard
 * to case. Both work on the caller's bytes without copying, so a trimmed view lives only as long
 * as the text behind it.
 */
#include "Rendering/TextTrimming.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tolm::rendering {

std::string_view trimmedWhitespace(std::string_view text)
{
    // Most texts begin and end with a visible ASCII character: nothing to
    // decode. White space in ASCII is tab to carriage return and the space.
    const auto isVisibleASCII = [](char ch) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass the test below
        // as ASCII.
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x80 && c != ' ' && !(c >= '\t' && c <= '\r');
    };
    if (!text.empty() && isVisibleASCII(text.front()) && isVisibleASCII(text.back())) {
        return text;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        // A malformed sequence decodes to a negative value and ends the trimming, so its bytes
        // stay.
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        start = next;
    }
    int32_t end = length;
    // Stopping at start keeps the scans from crossing: a text of only white space leaves end equal
    // to start, hence an empty view. For " a\n", start is 1 and end is 2, leaving "a".
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool startsWithIgnoringASCIICase(std::string_view text, std::string_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        const char c = text[i];
        // Only the text is folded, so a capital in lowerPrefix would never match.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerPrefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace tolm::rendering
