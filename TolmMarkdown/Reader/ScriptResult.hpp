#pragma once

#include <string>
#include <variant>

namespace tolm::reader {

// What a script evaluated in the page returned: nothing (also undefined, null
// or an error), a flag, a number or a text.
using ScriptResult = std::variant<std::monostate, bool, double, std::string>;

} // namespace tolm::reader
