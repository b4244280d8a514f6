/*
 * Turns percent-escaped URL text into plain bytes and back. Decoding is all or nothing, with a
 * variant that falls back to the input, while encoding decides byte by byte from a lookup table.
 * The query encoder is the general one with a table fixed at compile time.
 */
#include "Rendering/PercentEncoding.hpp"

#include "Platform/UTF8Validation.hpp"

#include <optional>

namespace tolm::rendering {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" is refused because 0 + 2 >= 2, "%41" passes
        // because 2 < 3.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the whole result, because one character can span several escapes: the two bytes
    // of "%C3%A9" are valid only together.
    if (!platform::isStrictUTF8(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

std::string percentDecodedOrSelf(std::string_view text)
{
    if (text.find('%') == std::string_view::npos) {
        return std::string(text);
    }
    auto decoded = percentDecoded(text);
    return decoded ? std::move(*decoded) : std::string(text);
}

void appendPercentEncoded(std::string& out, std::string_view text, const KeptBytes& kept)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Runs of kept bytes are appended whole: most of a path is kept.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up index the table and shift to a digit from 0 to 15:
        // 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(text[i]);
        if (kept[c]) {
            continue;
        }
        out.append(text.data() + runStart, i - runStart);
        const char escape[3] = {'%', kHex[c >> 4], kHex[c & 0x0F]};
        out.append(escape, 3);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

void appendPercentEncodedQueryValue(std::string& out, std::string_view value)
{
    // "%" is not kept, so an escape already in the value is escaped again: "%20" becomes "%2520".
    static constexpr KeptBytes kKept = keptBytes([](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~' || c == '/';
    });
    appendPercentEncoded(out, value, kKept);
}

} // namespace tolm::rendering
