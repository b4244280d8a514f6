/*
 * Keeps the set of rows in view and derives from it whether the list must scroll. updateVisibility
 * replaces the whole set, so scrollTarget answers for the frames of the last call; before the
 * first one, a listed active heading counts as out of view.
 */
#include "Reader/OutlineModel.hpp"

#include <algorithm>

namespace tolm::reader {

int OutlineModel::indent(int level)
{
    // Level 3 gives 16 + 12 * 2 = 40; a level below 1 counts as 1.
    return 16 + 12 * std::min(std::max(level - 1, 0), 5);
}

void OutlineModel::pointerLeft(const std::string& id)
{
    if (hovered_ == id) {
        hovered_.reset();
    }
}

void OutlineModel::updateVisibility(const std::map<std::string, RowFrame>& frames, double viewportHeight)
{
    visible_.clear();
    for (const auto& [id, frame] : frames) {
        if (frame.maxY > kBandInset && frame.minY < viewportHeight - kBandInset) {
            visible_.insert(id);
        }
    }
}

std::optional<std::string> OutlineModel::scrollTarget(const std::optional<std::string>& activeHeadingID,
                                                      const std::vector<rendering::HeadingItem>& listed) const
{
    if (!activeHeadingID || visible_.contains(*activeHeadingID)) {
        return std::nullopt;
    }
    const bool isListed = std::any_of(listed.begin(), listed.end(),
                                      [&](const rendering::HeadingItem& item) { return item.id() == *activeHeadingID; });
    if (!isListed) {
        return std::nullopt;
    }
    return activeHeadingID;
}

} // namespace tolm::reader
