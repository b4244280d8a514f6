#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::platform {

// Whether every byte is ASCII: such text has one canonical form and one case
// mapping, so the Unicode routines below can be skipped for it.
bool isASCII(std::string_view text);

// The composed (NFC) form of UTF-8 text. Bytes that are not UTF-8 read as
// U+FFFD. Nothing when ICU has no normalization data.
std::optional<std::string> composedForm(std::string_view text);

// Case mapping by Unicode's root rules, never the user's locale (a Turkish
// locale would lower-case "I" to a dotless "ı"). Bytes that are not UTF-8 read
// as U+FFFD.
std::string lowercasedInRootLocale(std::string_view text);
std::string uppercasedInRootLocale(std::string_view text);

} // namespace tolm::platform
