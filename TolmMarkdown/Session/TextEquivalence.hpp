#pragma once

#include <string_view>

namespace tolm::session {

// Whether two UTF-8 texts are the same Unicode text: equal bytes, or equal once
// both are composed (NFC), as a user would judge them. Letter case counts.
bool canonicallyEquivalent(std::string_view a, std::string_view b);

} // namespace tolm::session
