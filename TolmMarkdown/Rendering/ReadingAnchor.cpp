#include "Rendering/ReadingAnchor.hpp"

#include <map>
#include <unordered_map>
#include <utility>

namespace tolm::rendering::ReadingAnchor {
namespace {

struct Identity {
    std::string_view id;  // in the headings, which outlive the identities
    std::string_view text;
    int ordinal = 0;  // 1 for the first heading with this exact text, 2 for the second, ...
};

std::vector<Identity> identities(const std::vector<HeadingItem>& headings)
{
    std::unordered_map<std::string_view, int> counts;
    std::vector<Identity> result;
    result.reserve(headings.size());
    for (const HeadingItem& heading : headings) {
        result.push_back({heading.id(), heading.text(), ++counts[heading.text()]});
    }
    return result;
}

} // namespace

std::optional<std::string> translate(const std::vector<HeadingItem>& oldHeadings,
                                     const std::optional<std::string>& headingID,
                                     const std::vector<HeadingItem>& newHeadings)
{
    if (!headingID) {
        return std::nullopt;
    }
    const std::vector<Identity> old = identities(oldHeadings);
    std::size_t found = 0;
    while (found < old.size() && old[found].id != *headingID) {
        ++found;
    }
    if (found == old.size()) {
        return std::nullopt;
    }

    // Text and ordinal are unique within one list, so each key names one heading.
    std::map<std::pair<std::string_view, int>, std::string_view> newIDs;
    for (const Identity& identity : identities(newHeadings)) {
        newIDs.emplace(std::pair(identity.text, identity.ordinal), identity.id);
    }
    for (std::size_t index = found + 1; index-- > 0;) {
        const auto match = newIDs.find({old[index].text, old[index].ordinal});
        if (match != newIDs.end()) {
            return std::string(match->second);
        }
    }
    return std::nullopt;
}

} // namespace tolm::rendering::ReadingAnchor
