#pragma once

#include <optional>
#include <string>

namespace tolm::rendering {

// One heading of a rendered document, in document order.
struct HeadingItem {
    std::string id;
    int level = 1;
    std::string text;
    // Zero-based line of the file's text (front matter counted); absent for
    // headings the renderer adds itself (front-matter title, "Notes").
    std::optional<int> sourceLine;

    bool operator==(const HeadingItem&) const = default;
};

} // namespace tolm::rendering
