#pragma once

#include <string_view>

namespace tolm::platform {

// Well-formed UTF-8 by the Unicode standard's table: no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut-off sequence. U+0000 is valid.
bool isStrictUTF8(std::string_view bytes);

} // namespace tolm::platform
