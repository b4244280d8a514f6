#pragma once

#include "Rendering/HeadingItem.hpp"

#include <string>
#include <vector>

namespace tolm::rendering {

// The renderer's result: title, the article's body fragment and its headings.
struct RenderedMarkdown {
    std::string title;
    std::string bodyHTML;
    std::vector<HeadingItem> headings;

    bool operator==(const RenderedMarkdown&) const = default;
};

} // namespace tolm::rendering
