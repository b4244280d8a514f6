#pragma once

#include <string>
#include <string_view>

namespace tolm::app {

// GMenu labels read "_" as a mnemonic mark; a file name or path must show as
// written, so every "_" is doubled.
std::string menuLabel(std::string_view text);

} // namespace tolm::app
