#pragma once

#include <string_view>

namespace tolm::usage {

// The text without Unicode white space and line breaks at either end.
// Invalid UTF-8 counts as content.
std::string_view trimmedUsageText(std::string_view text);

} // namespace tolm::usage
