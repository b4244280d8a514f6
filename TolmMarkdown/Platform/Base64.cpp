/*
 * Wraps GLib's Base64 functions, checking length, padding and alphabet before it decodes, since
 * GLib itself would accept malformed text.
 */
#include "Platform/Base64.hpp"

#include <glib.h>

#include <memory>

namespace tolm::platform {

std::string encodeBase64(const DefaultsData& bytes)
{
    // GLib allocates the text, so g_free has to release it; the caller gets a copy.
    std::unique_ptr<char, decltype(&g_free)> text(g_base64_encode(bytes.data(), bytes.size()), &g_free);
    return text.get();
}

std::string encodeBase64(std::string_view bytes)
{
    std::unique_ptr<char, decltype(&g_free)> text(
        g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()), &g_free);
    return text.get();
}

std::optional<DefaultsData> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // For "TQ==" this is 2 and the loop checks "TQ". "T===" also gives 2, and then fails on the
    // "=" left at index 1.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/';
        if (!inAlphabet) {
            return std::nullopt;
        }
    }
    // GLib's decoder skips what it does not know; the check above leaves it nothing to skip.
    const std::string terminated(text);
    gsize size = 0;
    std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(terminated.c_str(), &size), &g_free);
    return DefaultsData(bytes.get(), bytes.get() + size);
}

} // namespace tolm::platform
