/*
 * Takes a page link apart in one pass over its text: prefix, escapes, fragment and query are
 * checked in that order, then the query items are read from left to right.
 */
#include "Session/InAppLink.hpp"

#include "Rendering/PercentEncoding.hpp"

#include <glib.h>

namespace tolm::session {

namespace {

constexpr std::string_view kPrefix = "tolmmarkdown://open";

bool wellFormedEscapes(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // Both digits must lie inside the text: "%4" at the end fails, "%41" passes.
        if (i + 2 >= text.size() || !g_ascii_isxdigit(text[i + 1]) || !g_ascii_isxdigit(text[i + 2])) return false;
        i += 2;
    }
    return true;
}

} // namespace

std::optional<InAppLink> InAppLink::parse(std::string_view url)
{
    if (!url.starts_with(kPrefix)) return std::nullopt;
    std::string_view rest = url.substr(kPrefix.size());
    if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
    if (!wellFormedEscapes(rest)) return std::nullopt;
    rest = rest.substr(0, rest.find('#'));  // a "?" in the fragment starts no query
    const std::size_t question = rest.find('?');
    if (question == std::string_view::npos) return std::nullopt;
    std::string_view query = rest.substr(question + 1);

    // The outer optional says the name was seen, the inner one that it had a value. So
    // "rel&rel=a.md" has its first, valueless "rel" win, and the link is refused.
    std::optional<std::optional<std::string>> rel;
    std::optional<std::optional<std::string>> anchor;
    for (;;) {
        const std::size_t ampersand = query.find('&');
        const std::string_view item = query.substr(0, ampersand);
        const std::size_t equals = item.find('=');
        // Items are split before decoding, so an escaped "&" or "=" stays part of its name or
        // value.
        const std::string name = rendering::percentDecodedOrSelf(item.substr(0, equals));
        std::optional<std::string> value;
        if (equals != std::string_view::npos) value = rendering::percentDecodedOrSelf(item.substr(equals + 1));
        if (name == "rel" && !rel) rel = value;
        if (name == "anchor" && !anchor) anchor = value;
        if (ampersand == std::string_view::npos) break;
        query.remove_prefix(ampersand + 1);
    }
    if (!rel || !*rel) return std::nullopt;
    return InAppLink{**rel, anchor ? *anchor : std::nullopt};
}

} // namespace tolm::session
