#include "Usage/UsageText.hpp"

#include <glib.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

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

std::int64_t usageCharacterCount(std::string_view text)
{
    if (text.empty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    ubrk_setUText(breaks, utext, &status);
    std::int64_t count = 0;
    if (U_SUCCESS(status)) {
        ubrk_first(breaks);
        while (ubrk_next(breaks) != UBRK_DONE) ++count;
    }
    ubrk_close(breaks);
    utext_close(utext);
    return count;
}

} // namespace tolm::usage
