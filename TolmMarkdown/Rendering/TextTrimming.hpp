#pragma once

#include <string_view>

namespace tolm::rendering {

// `text` without Unicode whitespace and line breaks at either end (read as
// UTF-8; malformed bytes are kept).
std::string_view trimmedWhitespace(std::string_view text);

// Whether `text` begins with `lowerPrefix` (ASCII, lower case), ignoring the
// case of ASCII letters.
bool startsWithIgnoringASCIICase(std::string_view text, std::string_view lowerPrefix);

} // namespace tolm::rendering
