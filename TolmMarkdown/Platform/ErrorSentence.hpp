#pragma once

#include <string>
#include <string_view>

namespace tolm::platform {

// A system's error description as a sentence for a message: "Permission
// denied" becomes "Permission denied.". A description that already ends a
// sentence is kept; an empty one stays empty.
std::string errorSentence(std::string_view description);

} // namespace tolm::platform
