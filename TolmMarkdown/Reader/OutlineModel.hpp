#pragma once

#include "Rendering/HeadingItem.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tolm::reader {

// The outline panel's own state: the row under the pointer and which rows
// lie in the visible band of the list, from which it decides whether a new
// active heading needs the list to scroll.
class OutlineModel {
public:
    // A row's vertical extent in the list's visible area (0 = its top edge).
    struct RowFrame {
        double minY = 0;
        double maxY = 0;
    };
    // A row counts as visible only when more than this much of it lies inside the band.
    static constexpr double kBandInset = 4;

    // The leading inset of a heading row: 16 at level 1, 12 more per level,
    // 76 from level 6 on.
    static int indent(int level);
    // Bold-ish and in the primary colour: hovered, active, or level 1 and 2.
    static bool emphasised(int level, bool hovered, bool active) { return hovered || active || level < 3; }

    const std::optional<std::string>& hoveredHeadingID() const { return hovered_; }
    void pointerEntered(const std::string& id) { hovered_ = id; }
    // A row entered meanwhile keeps its claim.
    void pointerLeft(const std::string& id);

    // Rows strictly more than 4 inside the top and bottom edges count as visible.
    void updateVisibility(const std::map<std::string, RowFrame>& frames, double viewportHeight);
    const std::set<std::string>& visibleIDs() const { return visible_; }

    // The row to centre for a new active heading: none when there is no
    // active heading, it is not listed, or its row is already in view.
    std::optional<std::string> scrollTarget(const std::optional<std::string>& activeHeadingID,
                                            const std::vector<rendering::HeadingItem>& listed) const;

private:
    std::optional<std::string> hovered_;
    std::set<std::string> visible_;
};

} // namespace tolm::reader
