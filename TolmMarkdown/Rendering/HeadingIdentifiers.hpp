#pragma once

#include "Rendering/HeadingItem.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolm::rendering {

// Uses of each base slug within one render.
using HeadingSlugCounts = std::unordered_map<std::string, int>;

// Lower-cased letters, marks and numbers of any script; each run of anything
// else between two of them becomes one "-". May be empty.
std::string headingSlug(std::string_view text);

// The n-th use of a slug (n >= 2) gets "-n" appended; updates `counts`.
std::string uniqueHeadingID(const std::string& slug, HeadingSlugCounts& counts);

// The headings the outline shows: without a leading level-1 title heading.
std::vector<HeadingItem> outlineHeadings(const std::vector<HeadingItem>& headings);

// "path#id" for the Copy Link to Heading command, or nothing when no usable
// path or no identifier is given.
std::optional<std::string> headingLink(const std::optional<std::string>& relativePath,
                                       std::string_view fileName, std::string_view headingID);

} // namespace tolm::rendering
