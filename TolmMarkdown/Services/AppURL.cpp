/*
 * Turns the text of an outside link into a file path, or into nothing at the first rule it breaks.
 * parseAppURL lets GLib split the URL, checks its shape, has queryItems cut and decode the query,
 * and takes the single path value through text checks to path resolution. GLib is told to leave
 * the parts encoded, so decoding happens once, after the split.
 */
#include "Services/AppURL.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Rendering/PercentEncoding.hpp"

#include <glib.h>

#include <string>
#include <vector>

namespace tolm::services {
namespace {

struct QueryItem {
    std::string name;
    std::optional<std::string> value;  // none when written without "="
};

// A null query gives an empty list; no result means that a name or value could not be decoded.
// Splitting before decoding keeps an encoded separator inside its item: "path=/a%26b.md" is one
// item with the value "/a&b.md".
std::optional<std::vector<QueryItem>> queryItems(const char* query)
{
    std::vector<QueryItem> items;
    if (query == nullptr) {
        return items;
    }
    const std::string_view text(query);
    std::size_t start = 0;
    // The bound includes the end, so the empty text after a final "&" is an item too: for "a=1&"
    // the second pass starts at 4, and start 5 ends the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string_view item = text.substr(start, end - start);
        const std::size_t equals = item.find('=');
        auto name = rendering::percentDecoded(item.substr(0, equals));
        if (!name) {
            return std::nullopt;
        }
        QueryItem parsed{std::move(*name), std::nullopt};
        if (equals != std::string_view::npos) {
            parsed.value = rendering::percentDecoded(item.substr(equals + 1));
            if (!parsed.value) {
                return std::nullopt;
            }
        }
        items.push_back(std::move(parsed));
        start = end + 1;
    }
    return items;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool equalsIgnoringASCIICase(const char* text, std::string_view expected)
{
    // The lengths must agree first, because the comparison stops after expected.size() characters
    // and would take "opening" for "open".
    return text != nullptr && std::string_view(text).size() == expected.size() &&
           g_ascii_strncasecmp(text, expected.data(), expected.size()) == 0;
}

} // namespace

std::optional<std::filesystem::path> parseAppURL(std::string_view url)
{
    const std::string text(url);
    // A URL text holding NUL is not a URL.
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (uri == nullptr) {
        return std::nullopt;
    }
    const bool shapeAccepted = equalsIgnoringASCIICase(g_uri_get_scheme(uri), "tolmmarkdown") &&
                               equalsIgnoringASCIICase(g_uri_get_host(uri), "open") &&
                               std::string_view(g_uri_get_path(uri)).empty();
    // The query text belongs to the URI, so it is copied into items before the URI is released.
    const auto items = shapeAccepted ? queryItems(g_uri_get_query(uri)) : std::nullopt;
    g_uri_unref(uri);
    if (!items) {
        return std::nullopt;
    }

    const QueryItem* pathItem = nullptr;
    for (const auto& item : *items) {
        if (item.name == "rel") {
            return std::nullopt;
        }
        if (item.name == "path") {
            if (pathItem != nullptr) {
                return std::nullopt;
            }
            pathItem = &item;
        }
    }
    if (pathItem == nullptr || !pathItem->value) {
        return std::nullopt;
    }

    const std::string& value = *pathItem->value;
    // Checked after decoding, since "%0A" only becomes a line break there. The explicit length 3
    // keeps the leading NUL in the set instead of ending it.
    if (value.find_first_of(std::string_view("\0\n\r", 3)) != std::string::npos || startsWith(value, "~") ||
        startsWith(value, "//") || !startsWith(value, "/")) {
        return std::nullopt;
    }

    auto file = rendering::resolvedPath(value);
    if (!file || !rendering::hasMarkdownExtension(*file)) {
        return std::nullopt;
    }
    return file;
}

} // namespace tolm::services
