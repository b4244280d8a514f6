/*
 * Compares and keys text by normalizing it with GLib, and skips that work where the bytes alone
 * give the answer.
 */
#include "Platform/TextEquivalence.hpp"

#include <glib.h>

#include <memory>

namespace tolm {

namespace {

std::string normalized(std::string_view text, GNormalizeMode mode)
{
    // GLib also rejects an embedded NUL here, so the C string below cannot be cut short.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return std::string(text);
    }
    std::unique_ptr<char, decltype(&g_free)> result(
        g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), mode), &g_free);
    return result ? std::string(result.get()) : std::string(text);
}

bool isASCII(std::string_view text)
{
    for (unsigned char c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

} // namespace

bool canonicallyEquivalent(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // Both must be ASCII: the Kelvin sign U+212A is canonically equivalent to a plain "K", so one
    // ASCII side proves nothing.
    if (isASCII(a) && isASCII(b)) {
        return false;
    }
    return normalized(a, G_NORMALIZE_NFD) == normalized(b, G_NORMALIZE_NFD);
}

std::string canonicalForm(std::string_view text)
{
    return isASCII(text) ? std::string(text) : normalized(text, G_NORMALIZE_NFC);
}

} // namespace tolm
