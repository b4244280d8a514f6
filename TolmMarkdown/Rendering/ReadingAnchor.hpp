#pragma once

#include "Rendering/HeadingItem.hpp"

#include <optional>
#include <string>
#include <vector>

// Keeps the reader at the same heading across a re-render. Heading ids are
// numbered by repetition, so an edit elsewhere can shift them; a heading is
// found again by its text and its rank among headings of that text.
namespace tolm::rendering::ReadingAnchor {

// The id, among `newHeadings`, of the heading that had `headingID` among
// `oldHeadings`; when that heading is gone, the nearest earlier old heading
// that survives; never a later one.
std::optional<std::string> translate(const std::vector<HeadingItem>& oldHeadings,
                                     const std::optional<std::string>& headingID,
                                     const std::vector<HeadingItem>& newHeadings);

} // namespace tolm::rendering::ReadingAnchor
