/*
 * Trims by narrowing a view from both ends, one whole UTF-8 character at a time, without copying.
 * The result points into the caller's text and must not outlive it; text made only of white space
 * gives an empty view.
 */
#include "Usage/UsageText.hpp"

#include <glib.h>
#include <unicode/uchar.h>

namespace tolm::usage {

namespace {

bool isWhiteSpace(gunichar c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

} // namespace

std::string_view trimmedUsageText(std::string_view text)
{
    const char* const end = text.data() + text.size();
    const char* start = text.data();
    while (start < end) {
        const gunichar c = g_utf8_get_char_validated(start, end - start);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !isWhiteSpace(c)) break;
        start = g_utf8_next_char(start);
    }
    const char* stop = end;
    while (stop > start) {
        // Steps back over continuation bytes to the lead byte: a no-break space, C2 A0, is found
        // at C2 and removed as one character.
        const char* previous = stop - 1;
        while (previous > start && (static_cast<unsigned char>(*previous) & 0xC0) == 0x80) --previous;
        const gunichar c = g_utf8_get_char_validated(previous, stop - previous);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2) || !isWhiteSpace(c)) break;
        // A stray continuation byte after a space belongs to no character.
        if (g_utf8_next_char(previous) != stop) break;
        stop = previous;
    }
    return {start, static_cast<std::size_t>(stop - start)};
}

} // namespace tolm::usage
