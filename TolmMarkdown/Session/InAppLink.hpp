#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::session {

// The "rel" and "anchor" of a page link "tolmmarkdown://open?rel=…&anchor=…".
// Scheme and host must match exactly; the first item of each name wins, and
// an item without "=" has no value (it is not an empty one). Nothing for
// another URL, a malformed escape or a missing "rel" value.
struct InAppLink {
    std::string rel;
    std::optional<std::string> anchor;

    static std::optional<InAppLink> parse(std::string_view url);
    bool operator==(const InAppLink&) const = default;
};

} // namespace tolm::session
