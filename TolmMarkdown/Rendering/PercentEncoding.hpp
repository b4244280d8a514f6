#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// `text` with every "%XX" decoded; nothing when an escape is malformed or the
// result is not UTF-8. "+" stays "+". A decoded NUL is kept: callers refuse
// it themselves.
std::optional<std::string> percentDecoded(std::string_view text);

// `text` with every "%XX" decoded, or `text` itself when an escape is
// malformed or the result is not UTF-8. A decoded NUL is kept: callers refuse
// it themselves.
std::string percentDecodedOrSelf(std::string_view text);

// Appends `text` with each byte for which `kept` is false written as "%XX"
// (upper-case hexadecimal).
void appendPercentEncoded(std::string& out, std::string_view text, bool (*kept)(unsigned char));

// Appends `value` with everything but ASCII letters, digits, "-", ".", "_",
// "~" and "/" percent-encoded (upper-case hexadecimal), as a URL query value.
void appendPercentEncodedQueryValue(std::string& out, std::string_view value);

} // namespace tolm::rendering
