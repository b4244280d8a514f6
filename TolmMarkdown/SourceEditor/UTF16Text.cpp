/*
 * Converts between UTF-8 and UTF-16 through ICU, using buffers sized for the worst case and then
 * cut to the length written, and moves offsets out of the middle of surrogate pairs. A failed
 * conversion gives an empty string.
 */
#include "SourceEditor/UTF16Text.hpp"

#include <unicode/ustring.h>

namespace tolm::editor {

std::u16string toUTF16(std::string_view text)
{
    // No UTF-8 sequence yields more units than it has bytes: one byte gives one unit, four give
    // two.
    std::u16string result(text.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    result.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return result;
}

std::string toUTF8(std::u16string_view text)
{
    // A single unit needs at most three bytes; a pair needs four, within the six reserved for it.
    std::string result(text.size() * 3, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    result.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return result;
}

std::int64_t codePointStart(std::u16string_view text, std::int64_t offset)
{
    const auto at = static_cast<std::size_t>(offset);
    // With a pair at units 3 and 4, offset 4 becomes 3. The bounds tests come first, so neither
    // read leaves the text.
    if (offset > 0 && at < text.size() && isLowSurrogate(text[at]) && isHighSurrogate(text[at - 1])) {
        return offset - 1;
    }
    return offset;
}

std::int64_t codePointEnd(std::u16string_view text, std::int64_t offset)
{
    const auto at = static_cast<std::size_t>(offset);
    if (offset > 0 && at < text.size() && isLowSurrogate(text[at]) && isHighSurrogate(text[at - 1])) {
        return offset + 1;
    }
    return offset;
}

} // namespace tolm::editor
