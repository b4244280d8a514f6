#pragma once

#include <string_view>

namespace tolm::rendering {

// `text` without Unicode whitespace and line breaks at either end (read as
// UTF-8; malformed bytes are kept).
std::string_view trimmedWhitespace(std::string_view text);

} // namespace tolm::rendering
