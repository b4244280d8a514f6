#pragma once

#include <string>
#include <string_view>

namespace tolm {

// Texts (paths, names, keys) are equal when they are canonically equivalent
// Unicode, letter case significant: "é" precomposed equals "e" + combining
// acute. Invalid UTF-8 is compared byte by byte.
bool canonicallyEquivalent(std::string_view a, std::string_view b);

// One form for all canonically equivalent texts (NFC), for use as a map key;
// invalid UTF-8 is returned as it is.
std::string canonicalForm(std::string_view text);

} // namespace tolm
