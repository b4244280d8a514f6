/*
 * Measures a prefix of a text in whole user-perceived characters, giving both their number and
 * their length in bytes. Pure ASCII text is counted by a simple loop; anything else goes through
 * an ICU character break iterator.
 */
#include "Platform/Graphemes.hpp"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace tolm::platform {

namespace {

// In ASCII text every character stands alone but CR LF, which is one: no
// need to ask ICU, which takes about 50 ns a character.
GraphemePrefix asciiPrefix(std::string_view text, std::int64_t limit)
{
    GraphemePrefix prefix;
    while (prefix.bytes < text.size() && prefix.count < limit) {
        // "a\r\nb" with a limit of 2 gives a count of 2 and 3 bytes, as the line ending is never
        // split.
        const bool pair = text[prefix.bytes] == '\r' && prefix.bytes + 1 < text.size() && text[prefix.bytes + 1] == '\n';
        prefix.bytes += pair ? 2 : 1;
        ++prefix.count;
    }
    return prefix;
}

} // namespace

GraphemePrefix graphemePrefix(std::string_view text, std::int64_t limit)
{
    GraphemePrefix prefix;
    if (text.empty() || limit <= 0) return prefix;
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return asciiPrefix(text, limit);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> source(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> breaks(
        ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status), &ubrk_close);
    ubrk_setUText(breaks.get(), source.get(), &status);
    // ICU calls do nothing once the status holds a failure, so one check covers the three calls
    // above. The fallback counts each byte as a character.
    if (U_FAILURE(status)) return {static_cast<std::int64_t>(text.size()), text.size()};
    ubrk_first(breaks.get());
    for (int32_t boundary = ubrk_next(breaks.get()); boundary != UBRK_DONE && prefix.count < limit;
         boundary = ubrk_next(breaks.get())) {
        ++prefix.count;
        // For a UText opened on UTF-8, boundaries are byte offsets into the text, so the latest
        // one is the prefix length.
        prefix.bytes = static_cast<std::size_t>(boundary);
    }
    return prefix;
}

} // namespace tolm::platform
