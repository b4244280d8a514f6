#pragma once

#include "Rendering/HeadingItem.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

// The watch on the open document's file and the reading position kept across
// a re-render of the same document.
class DocumentWatching {
public:
    virtual ~DocumentWatching() = default;
    virtual void watchDocument() = 0;
    virtual void stopWatchingDocument() = 0;
    virtual void restoreReadingAnchor(const std::vector<rendering::HeadingItem>& previousHeadings,
                                      const std::optional<std::string>& previousHeadingID,
                                      const std::vector<rendering::HeadingItem>& newHeadings, const std::string& path) = 0;
};

} // namespace tolm::session
