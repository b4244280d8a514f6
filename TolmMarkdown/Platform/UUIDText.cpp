/*
 * Makes UUID text with GLib and checks its shape; the check ignores the version and variant
 * digits.
 */
#include "Platform/UUIDText.hpp"

#include <glib.h>

#include <algorithm>

namespace tolm::platform {

std::string randomUUIDText()
{
    gchar* text = g_uuid_string_random();
    std::string result(text);
    g_free(text);
    // GLib writes the hexadecimal digits in lower case.
    std::transform(result.begin(), result.end(), result.begin(), [](char c) { return g_ascii_toupper(c); });
    return result;
}

bool isUUIDText(std::string_view text)
{
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Hyphens separate groups of 8, 4, 4, 4 and 12 digits.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !g_ascii_isxdigit(text[i])) return false;
    }
    return true;
}

} // namespace tolm::platform
