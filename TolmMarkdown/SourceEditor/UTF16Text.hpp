#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The editor counts positions in UTF-16 code units, as its callers do; the
// rest of the program holds text as UTF-8.
namespace tolm::editor {

// Invalid UTF-8 becomes U+FFFD, one per maximal bad sequence.
std::u16string toUTF16(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string toUTF8(std::u16string_view text);

inline bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// An offset moved back onto the start of a surrogate pair it splits.
std::int64_t codePointStart(std::u16string_view text, std::int64_t offset);
// An offset moved forward past the end of a surrogate pair it splits.
std::int64_t codePointEnd(std::u16string_view text, std::int64_t offset);

} // namespace tolm::editor
