#pragma once

#include <string>
#include <string_view>

namespace tolm::platform {

// A new random (version 4) UUID in its 36-character form, upper case.
std::string randomUUIDText();

// Whether the text is exactly a UUID in its 36-character hexadecimal form,
// either letter case.
bool isUUIDText(std::string_view text);

} // namespace tolm::platform
