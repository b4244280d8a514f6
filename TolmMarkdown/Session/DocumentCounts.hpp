#pragma once

#include <string>
#include <string_view>

namespace tolm::session {

// "12 words · 73 characters": words are the pieces between runs of Unicode
// white space (line breaks included), characters the user-perceived ones.
std::string wordAndCharacterCountText(std::string_view text);

} // namespace tolm::session
