#pragma once

#include <array>
#include <cstddef>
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

// The bytes a URL part keeps as they are, by value: one lookup per byte.
using KeptBytes = std::array<bool, 256>;
constexpr KeptBytes keptBytes(bool (*kept)(unsigned char))
{
    KeptBytes bytes{};
    for (std::size_t c = 0; c < bytes.size(); ++c) {
        bytes[c] = kept(static_cast<unsigned char>(c));
    }
    return bytes;
}

// Appends `text` with each byte that `kept` does not hold written as "%XX"
// (upper-case hexadecimal).
void appendPercentEncoded(std::string& out, std::string_view text, const KeptBytes& kept);

// Appends `value` with everything but ASCII letters, digits, "-", ".", "_",
// "~" and "/" percent-encoded (upper-case hexadecimal), as a URL query value.
void appendPercentEncodedQueryValue(std::string& out, std::string_view value);

} // namespace tolm::rendering
