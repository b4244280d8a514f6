/*
 * Measures how many bytes the first user-perceived characters of a UTF-8 text take, with ICU's
 * character break iterator finding where each one ends.
 */
#include "Session/Graphemes.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <memory>

namespace tolm::session {

GraphemePrefix graphemePrefix(std::string_view text, std::int64_t limit)
{
    GraphemePrefix prefix;
    if (text.empty() || limit <= 0) return prefix;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> source(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
    ubrk_setUText(breaks.get(), source.get(), &status);
    // A failure reported by ICU gives back the whole text, with the count in bytes instead of
    // characters.
    if (U_FAILURE(status)) return {static_cast<std::int64_t>(text.size()), text.size()};
    ubrk_first(breaks.get());
    // Over UTF-8 text the boundaries are byte offsets: "e", a two-byte combining acute and "x"
    // with limit 1 give count 1 and 3 bytes.
    for (int32_t boundary = ubrk_next(breaks.get()); boundary != UBRK_DONE && prefix.count < limit;
         boundary = ubrk_next(breaks.get())) {
        ++prefix.count;
        prefix.bytes = static_cast<std::size_t>(boundary);
    }
    return prefix;
}

} // namespace tolm::session
